#include "window/main_window.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPixmapCache>
#include <QScreen>
#include <QWindow>
#include <exception>
#include <utility>

#include "layout/layout_qt.h"
#include "music/background_music.h"
#include "look/fonts.h"
#include "dialogs/help_window.h"
#include "window/intro_screen.h"
#include "language/language.h"
#include "window/load_screen.h"
#include "window/menu_screen.h"
#include "dialogs/network_dialog.h"
#include "netplay/hosted_table.h"
#include "netplay/network_module.h"
#include "netplay/network_play.h"
#include "look/pictures.h"
#include "look/reader.h"
#include "dialogs/records_dialog.h"
#include "dialogs/settings.h"
#include "dialogs/settings_dialog.h"
#include "window/play_screen.h"
#include "window/setup_screen.h"
#include "storage/io_error.h"
#include "storage/saves.h"
#include "language/game_text.h"
#include "look/focus_frame.h"

namespace torvik {

TMain::TMain(BackgroundMusic& music, Clock* clock, Dialogs* dialogs)
    : QWidget(nullptr),
      ownClock_(clock == nullptr ? std::make_unique<SystemClock>() : nullptr),
      session_(std::make_unique<GameSession>(clock == nullptr ? *ownClock_ : *clock)),
      ownDialogs_(dialogs == nullptr ? std::make_unique<QtDialogs>(this) : nullptr),
      dialogs_(dialogs == nullptr ? ownDialogs_.get() : dialogs),
      music_(music),
      settings_(std::make_unique<Settings>(LoadSettings())),
      keys_(*this) {
  InstallFontSubstitutes();
  UseLanguage(ChosenLanguage(settings_->language));
  InstallReaderRoles();
  InstallFocusFrame();
  setObjectName(QStringLiteral("Main"));
  hosted_ = std::make_unique<HostedTable>(*session_, *dialogs_, this, [this]() -> TableScreen* { return play_; });
  // Where a click put the focus: Enter does not press that button (see WindowKeys).
  qApp->installEventFilter(this);
  ShowIntro();
}

// The screens go first, while the session they show is still there: the play screen may still be
// waiting for a person's key.
TMain::~TMain() {
  CloseNetwork();
  delete screen_;
  for (const QPointer<Screen>& gone : retired_) delete gone.data();
}

PlayScreen* TMain::Play() const { return play_; }

// ---------------------------------------------------------------------------------------------
// The error guard.

void TMain::Guarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const IoError& error) {
    ShowFailure(GameText(QString::fromUtf8(error.what())));
  } catch (const std::exception& error) {
    // The music's and the pictures' failures say what failed in their own words; nothing else is
    // expected to fail, and if it does, the game still goes on.
    ShowFailure(QString::fromUtf8(error.what()));
  }
}

void TMain::ShowFailure(const QString& text) { dialogs_->Show(FailureBox(text)); }

// ---------------------------------------------------------------------------------------------
// The screens, one after the other, each in the frame it has always had.

template <typename S>
S* TMain::Swap(S* screen) {
  Screen* before = screen_;
  screen_ = screen;
  play_ = nullptr;
  // The control the new screen gave the focus keeps it when the old screen, which had it, goes.
  QWidget* chosen = focusWidget();
  if (chosen != nullptr && !screen->isAncestorOf(chosen)) chosen = nullptr;
  screen->show();
  if (before != nullptr) {
    // Its handler may still be running: it leaves the window now and goes when that is over.
    before->hide();
    before->setParent(nullptr);
    before->deleteLater();
    std::erase_if(retired_, [](const QPointer<Screen>& gone) { return gone.isNull(); });
    retired_.emplace_back(before);
  }
  if (chosen != nullptr) chosen->setFocus();
  return screen;
}

void TMain::SetFrame(Qt::WindowFlags flags, const QString& caption) {
  setWindowFlags(flags);
  setWindowTitle(caption);
  show();
}

void TMain::ShowIntro() {
  setWindowTitle(tr("Торвик - введение"));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setFont(WindowFont());
  SmallFrame(layout::IntroHeight);
  setAttribute(Qt::WA_OpaquePaintEvent);
  Swap(new IntroScreen(*this, this));
}

