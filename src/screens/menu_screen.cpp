#include "screens/menu_screen.h"

#include <QPushButton>

#include "screens/pictures.h"
#include "session/game_session.h"
#include "storage/saves.h"

namespace torvik {

MenuScreen::MenuScreen(ScreenHost& host, QWidget* window) : Screen(host, window) {
  setObjectName(QStringLiteral("MenuScreen"));
  New = MakeButton("New", QStringLiteral("Новая игра"), QRect(88, 128, 121, 33), QStringLiteral("Начать новую игру"),
                   [this] { NewClick(); });
  Saved = MakeButton("Saved", QStringLiteral("Загрузить игру"), QRect(88, 184, 121, 33),
                     QStringLiteral("Отложенная игра"), [this] { SavedClick(); });
}

void MenuScreen::Open() {
  BackBitmap = LoadPicture(QStringLiteral("Images/QXlog.tvk"));
  RepaintNow();
  CheckSaves();
}

void MenuScreen::CheckSaves() {
  if (!IndexExists(host_.Session().Folder())) {
    Saved->setEnabled(false);
    RepaintNow();
  }
}

void MenuScreen::NewClick() { host_.ShowSetup(); }

void MenuScreen::SavedClick() { host_.ShowLoad(); }

}  // namespace torvik
