#include "window/main_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QCoreApplication>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QScreen>
#include <QWindow>
#include <exception>
#include <utility>

#include <QProgressDialog>
#include <cstdio>

#include "engines/engine_seat.h"
#include "net/client.h"
#include "net/link.h"
#include "net/mirror.h"
#include "net/room.h"
#include "net/room_file.h"
#include "layout/layout_qt.h"
#include "music/background_music.h"
#include "look/fonts.h"
#include "dialogs/help_window.h"
#include "window/intro_screen.h"
#include "language/language.h"
#include "window/load_screen.h"
#include "window/menu_screen.h"
#include "dialogs/network_dialog.h"
#include "netplay/room_window.h"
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
      settings_(std::make_unique<Settings>(LoadSettings())) {
  InstallFontSubstitutes();
  UseLanguage(ChosenLanguage(settings_->language));
  InstallReaderRoles();
  InstallFocusFrame();
  setObjectName(QStringLiteral("Main"));
  session_->MakeTable = [this](GameSession& session, Seats& seats) { return MakeTable(session, seats); };
  // Where a click put the focus: Enter does not press that button (see PressFocused).
  qApp->installEventFilter(this);
  ShowIntro();
}

// The screens go first, while the session they show is still there: the play screen may still be
// waiting for a person's key.
TMain::~TMain() {
  CloseNetwork();
  delete roomWindow_.data();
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
  } catch (const MediaError& error) {
    ShowFailure(QString::fromUtf8(error.what()));
  } catch (const PictureError& error) {
    ShowFailure(QString::fromUtf8(error.what()));
  } catch (const std::exception& error) {
    // Nothing else is expected to fail; if it does, the game still goes on.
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
  if (!session_->Joined) AskForPrograms();
  if (!OpenRoom()) {
    ShowMenu();
    return;
  }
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
  if (roomWindow_ != nullptr) roomWindow_->show();
  session_->Play();
  const bool hostGone = session_->Joined && link_ != nullptr && link_->Over() && !session_->Game.Over();
  const bool hostedEnded = room_ != nullptr && session_->Game.Over();
  CloseNetwork();
  if (hostedEnded) net::RemoveRoom(session_->Folder());
  if (hostGone && isVisible()) {
    // The host stopped or could not be reached again: this table cannot go on by itself.
    dialogs_->Show(ErrorBox(tr("Связь с хозяином игры потеряна.\rКогда он снова начнёт игру, присоединитесь к ней ещё раз.")));
    ShowMenu();
  }
}

RoomWindow* TMain::Room() const { return roomWindow_; }

void TMain::ShowNetwork() {
  const std::optional<NetworkChoice> choice = dialogs_->AskNetwork(settings_->netAddress, PortOverride > 0 ? PortOverride : settings_->netPort);
  if (!choice) return;
  if (choice->kind == NetworkChoice::Kind::Host) {
    SetupGame(true);
    return;
  }
  JoinGame(*choice);
}