void TMain::SmallFrame(int height) {
  // The small windows are read by their captions.
  setAccessibleName(QString());
  const bool centre = play_ != nullptr || !isVisible();
  setFixedSize(layout::IntroWidth, height);
  if (!centre) return;
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    // The outer frame is 305 x 272; its middle goes to the middle of the screen.
    const QRect area = screen->availableGeometry();
    move(area.x() + (area.width() - 305) / 2, area.y() + (area.height() - 272) / 2);
  }
}

void TMain::ShowMenu() {
  const bool fromPlay = play_ != nullptr;
  if (fromPlay) setWindowState(windowState() & ~Qt::WindowFullScreen);
  SmallFrame(layout::IntroHeight + MenuScreen::RowsHeight);
  // Beyond the old screen: a close box, which ends the program as "Выход" does.
  SetFrame(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
               Qt::WindowCloseButtonHint,
           tr("Торвик - главное меню"));
  Swap(new MenuScreen(*this, this))->Open();
}

void TMain::ShowSetup() { SetupGame(false); }

void TMain::SetupGame(bool hosting) {
  hosting_ = hosting;
  session_->NewGame();
  if (play_ != nullptr) {
    // A new game after the end of one: the setup's own small window again.
    setWindowState(windowState() & ~Qt::WindowFullScreen);
    SmallFrame(layout::IntroHeight);
    SetFrame(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint,
             tr("Торвик - новая игра"));
  } else {
    // The menu's frame, close box and all: closing the setup leads back to the menu.
    SmallFrame(layout::IntroHeight);
    setWindowTitle(tr("Торвик - новая игра"));
  }
  Swap(new SetupScreen(*this, this))->RepaintNow();
}

void TMain::ShowLoad() {
  SmallFrame(layout::IntroHeight);
  // Beyond the old screen: a close box, which (like Escape) leads back to the main menu.
  setWindowFlags(windowFlags() | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  show();
  setWindowTitle(tr("Торвик - загрузка"));
  LoadScreen* load = Swap(new LoadScreen(*this, this));
  // The slots' dates, players and turns stand right of the classic list, in a wider window.
  if (load->InfoWidth() > 0) {
    setFixedSize(layout::IntroWidth + load->InfoWidth(), layout::IntroHeight);
    load->setGeometry(rect());
  }
  load->RepaintNow();
}

void TMain::MainLoop() {
  // Without its pictures the play screen would come up frameless and on top with no way out,
  // so they are all read before the window changes; a missing one is reported and ends the run.
  PlayScreen::Pictures pictures;
  try {
    pictures = PlayScreen::LoadPictures(devicePixelRatioF());
  } catch (const PictureError& error) {
    ShowFailure(QString::fromUtf8(error.what()));
    Quit();
    return;
  }
  // A joined game's seats are the host's to fill: nothing is asked here.
  const bool joined = session_->Joined && joined_ != nullptr;
  if (!session_->Joined) hosted_->ChoosePrograms();
  if (!session_->Joined && !hosted_->Open(Port())) {
    ShowMenu();
    return;
  }
  session_->MakeTable = joined ? joined_->Maker() : hosted_->Maker();
  // The screen that started the game stays until the game is over (its handler is running): it
  // gives its pictures up now rather than growing its canvas to the play window's size.
  if (screen_ != nullptr && play_ == nullptr) screen_->Retire();
  // The style's drawings of the small windows' buttons are not shown again: they go too, and the
  // play screen's own are drawn afresh.
  QPixmapCache::clear();
  // The frame: the intro's fixed size goes first, so that the new size is not held to it.
  setMinimumSize(0, 0);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  setWindowTitle(tr("Play"));
  // The frameless window's caption is seen by no one but a screen reader, which reads it aloud.
  setAccessibleName(tr("Торвик - игра"));
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  QRect area(0, 0, layout::PlayWidth, layout::PlayHeight);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) area = screen->availableGeometry();
  setGeometry(area.x(), area.y(), area.width(), layout::PlayHeight);
  show();
  if (settings_->fullScreen) setWindowState(windowState() | Qt::WindowFullScreen);
  PlayScreen* play = Swap(new PlayScreen(*this, this, std::move(pictures)));
  play_ = play;
  play->Open();
  hosted_->ShowWindow(play->BoardOnScreen());
  session_->Play();
  const bool hostGone = joined && session_->Joined && joined_->HostGone();
  hosted_->Finish();
  if (joined_ != nullptr) joined_->Close();
  const bool toMenu = std::exchange(menuAfterPlay_, false);
  if (hostGone && isVisible()) {
    // The host stopped or could not be reached again: this table cannot go on by itself.
    dialogs_->Show(ErrorBox(tr("Связь с хозяином игры потеряна.\rКогда он снова начнёт игру, присоединитесь к ней ещё раз.")));
    ShowMenu();
  } else if (toMenu && isVisible()) {
    ShowMenu();
  }
}

