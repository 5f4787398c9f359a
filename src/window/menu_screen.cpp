#include "window/menu_screen.h"

#include <QKeyEvent>
#include <QPushButton>

#include "layout/layout_qt.h"
#include "look/pictures.h"
#include "session/game_session.h"
#include "storage/saves.h"

namespace torvik {

MenuScreen::MenuScreen(ScreenHost& host, QWidget* window) : Screen(host, window) {
  setObjectName(QStringLiteral("MenuScreen"));
  New = MakeButton("New", tr("Новая игра"), layout::ToQRect(layout::NewGameButton), tr("Начать новую игру"),
                   [this] { NewClick(); });
  Saved = MakeButton("Saved", tr("Загрузить игру"), layout::ToQRect(layout::LoadGameButton),
                     tr("Отложенная игра"), [this] { SavedClick(); });
  // Beneath the classic menu: the game left unfinished, then the records, the help, the
  // settings and the way out.
  const int top = layout::IntroHeight + 4;
  const int half = (layout::IntroWidth - 8 - 3) / 2;
  Resume = MakeButton("Continue", tr("Продолжить"), QRect(4, top, half, 24),
                      tr("Продолжить игру с того места, где она была оставлена (Enter)"),
                      [this] { host_.Continue(); });
  Resume->setEnabled(host_.CanContinue());
  // Players on other computers: host a game here, or join one.
  Network = MakeButton("Network", tr("Сетевая игра"), QRect(4 + half + 3, top, layout::IntroWidth - 8 - half - 3, 24),
                       tr("Создать игру для игроков на других компьютерах или присоединиться к ней"),
                       [this] { host_.ShowNetwork(); });
  Resume->setDefault(Resume->isEnabled());
  const int width = (layout::IntroWidth - 8 - 3 * 3) / 4;
  const auto row = [&](int k) { return QRect(4 + k * (width + 3), top + 28, width, 24); };
  Records = MakeButton("Records", tr("Рекорды"), row(0), tr("Таблица рекордов"),
                       [this] { host_.ShowRecords(); });
  HelpButton = MakeButton("MenuHelp", tr("Справка"), row(1), tr("Правила и клавиши (F1)"),
                          [this] { host_.ShowHelp(1); });
  SettingsButton = MakeButton("Settings", tr("Настройки"), row(2), tr("Музыка, темп, экран"),
                              [this] { host_.ShowSettings(); });
  Quit = MakeButton("Quit", tr("Выход"), row(3), tr("Выйти из программы (Ctrl+Q)"),
                    [this] { host_.Quit(); });
  // The keyboard starts where Enter has always led: the game left unfinished, else a new game.
  (Resume->isEnabled() ? Resume : New)->setFocus();
}

bool MenuScreen::Do(Command command) {
  QPushButton* button = command == Command::NewGame ? New : command == Command::Load ? Saved : nullptr;
  if (button == nullptr || !button->isEnabled()) return false;
  button->click();
  return true;
}

void MenuScreen::Open() {
  BackBitmap = LoadPicture(QStringLiteral("Images/QXlog.tvk"), Ratio());
  RepaintNow();
  CheckSaves();
}

void MenuScreen::CheckSaves() {
  if (!IndexExists(host_.Session().Folder())) {
    Saved->setEnabled(false);
    RepaintNow();
  }
}

// Enter takes up the game left unfinished when there is one.
bool MenuScreen::Key(QKeyEvent& event) {
  if ((event.key() != Qt::Key_Return && event.key() != Qt::Key_Enter) || !Resume->isEnabled()) return false;
  Resume->click();
  return true;
}

void MenuScreen::NewClick() { host_.ShowSetup(); }

void MenuScreen::SavedClick() { host_.ShowLoad(); }

}  // namespace torvik
