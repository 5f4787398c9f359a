#include "look/focus_frame.h"

#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>

namespace torvik {
namespace {

class FocusFrameStyle final : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    // The style's own thin focus line gives way to the frame.
    if (element == PE_FrameFocusRect) {
      Frame(option->rect, painter);
      return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    if (element == PE_PanelLineEdit && Keyboard(option)) Frame(option->rect, painter);
  }

  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    QProxyStyle::drawControl(element, option, painter, widget);
    // A push button's focus is drawn inside its panel by many styles, in a colour close to it.
    if (element == CE_PushButton && Keyboard(option)) Frame(option->rect, painter);
  }

 private:
  static bool Keyboard(const QStyleOption* option) {
    return option->state.testFlag(State_HasFocus) && option->state.testFlag(State_KeyboardFocusChange);
  }

  static void Frame(const QRect& rect, QPainter* painter) {
    if (rect.width() < 6 || rect.height() < 6) return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setBrush(Qt::NoBrush);
    QPen outer(FocusFrameOuter, 1);
    outer.setJoinStyle(Qt::MiterJoin);
    painter->setPen(outer);
    painter->drawRect(rect.adjusted(0, 0, -1, -1));
    QPen inner(FocusFrameInner, 2);
    inner.setJoinStyle(Qt::MiterJoin);
    painter->setPen(inner);
    // A pen of two pixels is centred on the line: this rectangle fills the two pixels inside the white.
    painter->drawRect(QRectF(rect).adjusted(2, 2, -2, -2));
    painter->restore();
  }
};

}  // namespace

void InstallFocusFrame() {
  if (dynamic_cast<FocusFrameStyle*>(QApplication::style()) != nullptr) return;
  // The proxy takes the style in use (its base) and becomes the application's.
  QApplication::setStyle(new FocusFrameStyle(QApplication::style()->name()));
}

}  // namespace torvik