RoomWindow* TMain::Room() const { return hosted_->Window(); }

void TMain::ToggleRoom(const QRect& board) { hosted_->ShowWindow(board, true); }

void TMain::ShowNetwork() {
  const std::optional<NetworkChoice> choice = dialogs_->AskNetwork(settings_->netAddress, Port());
  if (!choice) return;
  if (choice->kind == NetworkChoice::Kind::Host) {
    // Network play's module is opened now, so that a player who cannot host is told before the setup.
    if (OpenNetworkPlay(*dialogs_) == nullptr) return;
    SetupGame(true);
    return;
  }
  JoinGame(*choice);
}

// The port a game hosted here listens on, and the one a joined address without its own means.
int TMain::Port() const { return PortOverride > 0 ? PortOverride : settings_->netPort; }

void TMain::CloseNetwork() {
  hosted_->Close();
  if (joined_ != nullptr) joined_->Close();
}

void TMain::JoinGame(const NetworkChoice& choice) {
  NetworkPlay* play = OpenNetworkPlay(*dialogs_);
  if (play == nullptr) return;
  NetworkPlace place{*session_, this, [this]() -> TableScreen* { return play_; },
                     [this](const QString& text) { dialogs_->Show(ErrorBox(text)); }};
  std::unique_ptr<JoinedGame> joined = play->Joined(place);
  NetworkChoice aimed = choice;
  aimed.code = NormalizedCode(choice.code);
  if (!joined->Aim(aimed, Port())) return;
  CloseNetwork();
  joined_ = std::move(joined);
  if (!joined_->Join()) return;
  settings_->netAddress = choice.address.trimmed();
  KeepSettings();
  MainLoop();
}

void TMain::ShowHelp(int context) {
  if (Help == nullptr) Help = new HelpWindow(this);
  Help->ShowContext(context);
  // Above the panel's own window too, wherever that stands.
  Help->raise();
}

void TMain::KeepSettings() { SaveSettings(*settings_); }

void TMain::ShowRecords() { torvik::ShowRecords(session_->Folder(), this); }

void TMain::ShowSettings() {
  const Settings before = *settings_;
  *settings_ = EditSettings(before, this);
  if (*settings_ == before) return;
  KeepSettings();
  // Another language: the menu, the only screen the settings are reached from, is built again in it.
  if (ChosenLanguage(settings_->language) != CurrentLanguage()) {
    UseLanguage(ChosenLanguage(settings_->language));
    if (dynamic_cast<MenuScreen*>(screen_) != nullptr) ShowMenu();
  }
  // The music follows the setting at once when it has been started.
  if (settings_->music != before.music && screen_ != nullptr && !dynamic_cast<IntroScreen*>(screen_)) {
    music_.MuteClick();
  }
  if (play_ != nullptr && settings_->fullScreen != before.fullScreen) ToggleFullScreen(false);
  if (play_ != nullptr) play_->CoachSettingsChanged();
}

bool TMain::CanContinue() { return GameSession::HasUnfinishedAutosave(session_->Folder()); }

void TMain::Continue() {
  if (session_->LoadAutosave() != LoadResult::Loaded) {
    // Damaged or gone since the menu came up: said, and the menu stays.
    dialogs_->Show(ErrorBox(GameText(QString::fromUtf8(ReadErrorText))));
    return;
  }
  // A hosted game left in the middle: its network seats wait for their players again, who come
  // back with the same code.
  if (!hosted_->TakeUpRoom()) return;
  MainLoop();
}

