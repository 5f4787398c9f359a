#include "window/window_keys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMessageBox>

namespace torvik {

void WindowKeys::Watch(QObject* watched, QEvent& event) {
  if (event.type() == QEvent::KeyPress && watched == window_.focusWidget()) {
    // The widget a key went to first; a handler on its way may have moved the focus since.
    keyTarget_ = static_cast<QWidget*>(watched);
    return;
  }
  if (event.type() == QEvent::FocusIn && watched->isWidgetType()) {
    // A button a click gave the focus is not pressed by Enter: Enter stays what the screen makes
    // it ("Да" on the play screen). Coming back from a box, the focus keeps what it was.
    auto* widget = static_cast<QWidget*>(watched);
    const Qt::FocusReason reason = static_cast<QFocusEvent&>(event).reason();
    const bool back = (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) &&
                      widget == clickFocus_;
    if (!back) clickFocus_ = reason == Qt::MouseFocusReason ? widget : nullptr;
  }
}

bool WindowKeys::Press(QKeyEvent& event, const std::function<bool(const QAbstractButton&)>& enterPresses) {
  const int key = event.key();
  // A key pressed in another window (Enter closing a box) and still held repeats here; only a
  // press this window saw itself may act.
  if (!event.isAutoRepeat()) {
    down_.insert(key);
  } else if (!down_.contains(key)) {
    return true;
  }
  // A key that moves or acts (Enter, Escape, an arrow, Space; not a letter typed into a name)
  // shows where the focus is: the focused control draws its frame, as after Tab; a click hides it
  // again (Qt's own rule), so a player of the mouse sees the screens exactly as they always were.
  const QString typed = event.text();
  const bool modifier = key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt ||
                        key == Qt::Key_Meta || key == Qt::Key_AltGr || key == Qt::Key_CapsLock;
  const bool steering = !modifier && (typed.isEmpty() || !typed.at(0).isPrint() || key == Qt::Key_Space);
  if (steering && !window_.testAttribute(Qt::WA_KeyboardFocusChange)) {
    window_.setAttribute(Qt::WA_KeyboardFocusChange);
    if (QWidget* focused = window_.focusWidget()) focused->update();
  }
  return (key == Qt::Key_Return || key == Qt::Key_Enter) && PressFocused(enterPresses);
}

bool WindowKeys::PressFocused(const std::function<bool(const QAbstractButton&)>& enterPresses) {
  auto* button = qobject_cast<QAbstractButton*>(window_.focusWidget());
  if (button == nullptr || button == clickFocus_ || button != keyTarget_ || button->window() != &window_) return false;
  if (!button->isVisible() || !button->isEnabled()) return false;
  if (!enterPresses(*button)) return false;
  button->click();
  return true;
}

QWidget* WindowKeys::BoxKey(QObject* watched, QEvent& event) const {
  if (event.type() != QEvent::KeyPress || !watched->isWidgetType()) return nullptr;
  const auto& key = static_cast<const QKeyEvent&>(event);
  if (key.isAutoRepeat() || key.modifiers() != Qt::ControlModifier) return nullptr;
  if (key.key() != Qt::Key_Q && key.key() != Qt::Key_S) return nullptr;
  QWidget* box = static_cast<QWidget*>(watched)->window();
  if (box == &window_ || qobject_cast<QMessageBox*>(box) == nullptr || QApplication::activeModalWidget() != box) return nullptr;
  return box;
}

void WindowKeys::Release(const QKeyEvent& event) {
  if (!event.isAutoRepeat()) down_.remove(event.key());
}

}  // namespace torvik
