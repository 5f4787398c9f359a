// The load screen: the saved games to choose from, and the way back to the menu.
#pragma once

#include "window/screen.h"

class QPushButton;

namespace torvik {

class RadioGroup;

class LoadScreen final : public Screen {
  Q_OBJECT

 public:
  LoadScreen(ScreenHost& host, QWidget* window);

  void LoadClick();
  // Escape or the close box: back to the main menu.
  void LeaveLoadScreen();

  // Enter loads the slot in focus (the last saved one at first), as "Вот эту" would once it is chosen.
  bool Key(QKeyEvent& event) override;
  bool EnterPresses(const QAbstractButton& button) const override;
  bool CloseAsked() override;
  // The room the slots' details need right of the classic window; 0 when no slot has any.
  int InfoWidth() const { return infoWidth_; }

  RadioGroup* SlotGroup = nullptr;
  QPushButton* Load = nullptr;

 private:
  void ShowDetails();
  int infoWidth_ = 0;
};

}  // namespace torvik