bool TMain::OpenRoom() {
  GameSession& session = *session_;
  if (session.Joined) return true;
  if (!session.HasRemoteSeats()) {
    // A game of this table alone: no earlier hosted game is taken up by "Продолжить" any more.
    resumeRoom_.reset();
    net::RemoveRoom(session.Folder());
    return true;
  }
  net::RoomConfig config;
  config.port = static_cast<uint16_t>(PortOverride > 0 ? PortOverride : settings_->netPort);
  config.awayLimitMs = 300000;
  std::vector<bool> remote;
  for (int k = 0; k < session.Game.PlayerCount(); ++k) remote.push_back(session.IsRemote(k));
  const bool resumed = resumeRoom_.has_value();
  if (resumeRoom_) {
    config.code = resumeRoom_->first;
    config.tokens = resumeRoom_->second;
    resumeRoom_.reset();
  }
  // Every network seat holds a token from the start, so that the room file marks it as one.
  config.tokens.resize(remote.size());
  for (std::size_t k = 0; k < remote.size(); ++k) {
    if (remote[k] && !net::IsToken(config.tokens[k])) config.tokens[k] = net::NewToken();
    if (!remote[k]) config.tokens[k].clear();
  }
  room_ = std::make_unique<net::Room>(config, remote, [](const std::string& note) {
    std::fprintf(stderr, "torvik: %s\n", note.c_str());
  });
  std::string error;
  if (!room_->Listen(error)) {
    room_.reset();
    dialogs_->Show(ErrorBox(tr("Сетевую игру не создать: порт %1 не открывается (%2).\r"
                               "Выберите другой порт в настройках.")
                                .arg(config.port)
                                .arg(QString::fromStdString(error))));
    return false;
  }
  // Beside the autosave: a host started again takes the game up with the same code and seats.
  const auto keep = [this] {
    if (room_ == nullptr) return;
    net::RoomRecord record;
    record.code = room_->Code();
    record.tokens = room_->Tokens();
    try {
      net::WriteRoom(session_->Folder(), record);
    } catch (const std::exception& failure) {
      std::fprintf(stderr, "torvik: %s\n", failure.what());
    }
  };
  room_->onTokens = keep;
  keep();
  // For a player who started the game from a terminal, and for scripts that host a game: said once
  // the room is kept (or its file is known not to be written, which standard error has said).
  std::printf("code: %s\nport: %u\n", room_->Code().c_str(), unsigned{room_->Port()});
  std::fflush(stdout);
  awaySeconds_.assign(remote.size(), -1);
  roomWindow_ = new RoomWindow(room_->Port(), QString::fromStdString(room_->Code()), this);
  roomWindow_->handOver = [this](int seat) {
    if (room_ != nullptr) room_->HandOver(seat);
    ShowRoomSeats();
  };
  // A host that leaves the game stops waiting for a network player's answer.
  room_->stop = [this] { return session_->Game.State == TurnState::endg; };
  room_->onSeats = [this] {
    ShowRoomSeats();
    if (roomWindow_ != nullptr) roomWindow_->SeatsChanged();
  };
  room_->onAway = [this](int seat, int seconds) {
    if (seat >= 0 && static_cast<std::size_t>(seat) < awaySeconds_.size()) awaySeconds_[static_cast<std::size_t>(seat)] = seconds;
    ShowRoomSeats();
    // The count is in the status line too, where the players look during the game.
    const TPlayer& player = session_->Game.Players.at(static_cast<std::size_t>(seat));
    session_->Status(seconds >= 0 ? ToGame(tr("Игрок %1 (%2) не на связи: ждём ещё %3 с").arg(seat + 1).arg(FromGame(player.Name)).arg(seconds))
                                  : std::string());
  };
  ShowRoomSeats();
  const auto allThere = [this] {
    for (int k = 0; k < session_->Game.PlayerCount(); ++k) {
      if (session_->IsRemote(k) && !room_->Present(k)) return false;
    }
    return true;
  };
  if (!roomWindow_->WaitForPlayers(allThere)) {
    CloseNetwork();
    // A game taken up keeps its room for another try; a new one was never begun.
    if (!resumed) net::RemoveRoom(session.Folder());
    return false;
  }
  room_->Begin();
  return true;
}

void TMain::ShowRoomSeats() {
  if (roomWindow_ == nullptr || room_ == nullptr) return;
  std::vector<RoomSeat> seats;
  for (int k = 0; k < session_->Game.PlayerCount(); ++k) {
    if (!session_->IsRemote(k)) continue;
    RoomSeat seat;
    seat.seat = k;
    seat.name = FromGame(session_->Game.Players[static_cast<std::size_t>(k)].Name);
    seat.present = room_->Present(k);
    seat.handedOver = room_->HandedOver(k);
    seat.awaySeconds = static_cast<std::size_t>(k) < awaySeconds_.size() ? awaySeconds_[static_cast<std::size_t>(k)] : -1;
    seats.push_back(seat);
  }
  roomWindow_->ShowSeats(seats);
}

