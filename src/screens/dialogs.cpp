#include "screens/dialogs.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QShowEvent>
#include <QWidget>

namespace torvik {

Box PlainBox(const QString& text) { return {Box::Kind::Plain, QStringLiteral("Торвик"), text, std::nullopt}; }

Box ErrorBox(const QString& text) { return {Box::Kind::Error, QStringLiteral("Error"), text, std::nullopt}; }

Box InformationBox(const QString& text, QPoint at) {
  return {Box::Kind::Information, QStringLiteral("Information"), text, at};
}

Box FailureBox(const QString& text) { return {Box::Kind::Failure, QStringLiteral("Торвик"), text, std::nullopt}; }

namespace {

// A message box that takes its place on the screen just before it appears, once its size is known.
class PlacedBox final : public QMessageBox {
 public:
  explicit PlacedBox(QWidget* parent) : QMessageBox(parent) {}
  void SetPlace(std::optional<QPoint> at) { at_ = at; }

 protected:
  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);
    if (at_) {
      move(*at_);
      return;
    }
    QScreen* screen = parentWidget() != nullptr ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    const QRect area = screen->geometry();
    move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
  }

 private:
  std::optional<QPoint> at_;
};

QMessageBox::Icon IconOf(Box::Kind kind) {
  switch (kind) {
    case Box::Kind::Plain: return QMessageBox::NoIcon;
    case Box::Kind::Information: return QMessageBox::Information;
    case Box::Kind::Error:
    case Box::Kind::Failure: return QMessageBox::Critical;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

QtDialogs::QtDialogs(QWidget* owner) : owner_(owner) {}

QtDialogs::~QtDialogs() { delete box_.data(); }

void QtDialogs::Show(const Box& box) {
  QWidget* parent = owner_ != nullptr && owner_->isVisible() ? owner_.data() : nullptr;
  // One box serves every message (a computer game shows one a turn): building a new one each
  // time cost more than the rest of the turn. A box whose parent is no longer the right one is
  // made again.
  if (box_ == nullptr || box_->parentWidget() != parent) {
    delete box_.data();
    auto* message = new PlacedBox(parent);
    // The play window stays on top of everything; its boxes must stay above it.
    message->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    message->setTextFormat(Qt::PlainText);
    message->setStandardButtons(QMessageBox::Ok);
    message->setDefaultButton(QMessageBox::Ok);
    message->setEscapeButton(QMessageBox::Ok);
    box_ = message;
  }
  auto& message = static_cast<PlacedBox&>(*box_);
  message.SetPlace(box.at);
  message.setWindowTitle(box.caption);
  message.setIcon(IconOf(box.kind));
  QString text = box.text;
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  message.setText(text);
  message.exec();
}

}  // namespace torvik
