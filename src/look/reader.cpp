#include "look/reader.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPaintEvent>

namespace torvik {

ReaderText::ReaderText(QWidget* parent, const char* name, const QRect& place) : QLabel(parent) {
  setObjectName(QString::fromLatin1(name));
  setTextFormat(Qt::PlainText);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
  setAutoFillBackground(false);
  // It draws nothing, so a new text repaints nothing: the widget beneath (the panel with its
  // chart) would otherwise be drawn again for every text that changes.
  setUpdatesEnabled(false);
  setGeometry(place);
  show();
}

void ReaderText::Say(const QString& text) {
  if (text == this->text()) return;
  setText(text);
  if (!QAccessible::isActive()) return;
  QAccessibleEvent named(this, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&named);
  if (live_) {
    // Qt has no announcement of its own here: a live text says it is new by changing its value
    // and showing itself again, which a reader presents as a notice.
    QAccessibleValueChangeEvent changed(this, text);
    QAccessible::updateAccessibility(&changed);
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
  }
}

// Nothing is drawn: the window's own painting beneath is what the player sees.
void ReaderText::paintEvent(QPaintEvent* event) { event->accept(); }

namespace {

class ReaderTextAccessible final : public QAccessibleWidget {
 public:
  explicit ReaderTextAccessible(ReaderText* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

  // A text made live after it was first asked about is live from then on.
  QAccessible::Role role() const override {
    return static_cast<const ReaderText*>(widget())->Live() ? QAccessible::Notification : QAccessible::StaticText;
  }

  QString text(QAccessible::Text t) const override {
    const auto* label = static_cast<const ReaderText*>(widget());
    if (t == QAccessible::Name || t == QAccessible::Value) {
      return label->accessibleName().isEmpty() ? label->text() : label->accessibleName();
    }
    return QAccessibleWidget::text(t);
  }
};

QAccessibleInterface* ReaderRoles(const QString& /*className*/, QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  if (widget == nullptr) return nullptr;
  if (auto* label = dynamic_cast<ReaderText*>(widget)) return new ReaderTextAccessible(label);
  // A plain widget made a top-level window (the game's window, the panel's own window) is a
  // frame to the reader, not a nameless filler.
  if (widget->isWindow() && widget->metaObject()->superClass() == &QWidget::staticMetaObject) {
    return new QAccessibleWidget(widget, QAccessible::Window);
  }
  return nullptr;
}

}  // namespace

void InstallReaderRoles() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  QAccessible::installFactory(ReaderRoles);
}

}  // namespace torvik