void TMain::CloseNetwork() {
  if (room_ != nullptr) {
    room_->onSeats = nullptr;
    room_->onAway = nullptr;
    room_->Close();
    room_.reset();
  }
  if (roomWindow_ != nullptr) {
    roomWindow_->hide();
    roomWindow_->deleteLater();
    roomWindow_ = nullptr;
  }
  if (link_ != nullptr) {
    link_->onArrived = nullptr;
    link_->onOver = nullptr;
    link_->stop = nullptr;
    link_->Close();
  }
}

void TMain::JoinGame(const NetworkChoice& choice) {
  net::ClientConfig config;
  // An address typed without its port means the port the dialog shows, the settings' one.
  QString address = choice.address.trimmed();
  if (!address.isEmpty() && !address.contains(QLatin1Char(':'))) {
    address += QStringLiteral(":%1").arg(PortOverride > 0 ? PortOverride : settings_->netPort);
  }
  if (!net::SplitAddress(address.toStdString(), config.host, config.port) || NormalizedCode(choice.code).isEmpty() ||
      choice.seat < 1 || choice.seat > MaxPlayers) {
    dialogs_->Show(ErrorBox(tr("Адрес игры пишется так: компьютер:порт, код - 8 букв и цифр, номер игрока - от 1 до 8.")));
    return;
  }
  config.code = NormalizedCode(choice.code).toStdString();
  config.seat = choice.seat - 1;
  CloseNetwork();
  mirror_.reset();
  link_ = std::make_unique<net::LinkWire>(config);
  link_->onNote = [this](const std::string& note) {
    std::fprintf(stderr, "torvik: %s\n", note.c_str());
    // The link comes back by itself; meanwhile the players see why nothing moves.
    if (note.rfind("the connection is lost", 0) == 0) {
      session_->Status(ToGame(tr("Связь с хозяином игры прервалась: подключаемся снова…")));
    } else if (note.rfind("joined seat", 0) == 0) {
      session_->Status({});
    }
  };
  QProgressDialog connecting(tr("Подключение к %1…").arg(address), tr("Отмена"), 0, 0, isVisible() ? this : nullptr);
  connecting.setWindowTitle(tr("Торвик - сетевая игра"));
  connecting.setObjectName(QStringLiteral("Connecting"));
  connecting.setMinimumDuration(0);
  connecting.show();
  link_->stop = [&connecting] { return connecting.wasCanceled(); };
  link_->Start();
  std::string why;
  GameState game;
  uint8_t mover = 0, move = 0;
  mirror_ = std::make_unique<net::MirrorTable>(*link_);
  const bool welcomed = link_->WaitForWelcome(20000, why, [&connecting] {
    connecting.setLabelText(tr("Место за столом ваше. Ждём, когда хозяин начнёт игру…"));
  });
  const bool opened = welcomed && mirror_->Open(game, mover, move, why);
  const bool canceled = connecting.wasCanceled();
  connecting.close();
  if (!opened) {
    link_->stop = nullptr;
    link_->Close();
    if (!canceled) {
      dialogs_->Show(ErrorBox(tr("Не удалось присоединиться к игре %1:\r%2").arg(address, QString::fromStdString(why))));
    }
    return;
  }
  settings_->netAddress = choice.address.trimmed();
  KeepSettings();
  link_->stop = [this] { return session_->Game.State == TurnState::endg; };
  link_->onArrived = [this] {
    if (mirror_ != nullptr) mirror_->Arrived();
  };
  // The host gone for good while this window's person decides: nothing would answer the keys.
  link_->onOver = [this] {
    if (mirror_ != nullptr && mirror_->Deciding() && play_ != nullptr) play_->Leave();
  };
  mirror_->onNotice = [this](const std::string& text) {
    session_->Status(ToGame(tr("Хозяин игры: %1").arg(QString::fromStdString(text))));
  };
  session_->NewGame();
  session_->Game = std::move(game);
  session_->SaveRecord.CurrentPlayer = mover;
  session_->SaveRecord.MovesMade = move;
  session_->Joined = true;
  MainLoop();
}

