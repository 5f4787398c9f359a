// The play screen's keyboard and mouse: the keys that press its buttons, and the board that moves
// the frameless window.
#include <QAbstractButton>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QWindow>

#include "dialogs/dialogs.h"
#include "panel/exchange_panel.h"
#include "window/play_screen.h"

namespace torvik {

// The frameless window has no title bar: a drag on the board moves it through the window manager
// (where the desktop offers that), and Ctrl+M minimises it.
void PlayScreen::mousePressEvent(QMouseEvent* event) {
  Screen::mousePressEvent(event);
  if (event->button() != Qt::LeftButton || window()->isFullScreen()) return;
  if (QWindow* handle = window()->windowHandle()) handle->startSystemMove();
}

// Digits, Enter, Escape and Backspace press the enabled keys; F2 shows or hides the panel's window,
// F3 the room window of a hosted game, F9 the settings.
bool PlayScreen::Key(QKeyEvent& event) {
  const int key = event.key();
  if (key == Qt::Key_M && event.modifiers().testFlag(Qt::ControlModifier)) {
    window()->showMinimized();
    return true;
  }
  if (key == Qt::Key_F2 && Panel != nullptr) {
    if (!event.isAutoRepeat()) Panel->Toggle();
    return true;
  }
  if (key == Qt::Key_F9) {
    // The settings in the middle of a game: music, full screen, the coach; another language
    // speaks from the next screen on.
    if (!event.isAutoRepeat()) host_.Guarded([this] { host_.ShowSettings(); });
    return true;
  }
  if (key == Qt::Key_F3) {
    if (!event.isAutoRepeat()) host_.ToggleRoom(BoardOnScreen());
    return true;
  }
  // H asks for the hint (the Russian layout's key in its place too).
  if ((key == Qt::Key_H || key == 0x0420) && !event.modifiers().testAnyFlags(Qt::ControlModifier | Qt::AltModifier)) {
    if (!event.isAutoRepeat()) host_.Guarded([this] { HintClick(); });
    return true;
  }
  QPushButton* button = nullptr;
  if (key >= Qt::Key_0 && key <= Qt::Key_9) {
    button = Keys[static_cast<std::size_t>(key == Qt::Key_0 ? 10 : key - Qt::Key_0)];
  } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    button = Yes;
  } else if (key == Qt::Key_Escape) {
    // Escape leaves a firm or an amount being asked; otherwise it is "Нет".
    if (programLoop_ != nullptr || session_.CancelEntry()) return true;
    button = No;
  } else if (key == Qt::Key_Backspace) {
    button = Rb;
  }
  if (button == nullptr) return false;
  // A digit or the keypad's reset types into the question: the keyboard comes back to the question
  // from a button it was moved to, so that the Enter after the digits enters them.
  if (button != Yes && button != No) {
    QWidget* focused = window()->focusWidget();
    if (focused != nullptr && isAncestorOf(focused) && qobject_cast<QAbstractButton*>(focused) != nullptr) {
      window()->setFocus(Qt::OtherFocusReason);
    }
  }
  // click() does nothing on a disabled button, just as the mouse would.
  if (button->isVisible()) button->click();
  return true;
}

// Enter answers the question; it never saves, starts another game or leaves, whatever holds the
// focus (those take Space or a click).
bool PlayScreen::EnterPresses(const QAbstractButton& button) const {
  return &button != Saveg && &button != Ext && &button != Again;
}

QRect PlayScreen::BoardOnScreen() const {
  const layout::BoardFit& fit = Fit();
  return {mapToGlobal(QPoint(fit.origin.x, fit.origin.y)), QSize(fit.width, fit.height)};
}

bool PlayScreen::Do(Command command) {
  // Ctrl+N in the middle of a game: back to the menu, asked first; the game is kept for
  // "Продолжить" as when the program is left.
  if (command == Command::NewGame && Again == nullptr && !left_ && Game.State != TurnState::endg) {
    host_.Guarded([this] {
      if (!host_.Boxes().Confirm(tr("Выйти в главное меню?\rИгра сохранится, и «Продолжить» в меню вернёт к ней."))) return;
      if (left_ || Game.State == TurnState::endg) return;
      host_.MenuAfterPlay();
      Leave();
    });
    return true;
  }
  QPushButton* button = command == Command::Save ? Saveg : command == Command::NewGame ? Again : nullptr;
  if (button == nullptr || !button->isEnabled() || !button->isVisible()) return false;
  button->click();
  return true;
}

}  // namespace torvik