void TMain::KeepForLater() {
  // A game left in the middle is kept for "Продолжить"; nothing the players did is lost.
  if (play_ == nullptr || !session_->Playing() || session_->Game.Over()) return;
  try {
    session_->Autosave();
  } catch (const std::exception& error) {
    ShowFailure(GameText(QString::fromUtf8(error.what())));
  }
}

void TMain::ToggleFullScreen(bool remember) {
  if (play_ == nullptr) return;
  // The play screen scales the board to the new size; the band beside it takes the rest.
  setWindowState(windowState() ^ Qt::WindowFullScreen);
  if (!remember) return;
  settings_->fullScreen = windowState().testFlag(Qt::WindowFullScreen);
  KeepSettings();
}

void TMain::MenuAfterPlay() {
  KeepForLater();
  menuAfterPlay_ = true;
}

void TMain::Quit() {
  KeepForLater();
  if (play_ != nullptr) play_->Leave();
  if (Help != nullptr) Help->close();
  // Gone from the display at once; the application ends when control is back in its event loop.
  hide();
  QCoreApplication::quit();
}

// ---------------------------------------------------------------------------------------------
// Events of the window, passed on to the screen that is up.

void TMain::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (screen_ != nullptr) screen_->setGeometry(rect());
}

void TMain::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  WatchWindow();
}

// The system tells the native window what it uncovered; the screen erases and draws that part
// again, as the old toolkit did on every paint request.
void TMain::WatchWindow() {
  QWindow* window = windowHandle();
  if (window == nullptr || window == watched_) return;
  window->installEventFilter(this);
  watched_ = window;
}

bool TMain::eventFilter(QObject* watched, QEvent* event) {
  // Ctrl+Q and Ctrl+S reach the game from a box it shows in front of the play screen (the turn
  // change waits in one): the box would otherwise swallow them.
  if (QWidget* box = play_ != nullptr ? keys_.BoxKey(watched, *event) : nullptr) {
    const bool quit = static_cast<QKeyEvent*>(event)->key() == Qt::Key_Q;
    if (quit) box->hide();
    Guarded([this, quit] { quit ? Quit() : static_cast<void>(screen_->Do(Command::Save)); });
    return true;
  }
  keys_.Watch(watched, *event);
  if (watched == watched_ && event->type() == QEvent::Expose && screen_ != nullptr) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    const QRegion exposed = static_cast<QExposeEvent*>(event)->region();
#pragma GCC diagnostic pop
    if (!exposed.isEmpty()) screen_->SystemPaint(exposed);
  }
  return QWidget::eventFilter(watched, event);
}

void TMain::keyPressEvent(QKeyEvent* event) {
  const auto enterPresses = [this](const QAbstractButton& button) {
    return screen_ == nullptr || screen_->EnterPresses(button);
  };
  if (keys_.Press(*event, enterPresses) || DesktopKey(*event) || (screen_ != nullptr && screen_->Key(*event))) {
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

bool TMain::DesktopKey(QKeyEvent& event) {
  if (event.isAutoRepeat()) return false;
  const int key = event.key();
  if (key == Qt::Key_F1) {
    Guarded([this] { ShowHelp(1); });
    return true;
  }
  if (key == Qt::Key_F11) {
    ToggleFullScreen();
    return true;
  }
  if (!event.modifiers().testFlag(Qt::ControlModifier) || screen_ == nullptr) return false;
  switch (key) {
    case Qt::Key_Q: Guarded([this] { Quit(); }); return true;
    case Qt::Key_N: return screen_->Do(Command::NewGame);
    case Qt::Key_O: return screen_->Do(Command::Load);
    case Qt::Key_S: return screen_->Do(Command::Save);
    default: return false;
  }
}

void TMain::keyReleaseEvent(QKeyEvent* event) {
  keys_.Release(*event);
  QWidget::keyReleaseEvent(event);
}

void TMain::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange && !isActiveWindow()) keys_.Forget();
  QWidget::changeEvent(event);
}

void TMain::closeEvent(QCloseEvent* event) {
  if (isVisible() && screen_ != nullptr && screen_->CloseAsked()) {
    event->ignore();
    return;
  }
  KeepForLater();
  if (play_ != nullptr) play_->Leave();
  if (Help != nullptr) Help->close();
  event->accept();
  QCoreApplication::quit();
}

}  // namespace torvik