void TMain::AskForPrograms() {
  GameSession& session = *session_;
  const std::size_t seats = session.Game.Players.size();
  if (session.Programs.size() < seats) session.Programs.resize(seats);
  for (std::size_t k = 0; k < seats; ++k) {
    if (!IsProgram(session.Game.Players[k]) || !session.Programs[k].empty()) continue;
    const int seat = static_cast<int>(k) + 1;
    const QString path = dialogs_->ChooseProgram(tr("Торвик - программа игрока %1 (отмена: играет Компьютер)").arg(seat));
    const QFileInfo file(path);
    if (!path.isEmpty() && file.isFile() && file.isExecutable()) {
      session.Programs[k] = QFile::encodeName(file.absoluteFilePath()).toStdString();
      continue;
    }
    const QString why = path.isEmpty() ? tr("Программа игрока %1 не выбрана").arg(seat)
                                       : tr("Файл «%1» не запускается как программа").arg(file.fileName());
    dialogs_->Show(PlainBox(why + tr(": за этого игрока играет Компьютер.")));
  }
}

std::unique_ptr<TurnHost> TMain::MakeTable(GameSession& session, Seats& seats) {
  if (session.Joined && mirror_ != nullptr) {
    // Every seat is shown from the host's lines; this window's own is played on its keypad.
    seats = mirror_->MakeSeats();
    return mirror_->MakeHost(session, session.Game);
  }
  std::vector<engines::TableSeat*> programs(seats.size(), nullptr);
  bool any = false;
  for (std::size_t k = 0; k < seats.size() && room_ != nullptr; ++k) {
    if (!session.IsRemote(static_cast<int>(k))) continue;
    auto remote = std::make_unique<net::RemoteSeat>(*room_, static_cast<int>(k));
    programs[k] = remote.get();
    seats[k] = std::move(remote);
    any = true;
  }
  for (std::size_t k = 0; k < seats.size() && k < session.Programs.size(); ++k) {
    if (session.Programs[k].empty() || !IsProgram(session.Game.Players[k])) continue;
    engines::EngineConfig config;
    config.argv = {session.Programs[k]};
    config.label = QFileInfo(QFile::decodeName(QByteArray::fromStdString(session.Programs[k]))).fileName().toStdString();
    // The saves and the network room's tokens: the folder the session reads them from.
    config.gameFolder = QFile::encodeName(QDir(QFile::decodeName(QByteArray::fromStdString(session.Folder()))).absolutePath()).toStdString();
    // The window goes on answering while the program decides.
    config.wait = [this](std::future<void>& answered) {
      if (play_ != nullptr) return play_->WaitForProgram(answered);
      answered.wait();
      return true;
    };
    const int seat = static_cast<int>(k);
    // The fault goes to standard error (the seat writes it) and into the move log.
    auto program = std::make_unique<engines::EngineSeat>(std::move(config), [&session, seat](const std::string&) {
      session.NoteMove(seat, NoteSeatFault);
      session.Status(ToGame(tr("Сбой программы игрока %1: за неё играет Компьютер").arg(seat + 1)));
    });
    programs[k] = program.get();
    seats[k] = std::move(program);
    any = true;
  }
  if (!any) return nullptr;
  return std::make_unique<engines::TableHost>(session, session.Game, std::move(programs));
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
  resumeRoom_.reset();
  if (const std::optional<net::RoomRecord> room = net::ReadRoom(session_->Folder());
      room && room->tokens.size() == session_->Game.Players.size()) {
    session_->Remote.assign(room->tokens.size(), false);
    for (std::size_t k = 0; k < room->tokens.size(); ++k) session_->Remote[k] = !room->tokens[k].empty();
    resumeRoom_.emplace(room->code, room->tokens);
  }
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
  // The play area keeps its place and size; the band beside it takes the room.
  setWindowState(windowState() ^ Qt::WindowFullScreen);
  if (!remember) return;
  settings_->fullScreen = windowState().testFlag(Qt::WindowFullScreen);
  KeepSettings();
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
  if (event->type() == QEvent::KeyPress && watched->isWidgetType() && BoxKey(static_cast<QWidget&>(*watched),
                                                                            static_cast<QKeyEvent&>(*event))) {
    return true;
  }
  if (event->type() == QEvent::KeyPress && watched == focusWidget()) {
    // The widget a key went to first; a handler on its way may have moved the focus since.
    keyTarget_ = static_cast<QWidget*>(watched);
    return false;
  }
  if (event->type() == QEvent::FocusIn && watched->isWidgetType()) {
    // A button a click gave the focus is not pressed by Enter: Enter stays what the screen makes
    // it ("Да" on the play screen). Coming back from a box, the focus keeps what it was.
    auto* widget = static_cast<QWidget*>(watched);
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    const bool back = (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) &&
                      widget == clickFocus_;
    if (!back) clickFocus_ = reason == Qt::MouseFocusReason ? widget : nullptr;
    return false;
  }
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
  const int key = event->key();
  // A key pressed in another window (Enter closing a box) and still held repeats here; only a
  // press this window saw itself may act.
  if (!event->isAutoRepeat()) {
    keysDown_.insert(key);
  } else if (!keysDown_.contains(key)) {
    event->accept();
    return;
  }
  // A key that moves or acts (Enter, Escape, an arrow, Space; not a letter typed into a name)
  // shows where the focus is: the focused control draws its frame, as after Tab; a click hides it
  // again (Qt's own rule), so a player of the mouse sees the screens exactly as they always were.
  const QString typed = event->text();
  const bool modifier = key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt ||
                        key == Qt::Key_Meta || key == Qt::Key_AltGr || key == Qt::Key_CapsLock;
  const bool steering = !modifier && (typed.isEmpty() || !typed.at(0).isPrint() || key == Qt::Key_Space);
  if (steering && !testAttribute(Qt::WA_KeyboardFocusChange)) {
    setAttribute(Qt::WA_KeyboardFocusChange);
    if (QWidget* focused = focusWidget()) focused->update();
  }
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && PressFocused()) {
    event->accept();
    return;
  }
  if (DesktopKey(*event) || (screen_ != nullptr && screen_->Key(*event))) {
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

bool TMain::PressFocused() {
  auto* button = qobject_cast<QAbstractButton*>(focusWidget());
  if (button == nullptr || button == clickFocus_ || button != keyTarget_ || button->window() != this) return false;
  if (!button->isVisible() || !button->isEnabled()) return false;
  if (screen_ != nullptr && !screen_->EnterPresses(*button)) return false;
  button->click();
  return true;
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

// Ctrl+Q and Ctrl+S reach the game from a box it shows in front of the play screen (the turn
// change waits in one): the box would otherwise swallow them.
bool TMain::BoxKey(QWidget& target, QKeyEvent& event) {
  if (play_ == nullptr || event.isAutoRepeat() || event.modifiers() != Qt::ControlModifier) return false;
  if (event.key() != Qt::Key_Q && event.key() != Qt::Key_S) return false;
  QWidget* box = target.window();
  if (box == this || qobject_cast<QMessageBox*>(box) == nullptr || QApplication::activeModalWidget() != box) return false;
  if (event.key() == Qt::Key_Q) {
    box->hide();
    Guarded([this] { Quit(); });
  } else {
    Guarded([this] { screen_->Do(Command::Save); });
  }
  return true;
}

void TMain::keyReleaseEvent(QKeyEvent* event) {
  if (!event->isAutoRepeat()) keysDown_.remove(event->key());
  QWidget::keyReleaseEvent(event);
}

void TMain::changeEvent(QEvent* event) {
  // What was held while another window had the keyboard is not this window's to remember.
  if (event->type() == QEvent::ActivationChange && !isActiveWindow()) keysDown_.clear();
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
