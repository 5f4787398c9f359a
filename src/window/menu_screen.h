// The main menu: a new game, or a saved one when there are saves.
#pragma once

#include "window/screen.h"

class QPushButton;

namespace torvik {

class MenuScreen final : public Screen {
  Q_OBJECT

 public:
  MenuScreen(ScreenHost& host, QWidget* window);
  // Shows the menu's picture and looks for saves; a missing picture fails here, after the
  // buttons are up, so the menu still works.
  void Open();

  void NewClick();
  void SavedClick();
  void CheckSaves();

  bool Do(Command command) override;
  bool Key(QKeyEvent& event) override;

  QPushButton* New = nullptr;
  QPushButton* Saved = nullptr;
  // Our own row beneath the menu's picture.
  QPushButton* Resume = nullptr;
  QPushButton* Network = nullptr;
  QPushButton* Records = nullptr;
  QPushButton* HelpButton = nullptr;
  QPushButton* SettingsButton = nullptr;
  QPushButton* Quit = nullptr;

  // The row's height below the classic 297 x 245 menu.
  static constexpr int RowsHeight = 58;
};

}  // namespace torvik
