// The game's one window, `Main` of class TMain. It shows one screen at a time (intro, main menu,
// new-game setup, load screen, play screen), gives each the frame it had, passes the keys and the
// system's exposes on to the screen that is up, and runs every click through the error guard.
// The game itself is the session's; the screens show it.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "model/random.h"
#include "dialogs/dialogs.h"
#include "window/screen.h"
#include "window/window_keys.h"
#include "session/game_session.h"

class QWindow;

namespace torvik {

class HostedTable;
class JoinedGame;
class RoomWindow;
struct NetworkChoice;

class BackgroundMusic;
class HelpWindow;
class PlayScreen;
struct Settings;

class TMain final : public QWidget, private ScreenHost {
  Q_OBJECT

 public:
  // Tests pass a clock of their own (fixed rolls), a recorder for the boxes and a silent music;
  // the game uses the time of day and real message boxes.
  explicit TMain(BackgroundMusic& music, Clock* clock = nullptr, Dialogs* dialogs = nullptr);
  ~TMain() override;

  GameSession& Session() override { return *session_; }
  // The screen that is up.
  Screen* CurrentScreen() const { return screen_; }
  // The play screen while it is up, otherwise null.
  PlayScreen* Play() const;
  // What the window shows, pixel for pixel, beneath its controls.
  const QImage& Canvas() const { return screen_->Canvas(); }

  HelpWindow* Help = nullptr;
  // The port a game hosted in this run listens on instead of the settings' (the command line's --port).
  int PortOverride = 0;
  // Joins a game hosted on another computer (the menu's "Сетевая игра", or the command line).
  void JoinGame(const NetworkChoice& choice);
  // The host's room window while a game is hosted here.
  RoomWindow* Room() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // ScreenHost.
  void Guarded(const std::function<void()>& handler) override;
  void ShowFailure(const QString& text) override;
  Dialogs& Boxes() override { return *dialogs_; }
  BackgroundMusic& Tunes() override { return music_; }
  Settings& Preferences() override { return *settings_; }
  void KeepSettings() override;
  void ShowMenu() override;
  void ShowSetup() override;
  void ShowNetwork() override;
  bool Hosting() const override { return hosting_; }
  void ToggleRoom(const QRect& board) override;
  void MenuAfterPlay() override;
  void ShowLoad() override;
  void MainLoop() override;
  void ShowHelp(int context) override;
  void ShowRecords() override;
  void ShowSettings() override;
  void Continue() override;
  bool CanContinue() override;
  void Quit() override;

  void ShowIntro();
  // The new-game setup, for this table alone or for a game hosted here.
  void SetupGame(bool hosting);
  // The small window of the menu, setup and load screens, in the middle of the screen.
  void SmallFrame(int height);
  // The desktop's keys that act on every screen: true when one did.
  bool DesktopKey(QKeyEvent& event);
  // F11, or the settings (which remember the choice themselves).
  void ToggleFullScreen(bool remember = true);
  // Writes a game in progress to the autosave before the program ends.
  void KeepForLater();
  // The port a hosted or joined game uses: the command line's, else the settings'.
  int Port() const;
  // The network's part of a game that is over or left: the room closed, the link let go.
  void CloseNetwork();
  // Puts a screen up in place of the one before, which goes once its own handler is over.
  template <typename S>
  S* Swap(S* screen);
  void SetFrame(Qt::WindowFlags flags, const QString& caption);
  void WatchWindow();

  std::unique_ptr<Clock> ownClock_;
  std::unique_ptr<GameSession> session_;
  std::unique_ptr<Dialogs> ownDialogs_;
  Dialogs* dialogs_;
  BackgroundMusic& music_;
  std::unique_ptr<Settings> settings_;
  Screen* screen_ = nullptr;
  PlayScreen* play_ = nullptr;
  // Screens that went while their own handler ran, until the event loop deletes them.
  std::vector<QPointer<Screen>> retired_;
  QPointer<QWindow> watched_;
  WindowKeys keys_;
  // The setup is for a hosted game.
  bool hosting_ = false;
  bool menuAfterPlay_ = false;  // Ctrl+N in a game: the menu once the game is left
  // The table of a game played here (its programs; a hosted game's room), and a joined game's.
  std::unique_ptr<HostedTable> hosted_;
  std::unique_ptr<JoinedGame> joined_;
};

}  // namespace torvik
