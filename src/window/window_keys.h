// The keyboard's rules every screen of the window shares: a key held down since another window
// does not act here, a key that steers shows where the focus is, and Enter presses the focused
// button unless a click gave it the focus.
#pragma once

#include <QPointer>
#include <QSet>
#include <QWidget>
#include <functional>

class QAbstractButton;
class QEvent;
class QKeyEvent;

namespace torvik {

class WindowKeys {
 public:
  explicit WindowKeys(QWidget& window) : window_(window) {}

  // An event the window's filter saw (it watches the whole application): where a key went
  // first, and where a click put the focus.
  void Watch(QObject* watched, QEvent& event);
  // A key pressed in the window, before the window's and the screen's own keys: true when it is
  // used up here (a key held since another window repeating, or Enter pressing the focused
  // button). `enterPresses` is the screen's say on that button.
  bool Press(QKeyEvent& event, const std::function<bool(const QAbstractButton&)>& enterPresses);
  void Release(const QKeyEvent& event);
  // The message box in front of the window that a Ctrl+Q or Ctrl+S pressed in it is for, or null
  // when the event is no such key.
  QWidget* BoxKey(QObject* watched, QEvent& event) const;
  // The window has lost the keyboard: what was held meanwhile is not its to remember.
  void Forget() { down_.clear(); }

 private:
  bool PressFocused(const std::function<bool(const QAbstractButton&)>& enterPresses);

  QWidget& window_;
  QPointer<QWidget> clickFocus_;
  QPointer<QWidget> keyTarget_;
  // Keys whose press this window saw.
  QSet<int> down_;
};

}  // namespace torvik
