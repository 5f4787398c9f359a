/*
 * Builds the main menu's two buttons and passes their clicks to the host, which opens the setup or
 * load screen. The constructor must run before Open, which loads the picture, repaints, then
 * checks for saved games.
 */
#include "screens/menu_screen.h"

#include <QPushButton>

#include "layout/layout_qt.h"
#include "screens/pictures.h"
#include "session/game_session.h"
#include "storage/saves.h"

namespace torvik {

MenuScreen::MenuScreen(ScreenHost& host, QWidget* window) : Screen(host, window) {
  setObjectName(QStringLiteral("MenuScreen"));
  New = MakeButton("New", QStringLiteral("Новая игра"), layout::ToQRect(layout::NewGameButton), QStringLiteral("Начать новую игру"),
                   [this] { NewClick(); });
  Saved = MakeButton("Saved", QStringLiteral("Загрузить игру"), layout::ToQRect(layout::LoadGameButton),
                     QStringLiteral("Отложенная игра"), [this] { SavedClick(); });
}

void MenuScreen::Open() {
  BackBitmap = LoadPicture(QStringLiteral("Images/QXlog.tvk"));
  RepaintNow();
  CheckSaves();
}

// Only ever disables Saved; nothing here enables it again if an index appears later.
void MenuScreen::CheckSaves() {
  if (!IndexExists(host_.Session().Folder())) {
    Saved->setEnabled(false);
    RepaintNow();
  }
}

void MenuScreen::NewClick() { host_.ShowSetup(); }

void MenuScreen::SavedClick() { host_.ShowLoad(); }

}  // namespace torvik
