// The play screen's controls, the person's keys and the waiting for them.
#include "window/play_screen.h"

#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWindow>
#include <QPainter>
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QThreadPool>
#include <QTimer>
#include <chrono>
#include <exception>
#include <thread>
#include <utility>

#include "coach/coach.h"
#include "layout/layout_qt.h"
#include "music/background_music.h"
#include "dialogs/dialogs.h"
#include "panel/exchange_panel.h"
#include "look/fonts.h"
#include "language/game_text.h"
#include "language/language.h"
#include "look/painting.h"
#include "look/pictures.h"
#include "look/reader.h"
#include "dialogs/settings.h"
#include "turns/overview.h"
#include "turns/progress.h"

namespace torvik {

PlayScreen::Pictures PlayScreen::LoadPictures(double screenRatio) {
  const auto load = [screenRatio](const char* file) { return LoadPicture(QString::fromLatin1(file), screenRatio); };
  return {load("Images/Play.tvk"),  load("Images/Copybook.tvk"), load("Images/Notes.tvk"), load("Images/Tablo.tvk"),
          load("Images/QXlog.tvk"), load("Images/Note.tvk"),     load("Images/Next.tvk")};
}

PlayScreen::PlayScreen(ScreenHost& host, QWidget* window, Pictures pictures)
    : Screen(host, window),
      session_(host.Session()),
      Game(host.Session().Game),
      pictures_(std::move(pictures)),
      pictureRatio_(layout::PictureRatioFor(Ratio())) {
  setObjectName(QStringLiteral("PlayScreen"));
  session_.Attach(this);
}

PlayScreen::~PlayScreen() {
  if (waitLoop_ != nullptr) waitLoop_->quit();
  if (programLoop_ != nullptr) programLoop_->quit();
  session_.Detach(this);
}

void PlayScreen::Open() {
  BackBitmap = pictures_.play;
  drawnLayers_.valid = false;
  {
    QPainter painter(&canvas_);
    Prepare(painter);
    painter.drawImage(0, 0, BackBitmap);
  }
  repaint();
  // From now on the background is drawn only where the window is uncovered: it is kept in three
  // bytes a pixel, as in its file, which gives the same pixels and a quarter less memory.
  BackBitmap = BackBitmap.convertToFormat(QImage::Format_RGB888);

  BuildKeypad();
  BuildButtons();
  CopybookBitmap = pictures_.copybook;
  NotesBitmap = pictures_.notes;
  TabloBitmap = pictures_.tablo;
  QXlogo = MakePictureButton("QXlogo", pictures_.banner, layout::ToQRect(layout::HelpBanner), tr("Подсказка"),
                             [this] { QXlogoClick(); });
  Speak(QXlogo, tr("Справка"), tr("Правила игры (F1)"));
  Mute = MakePictureButton("Mute", pictures_.note, layout::ToQRect(layout::MuteButton), tr("Вкл/Выкл звук"),
                           [this] { MuteClick(); });
  Speak(Mute, tr("Звук"), tr("Включить или выключить музыку"));
  Nex = MakePictureButton("Nex", pictures_.next, layout::ToQRect(layout::NextTuneButton), tr("Следующая мелодия"),
                          [this] { NexClick(); });
  Speak(Nex, tr("Следующая мелодия"), tr("Сменить мелодию"));
  // The buttons keep pixmaps of their own, and the layers are held above: the loaded copies go
  // before the turns begin.
  pictures_ = {};
  BuildPager();
  Panel = new ExchangePanel(Game, this);
  Panel->SetChancesShown(host_.Preferences().coachChances);
  Panel->SetHintsAllowed(host_.Preferences().coachHints);
  // A loaded or continued game brings the chances kept with it.
  Panel->SetChanceHistory(session_.Chances);
  connect(Panel, &ExchangePanel::HintAsked, this, [this] { host_.Guarded([this] { HintClick(); }); });
  StatusNote = new QLabel(this);
  StatusNote->setObjectName(QStringLiteral("StatusNote"));
  StatusNote->setWordWrap(true);
  StatusNote->setMargin(4);
  StatusNote->setStyleSheet(QStringLiteral("background: #fff8d0; color: #7a0000; border: 1px solid #a08040;"));
  StatusNote->setGeometry(8, 340, 184, 44);
  StatusNote->hide();
  BuildReaderTexts();
  // A click does not take the keyboard's focus onto a button; Tab does, and Enter then presses
  // that button. Until then the keys are the keypad's own (digits, Enter for "Да").
  for (QPushButton* button : findChildren<QPushButton*>(Qt::FindDirectChildrenOnly)) button->setFocusPolicy(Qt::TabFocus);
  setFocusPolicy(Qt::ClickFocus);
  setFocus();
  PlaceOnBoard();
  if (session_.Joined) {
    // A game joined on another computer is saved by its host alone.
    Saveg->setEnabled(false);
    Saveg->setToolTip(tr("Сетевую игру сохраняет тот, кто её создал"));
  }
}

void PlayScreen::BuildReaderTexts() {
  const auto place = [this](const char* name, const QRect& where) { return new ReaderText(this, name, where); };
  MoverText = place("MoverText", QRect(layout::MoverNameAt.x, layout::MoverNameAt.y, 120, 24));
  MoneyText = place("MoneyText", QRect(layout::MoverMoneyAt.x, layout::MoverMoneyAt.y, 120, 16));
  for (int f = 1; f <= FirmCount; ++f) {
    const layout::Point at = layout::HoldingsAt(f);
    const QByteArray name = "HoldingText" + QByteArray::number(f);
    HoldingTexts[static_cast<std::size_t>(f)] = place(name.constData(), QRect(at.x, at.y, 60, 12));
  }
  RollText = place("RollText", QRect(layout::RollLineAt.x, layout::RollLineAt.y, 90, 26));
  PricesText = place("PricesText", QRect(layout::TabloAt.x, layout::TabloAt.y, 460, 170));
  PagerNews = place("PagerNews", QRect(layout::Pager.x, layout::Pager.y, layout::Pager.width, layout::Pager.height));
  PagerNews->SetLive(true);
  Speak(PagerNews, QString(), tr("Вопрос пейджера"));
  saidFigures_ = {};  // new texts, told everything
  SayFigures();
  SayPager();
}

void PlayScreen::BuildKeypad() {
  static constexpr std::array<void (PlayScreen::*)(), 11> KeyClick{
      nullptr, &PlayScreen::b1Click, &PlayScreen::b2Click, &PlayScreen::b3Click, &PlayScreen::b4Click,
      &PlayScreen::b5Click, &PlayScreen::b6Click, &PlayScreen::b7Click, &PlayScreen::b8Click, &PlayScreen::b9Click,
      &PlayScreen::b10Click};
  QFont bold = font();
  bold.setBold(true);
  for (int k = 1; k <= 10; ++k) {
    const QByteArray name = "b" + QByteArray::number(k);
    const auto click = KeyClick[static_cast<std::size_t>(k)];
    QPushButton* key = MakeButton(name.constData(), QString::number(k % 10), layout::ToQRect(layout::Keys[static_cast<std::size_t>(k)]),
                                  QString(), [this, click] { (this->*click)(); });
    key->setFont(bold);
    Speak(key, QString::number(k % 10), tr("Клавиша КПК: набрать цифру %1").arg(k % 10));
    key->setEnabled(false);
    Keys[static_cast<std::size_t>(k)] = key;
  }
}

void PlayScreen::BuildButtons() {
  Yes = MakeButton("Yes", tr("Да"), layout::ToQRect(layout::YesButton), QString(), [this] { YesClick(); });
  No = MakeButton("No", tr("Нет"), layout::ToQRect(layout::NoButton), QString(), [this] { NoClick(); });
  Saveg = MakeButton("Saveg", tr("Сохранить"), layout::ToQRect(layout::SaveButton), tr("Сохранить игру"),
                     [this] { SavegClick(); });
  Ext = MakeButton("Ext", tr("Выход"), layout::ToQRect(layout::ExitButton), tr("Выйти из программы"),
                   [this] { ExtClick(); });
  Rb = MakeButton("Rb", QStringLiteral("#"), layout::ToQRect(layout::ResetKey), tr("Обнулить КПК"),
                  [this] { RbClick(); });
  Speak(Rb, tr("Сброс"), tr("Обнулить КПК (Backspace)"));
  Speak(Yes, tr("Да"), tr("Ответить да на вопрос пейджера (Enter)"));
  Speak(No, tr("Нет"), tr("Ответить нет на вопрос пейджера (Escape)"));
  QFont bold = font();
  bold.setBold(true);
  Rb->setFont(bold);
}

void PlayScreen::BuildPager() {
  PagerEdit = new QLineEdit(this);
  PagerEdit->setObjectName(QStringLiteral("PagerEdit"));
  PagerEdit->setGeometry(layout::ToQRect(layout::Pager));
  PagerEdit->setFrame(false);
  Speak(PagerEdit, tr("Пейджер"), tr("Вопрос игры; отвечайте клавишами КПК, Enter - Да, Escape - Нет"));
  PagerEdit->setReadOnly(true);
  PagerEdit->setFocusPolicy(Qt::NoFocus);
  QPalette lime = PagerEdit->palette();
  lime.setColor(QPalette::Base, Lime);
  PagerEdit->setPalette(lime);
  pagerFont_ = font();
  pagerFont_.setPixelSize(PointsToPixels(13));
  PagerEdit->setTextMargins(0, 0, 0, 0);
  FitPager();
  PagerEdit->setText(GameText(Game.PagerText));
  PagerEdit->setCursorPosition(0);
  PagerEdit->show();
}

// ---------------------------------------------------------------------------------------------
// The person's dialogue and the keypad.

void PlayScreen::YesClick() {
  if (programLoop_ != nullptr) return;
  session_.Yes();
  AfterDialogue();
}

void PlayScreen::NoClick() {
  if (programLoop_ != nullptr) return;
  session_.No();
  AfterDialogue();
}

void PlayScreen::DigitKey(int key) {
  if (programLoop_ == nullptr) session_.Digit(key);
}
void PlayScreen::b1Click() { DigitKey(1); }
void PlayScreen::b2Click() { DigitKey(2); }
void PlayScreen::b3Click() { DigitKey(3); }
void PlayScreen::b4Click() { DigitKey(4); }
void PlayScreen::b5Click() { DigitKey(5); }
void PlayScreen::b6Click() { DigitKey(6); }
void PlayScreen::b7Click() { DigitKey(7); }
void PlayScreen::b8Click() { DigitKey(8); }
void PlayScreen::b9Click() { DigitKey(9); }
void PlayScreen::b10Click() { DigitKey(10); }

void PlayScreen::RbClick() {
  if (programLoop_ == nullptr) session_.Reset();
}

void PlayScreen::SavegClick() {
  const int slot = session_.Save();
  Status(SavedStatus(slot));
}

void PlayScreen::QXlogoClick() { host_.ShowHelp(1); }

bool PlayScreen::HintPossible() const {
  return host_.Preferences().coachHints && waitLoop_ != nullptr && session_.Playing() && !session_.TurnOver() &&
         Game.CurrentPlayer < Game.PlayerCount() && IsPerson(Game.Mover()) &&
         coach::DecisionOf(Game) != coach::Decision::None;
}

void PlayScreen::UpdateHintButton() {
  if (Panel != nullptr) Panel->SetHintEnabled(HintPossible());
}

void PlayScreen::HintClick() {
  if (!HintPossible() || Panel == nullptr) return;
  // The same question is already being worked out.
  if (hintWorking_ && hintAsked_ != nullptr && coach::SameDecision(*hintAsked_, Game)) return;
  // Up to some tens of milliseconds at eight players on a busy machine, so it is worked out on a
  // pool thread from a copy of the game and the window goes on answering meanwhile. It reads only
  // its copy and draws its futures from the position, never from the game's dice.
  auto asked = std::make_shared<const GameState>(Game);
  const uint64_t ticket = ++hintTicket_;
  hintAsked_ = asked;
  hintWorking_ = true;
  // The answer comes back through the application's event queue, to the screen if it is still
  // there by then; a screen gone meanwhile drops it. (A continuation bound to the screen itself
  // must not outlive it, and would.)
  QPointer<PlayScreen> screen(this);
  QThreadPool::globalInstance()->start([screen, ticket, asked] {
    coach::Advice advice;
    try {
      advice = coach::Hint(*asked);
    } catch (const std::exception&) {
      advice = coach::Advice{};  // no hint rather than a window that waits for one
    }
    QMetaObject::invokeMethod(
        qApp,
        [screen, ticket, asked, advice = std::move(advice)] {
          if (screen != nullptr) screen->HintArrived(ticket, *asked, advice);
        },
        Qt::QueuedConnection);
  });
}

bool PlayScreen::HintPending() const { return hintWorking_; }

void PlayScreen::HintArrived(uint64_t ticket, const GameState& asked, const coach::Advice& advice) {
  if (ticket != hintTicket_) return;  // a later ask is on its way
  hintWorking_ = false;
  // The player may have played on while it was worked out: an answer to another decision is not
  // shown, nor noted.
  if (advice.At == coach::Decision::None || Panel == nullptr || !HintPossible() ||
      !coach::SameDecision(asked, Game)) {
    return;
  }
  session_.NoteMove(Game.CurrentPlayer, NoteHint);
  Panel->ShowHint(advice, asked);
}

void PlayScreen::CoachSettingsChanged() {
  if (Panel == nullptr) return;
  Panel->SetChancesShown(host_.Preferences().coachChances);
  Panel->SetHintsAllowed(host_.Preferences().coachHints);
  UpdateHintButton();
}

void PlayScreen::ExtClick() {
  Leave();
  host_.Quit();
}

void PlayScreen::MuteClick() {
  host_.Tunes().MuteClick();
  host_.Preferences().music = !host_.Preferences().music;
  host_.KeepSettings();
}

void PlayScreen::NexClick() { host_.Tunes().NexClick(); }

void PlayScreen::Leave() {
  left_ = true;
  if (Game.State != TurnState::endg) session_.Leave();
  if (programLoop_ != nullptr) programLoop_->quit();
  AfterDialogue();
}

bool PlayScreen::WaitForProgram(std::future<void>& answered) {
  if (left_) return false;
  // A quick answer is taken at once, without turning the event loop.
  if (answered.wait_for(std::chrono::milliseconds(20)) == std::future_status::ready) return true;
  QEventLoop loop;
  QTimer look;
  connect(&look, &QTimer::timeout, &loop, [&] {
    if (answered.wait_for(std::chrono::seconds(0)) == std::future_status::ready) loop.quit();
  });
  look.start(5);
  programLoop_ = &loop;
  loop.exec();
  programLoop_ = nullptr;
  // The loop also ends when the application is closing or the game is left.
  return answered.wait_for(std::chrono::seconds(0)) == std::future_status::ready && Game.State != TurnState::endg;
}

// ---------------------------------------------------------------------------------------------
// What the session asks of the screen during the turns.

void PlayScreen::Pager() {
  if (PagerEdit == nullptr) return;
  PagerEdit->setText(GameText(Game.PagerText));
  // A text longer than the display shows its beginning, as a fresh text field does.
  PagerEdit->setCursorPosition(0);
  PagerEdit->repaint();
  SayPager();
}

void PlayScreen::KeysChanged() {
  for (int k = 1; k <= 10; ++k) {
    if (Keys[static_cast<std::size_t>(k)] != nullptr) Keys[static_cast<std::size_t>(k)]->setEnabled(Game.KeyEnabled[k]);
  }
  if (Yes != nullptr) Yes->setEnabled(Game.YesEnabled);
  if (No != nullptr) No->setEnabled(Game.NoEnabled);
  UpdateHintButton();
}

void PlayScreen::Message(std::string_view cp1251) { host_.Boxes().Show(PlainBox(GameText(cp1251))); }

void PlayScreen::Status(std::string_view cp1251) {
  const QString text = GameText(cp1251);
  if (Panel != nullptr) Panel->SetStatus(text);
  if (StatusNote == nullptr) return;
  // The reason shows by the keypad too, where the player types and looks, whatever the panel shows.
  const bool note = !text.isEmpty();
  if (note) StatusNote->setText(text);
  if (note != StatusNote->isVisible()) StatusNote->setVisible(note);
}

void PlayScreen::TurnStarting() {
  Status({});
  // The chances from where the game was taken up, when its history does not reach this turn (a
  // new game, or a save without a history of its own); after that each turn change adds its
  // move's. A turn taken up in the middle waits for its end.
  const int lastTurn = Game.MovesMade > 1 ? Game.MovesMade - 1 : 0;
  if (Panel != nullptr && (session_.Chances.empty() || session_.Chances.back().Turn < lastTurn) &&
      Game.Journal.Trades.empty() && !Game.Journal.Rolled) {
    KeepChance(coach::PointAfterLastMove(Game));
  }
}

void PlayScreen::Pause() {
  if (host_.Preferences().quickComputer) return;
  // A short pause that lets no event through. It lasts what an empty count to 65,535 takes
  // here, but the thread sleeps through it instead of spending the processor on counting.
  std::this_thread::sleep_for(std::chrono::microseconds(40));
}

void PlayScreen::WaitForPerson() {
  // Left while a program was starting, before this turn began: the turn is not waited for.
  if (left_) return;
  // The dialogue's handlers end this loop when the turn is over or the player leaves; waiting
  // costs no processor time.
  QEventLoop loop;
  waitLoop_ = &loop;
  UpdateHintButton();
  if (session_.Joined) {
    // At a table joined from afar no box passes the keyboard on: the turn is said by the keypad,
    // and the desktop is asked to draw the player's eye to the window.
    Status(ToGame(tr("Ваш ход, %1!").arg(FromGame(Game.Mover().Name))));
    QApplication::alert(window());
  }
  loop.exec();
  waitLoop_ = nullptr;
  UpdateHintButton();
}

void PlayScreen::AfterDialogue() {
  UpdateHintButton();
  if (waitLoop_ != nullptr && session_.TurnOver()) waitLoop_->quit();
}

void PlayScreen::KeepChance(const coach::ChancePoint& point) {
  session_.KeepChance(point);
  if (Panel != nullptr) Panel->AddChance(point);  // draws the panel again
}

void PlayScreen::TurnChange() {
  // The finished move is in the log while the box is up, and so are the chances after it (a
  // tenth of a millisecond or so; the last move's are the game's own valuation). They are kept
  // before the autosave, which keeps them with the game.
  if (Panel != nullptr) KeepChance(coach::PointAfterFinishedMove(Game));
  // Every finished turn is kept for "Продолжить": a crash or a kill loses at most the next one.
  try {
    session_.Autosave(GameSession::AutosaveFlush::Paced);
  } catch (const std::exception& error) {
    Status(ToGame(tr("Автосохранение не записано: %1").arg(GameText(QString::fromUtf8(error.what())))));
  }
  const bool computer = IsComputer(Game.Mover()) || IsStrongComputer(Game.Mover()) || IsProgram(Game.Mover());
  // Nobody passes this keyboard on at a table joined from afar, nor in a hosted game unless a
  // person at this keyboard plays next: a box would only hold up the players on other computers.
  const bool hosted = session_.HasRemoteSeats();
  const int next = (Game.CurrentPlayer + 1) % std::max(1, int{Game.PlayerCount()});
  const bool afar = session_.Joined ||
                    (hosted && (session_.IsRemote(next) || !IsPerson(Game.Players[static_cast<std::size_t>(next)])));
  if (!afar && (!computer || host_.Preferences().boxAfterComputer)) {
    host_.Boxes().Show(InformationBox(tr("Переход хода!"), QPoint(320, 50)));
    return;
  }
  // Without the box, the window still shows the turn and answers its buttons ("Выход"
  // among them) between computer turns; the classic pace leaves a moment to see the move.
  QEventLoop pause;
  QTimer::singleShot(host_.Preferences().quickComputer ? 0 : 500, &pause, &QEventLoop::quit);
  pause.exec();
}

}  // namespace torvik
