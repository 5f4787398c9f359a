// The flow of play around the classic screens: the desktop's keys, the way back from the setup
// and the load screen, who plays before the start, refusals said at every width, and a new game
// after the end.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>

#include "gui_support.h"
#include "gui_tests.h"
#include "panel/exchange_panel.h"
#include "dialogs/help_window.h"
#include "dialogs/settings.h"
#include "window/play_screen.h"
#include "window/setup_screen.h"
#include "storage/saves.h"

namespace torvik::guitest {
namespace {

void ToMenu(TMain& main) {
  main.show();
  QVERIFY(QTest::qWaitForWindowExposed(&main));
  ClickNamed(main, "Logo");
  QCOMPARE(main.windowTitle(), QStringLiteral("Торвик - главное меню"));
}

void Key(TMain& main, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTest::keyClick(&main, static_cast<Qt::Key>(key), modifiers);
}

// Runs `script` once the game waits for the person, then leaves the game.
void WhenThePersonWaits(TMain& main, const std::function<void()>& script) {
  QTimer::singleShot(0, &main, [&main, script] {
    script();
    if (main.isVisible() && Button(main, "Ext") != nullptr) Button(main, "Ext")->click();
  });
}

QLabel* Label(TMain& main, const char* name) { return Find<QLabel>(main, name); }

}  // namespace

void FlowTest::KeysPassTheIntro_data() {
  QTest::addColumn<int>("key");
  QTest::newRow("Enter") << int{Qt::Key_Return};
  QTest::newRow("Space") << int{Qt::Key_Space};
  QTest::newRow("Escape") << int{Qt::Key_Escape};
}

void FlowTest::KeysPassTheIntro() {
  QFETCH(int, key);
  Workdir work;
  Recorder boxes;
  TMain main(Tunes(), nullptr, &boxes);
  main.show();
  QVERIFY(QTest::qWaitForWindowExposed(&main));
  Key(main, Qt::Key_A);  // any other key leaves the intro up
  QCOMPARE(main.windowTitle(), QStringLiteral("Торвик - введение"));
  Key(main, key);
  QCOMPARE(main.windowTitle(), QStringLiteral("Торвик - главное меню"));
  QVERIFY(boxes.shown.empty());
}

void FlowTest::DesktopKeysOnTheMenuAndTheSetup() {
  Workdir work;
  Recorder boxes;
  TMain main(Tunes(), nullptr, &boxes);
  ToMenu(main);
  // F1 opens the help from the menu, as from every screen.
  QVERIFY(main.Help == nullptr || !main.Help->isVisible());
  Key(main, Qt::Key_F1);
  QVERIFY(main.Help != nullptr && main.Help->isVisible());
  main.Help->close();
  // No saves: Ctrl+O does nothing; Ctrl+N opens the setup, and Escape leads back.
  Key(main, Qt::Key_O, Qt::ControlModifier);
  QCOMPARE(main.windowTitle(), QStringLiteral("Торвик - главное меню"));
  for (int round = 0; round < 2; ++round) {
    Key(main, Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(main.windowTitle(), QStringLiteral("Торвик - новая игра"));
    QCOMPARE(main.size(), QSize(297, 245));
    if (round == 1) {
      // In the middle of the setup Escape goes back one step: to the count, then to the menu.
      EnterCount(main, QStringLiteral("3"));
      Key(main, Qt::Key_Escape);
      QCOMPARE(main.windowTitle(), QStringLiteral("Торвик - новая игра"));
      QVERIFY(Find<QLineEdit>(main, "CountEdit") != nullptr);
    }
    Key(main, Qt::Key_Escape);
    QCOMPARE(main.windowTitle(), QStringLiteral("Торвик - главное меню"));
    QVERIFY(Button(main, "New") != nullptr && Button(main, "New")->isVisible());
  }
  // The menu row: the records, the help and the way out are there; nothing to continue.
  for (const char* name : {"Records", "MenuHelp", "Settings", "Quit"}) {
    QVERIFY2(Button(main, name) != nullptr && Button(main, name)->isEnabled(), name);
  }
  QVERIFY(!Button(main, "Continue")->isEnabled());
  Key(main, Qt::Key_Q, Qt::ControlModifier);
  QVERIFY(!main.isVisible());
  QVERIFY(boxes.shown.empty());
}

void FlowTest::SetupShowsWhoPlaysBeforeTheStart() {
  Workdir work;
  Recorder boxes;
  TMain main(Tunes(), nullptr, &boxes);
  ToSetup(main);
  EnterCount(main, QStringLiteral("3"));
  QVERIFY(Label(main, "KindsNote")->isVisible());
  // The kinds' frame looks the same for every seat (its caption had grown from the second on).
  auto* kinds = Find<RadioGroup>(main, "PlT");
  const QImage first = kinds->grab().toImage();
  Register(main, {Person(QStringLiteral("Аня"))});
  QCOMPARE(kinds->grab().toImage(), first);
  Register(main, {Computer()});
  Choose(kinds->Item(2));  // "Компьютер+"
  QLabel* summary = Label(main, "Summary");
  QVERIFY(summary != nullptr && summary->isVisible());
  QCOMPARE(summary->text(), QStringLiteral("Играют:\n1. Аня - человек\n2. компьютер\n3. компьютер+"));
  QVERIFY(!Label(main, "KindsNote")->isVisible());
  QVERIFY(Button(main, "All")->isEnabled());
}

void FlowTest::LoadScreenComesBackEveryTime() {
  Workdir work;
  // A game of two persons saved once, to have a slot to list.
  GameState state;
  state.Players = {NewPerson(Cp("Аня")), NewPerson(Cp("Боря"))};
  ComputeBoard(state.Board);
  state.MovesMade = 3;
  state.MovesLimit = 50;
  TSaveGame record;
  uint8_t last = 0;
  SaveGame(".", state, record, last);
  Recorder boxes;
  TMain main(Tunes(), nullptr, &boxes);
  ToMenu(main);
  for (int round = 0; round < 4; ++round) {
    Key(main, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(main.windowTitle(), QStringLiteral("Торвик - загрузка"));
    auto* listed = Find<RadioGroup>(main, "SlotGroup");
    QVERIFY(listed != nullptr);
    QCOMPARE(listed->Count(), 1);
    if (round == 3) {
      // The slot vanished while the list was up: said, and the load screen stays.
      QVERIFY(QFile::remove(QStringLiteral("Save1.tvk")));
      Choose(listed->Item(0));
      ClickNamed(main, "Load");
      QCOMPARE(boxes.Count(QStringLiteral("Ошибка чтения файла")), 1);
      QCOMPARE(main.windowTitle(), QStringLiteral("Торвик - загрузка"));
    }
    Key(main, Qt::Key_Escape);
    QCOMPARE(main.windowTitle(), QStringLiteral("Торвик - главное меню"));
    QVERIFY(Button(main, "Saved")->isEnabled());
  }
}

void FlowTest::RefusalsAreSaidAtEveryWidth_data() {
  QTest::addColumn<int>("width");
  QTest::addColumn<QString>("where");
  QTest::newRow("wide: the panel") << 1280 << QStringLiteral("panel");
  QTest::newRow("1024: the compact view") << 1024 << QStringLiteral("compact");
  QTest::newRow("no band: the keypad alone") << 812 << QStringLiteral("note");
}

void FlowTest::RefusalsAreSaidAtEveryWidth() {
  QFETCH(int, width);
  QFETCH(QString, where);
  Workdir work;
  Recorder boxes;
  TMain main(Tunes(), nullptr, &boxes);
  SetUpGame(main, {Person(QStringLiteral("Аня")), Computer()});
  if (QTest::currentTestFailed()) return;
  const QString reason = QStringLiteral("Фирмы 12 нет: номер фирмы от 1 до 8");
  WhenThePersonWaits(main, [&] {
    main.setGeometry(0, 0, width, 605);
    ExchangePanel* panel = main.Play()->Panel;
    QLabel* note = main.Play()->StatusNote;
    ClickNamed(main, "Yes");
    Type(main, QStringLiteral("12"));
    ClickNamed(main, "Yes");
    QCOMPARE(Pager(main), QStringLiteral("12"));  // the question stays
    QCOMPARE(panel->Status(), reason);
    // By the keypad at every width, where the digits were typed.
    QVERIFY(note->isVisible());
    QCOMPARE(note->text(), reason);
    QVERIFY(note->geometry().right() < main.Play()->Fit().X(layout::PlayWidth / 2));
    if (where == QStringLiteral("compact")) {
      QVERIFY(panel->Compact() != nullptr && panel->Compact()->isVisible());
      QVERIFY(static_cast<QLabel*>(panel->Compact())->text().contains(reason.toHtmlEscaped()));
    }
    // The next accepted entry clears it.
    Click(Button(main, "Rb"));
    Type(main, QStringLiteral("2"));
    ClickNamed(main, "Yes");
    QCOMPARE(Pager(main), QStringLiteral("Сколько акций?"));
    QCOMPARE(panel->Status(), QString());
    QVERIFY(!note->isVisible());
    // Escape leaves the amount as if 0 were typed: back to the question, nothing traded.
    const int shares = main.Session().Game.Players[0].Shares[2];
    Key(main, Qt::Key_Escape);
    QCOMPARE(Pager(main), QStringLiteral("Ещё продашь?"));
    QCOMPARE(main.Session().Game.Players[0].Shares[2], shares);
  });
  ClickNamed(main, "All");
}

void FlowTest::PanelWindowKeepsClearOfTheBoard() {
  // On a 1024 px screen the panel's window lies right of the notes and the price board and below
  // the banner; where there is no such room it keeps the old place at the screen's right edge.
  const QRect at1024 = ExchangePanel::WindowPlace(QRect(0, 0, 1024, 768), QPoint(0, 0));
  QVERIFY(at1024.left() >= ExchangePanel::ClearX);
  QVERIFY(at1024.top() >= ExchangePanel::ClearY);
  QVERIFY(at1024.width() >= ExchangePanel::MinimumWidth);
  QCOMPARE(at1024.right(), 1023);
  // Down to the screen's bottom, so that its charts have height at 1024 x 768.
  QCOMPARE(at1024.bottom(), 767);
  const QRect at900 = ExchangePanel::WindowPlace(QRect(0, 0, 900, 700), QPoint(0, 0));
  QCOMPARE(at900, QRect(900 - ExchangePanel::WindowWidth, 0, ExchangePanel::WindowWidth, 605));
}

void FlowTest::NewGameAfterTheEnd() {
  Workdir work;
  Recorder boxes;
  FixedClock clock(50'000'000);
  TMain main(Tunes(), &clock, &boxes);
  SetUpGame(main, {Computer(), Computer()});
  if (QTest::currentTestFailed()) return;
  ClickNamed(main, "All");
  QCOMPARE(boxes.Count(TurnChangeText), 50);
  QAbstractButton* again = Button(main, "Again");
  QVERIFY(again != nullptr && again->isVisible());
  QVERIFY(!Button(main, "Saveg")->isEnabled());
  Key(main, Qt::Key_S, Qt::ControlModifier);  // nothing to save: the game is over
  QVERIFY(!QFile::exists(QStringLiteral("Saves.tvk")));
  Key(main, Qt::Key_N, Qt::ControlModifier);
  QCOMPARE(main.windowTitle(), QStringLiteral("Торвик - новая игра"));
  QCOMPARE(main.size(), QSize(297, 245));
  QVERIFY(main.Play() == nullptr);
  // A second game from the same window is a whole new game.
  EnterCount(main, QStringLiteral("2"));
  Register(main, {Computer(), Computer()});
  ClickNamed(main, "All");
  QCOMPARE(boxes.Count(TurnChangeText), 100);
  QCOMPARE(int{main.Session().Game.MovesMade}, 51);
  QCOMPARE(main.Session().Game.History.Moves.size(), std::size_t{50});
}

void FlowTest::ComputersStepsLeaveTheBoardAsAWholeDrawing() {
  // A computer's step draws again only the figures and markers that changed: at every turn's
  // change the canvas must be what drawing the whole screen afresh gives, also after the system
  // had a part of the board drawn again in the turn before.
  Workdir work;
  Recorder boxes;
  FixedClock clock(50'000'000);
  TMain main(Tunes(), &clock, &boxes);
  SetUpGame(main, {Computer(), Computer(), Computer()});
  if (QTest::currentTestFailed()) return;
  int checked = 0, differing = 0;
  boxes.onShow = [&](const Box& box) {
    PlayScreen* play = main.Play();
    if (box.text != TurnChangeText || play == nullptr) return;
    if (boxes.Count(TurnChangeText) % 2 == 1) {
      // Over the notes and a part of the copybook and the board.
      play->SystemPaint(QRegion(QRect(300, 230, 260, 140)));
      return;
    }
    const QImage steps = main.Canvas().copy();
    play->RepaintNow();
    ++checked;
    if (main.Canvas() != steps) {
      ++differing;
      qWarning("turn %d: the canvas differs from the whole drawing", int{main.Session().Game.MovesMade});
    }
  };
  ClickNamed(main, "All");
  boxes.onShow = nullptr;
  QCOMPARE(boxes.Count(TurnChangeText), 75);
  QCOMPARE(checked, 37);
  QCOMPARE(differing, 0);
}

void FlowTest::ScreenThatStartedTheGameLetsItsPicturesGo() {
  // The setup's handler runs the whole game, so the setup screen is deleted only at its end; in
  // the meantime it must not hold a canvas (grown to the play window's size) or its picture.
  Workdir work;
  Recorder boxes;
  FixedClock clock(50'000'000);
  TMain main(Tunes(), &clock, &boxes);
  SetUpGame(main, {Computer(), Computer()});
  if (QTest::currentTestFailed()) return;
  QPointer<SetupScreen> setup = main.findChild<SetupScreen*>();
  QVERIFY(setup != nullptr);
  QVERIFY(!setup->Canvas().isNull());
  int seen = 0;
  boxes.onShow = [&](const Box& box) {
    if (box.text != TurnChangeText || main.Play() == nullptr) return;
    ++seen;
    QVERIFY(!setup.isNull());
    QVERIFY(setup->Canvas().isNull());
    QVERIFY(setup->BackBitmap.isNull());
    // A system paint or a resize of the window reaches it no more.
    setup->resize(900, 700);
    QVERIFY(setup->Canvas().isNull());
  };
  ClickNamed(main, "All");
  boxes.onShow = nullptr;
  QCOMPARE(seen, 50);
  // The game itself was drawn whole as ever.
  QVERIFY(!main.Canvas().isNull());
}

void FlowTest::ContinueResumesTheLeftGameAtItsQuestion() {
  Workdir work;
  GameState left;
  {
    Recorder boxes;
    TMain main(Tunes(), nullptr, &boxes);
    SetUpGame(main, {Person(QStringLiteral("Аня")), Computer()});
    if (QTest::currentTestFailed()) return;
    QTimer::singleShot(0, &main, [&] {
      ClickNamed(main, "No");  // no sale
      ClickNamed(main, "No");  // no purchase: the roll
      QCOMPARE(Pager(main), QStringLiteral("Чей курс изменить?"));
      left = main.Session().Game;
      Key(main, Qt::Key_Q, Qt::ControlModifier);  // leaves at once, the game kept
    });
    ClickNamed(main, "All");
    QVERIFY(!main.isVisible());
  }
  QVERIFY(left.RollShown);
  Recorder boxes;
  TMain main(Tunes(), nullptr, &boxes);
  ToMenu(main);
  QVERIFY(Button(main, "Continue")->isEnabled());
  GameState resumed;
  QTimer::singleShot(0, &main, [&] {
    resumed = main.Session().Game;
    QCOMPARE(Pager(main), QStringLiteral("Чей курс изменить?"));
    QCOMPARE(EnabledDigits(main), QStringLiteral("12345678.."));
    ClickNamed(main, "Ext");
  });
  Key(main, Qt::Key_Return);  // Enter on the menu takes the game up
  QCOMPARE(resumed.RollFirm, left.RollFirm);
  QCOMPARE(resumed.RollStep, left.RollStep);
  QCOMPARE(resumed.RollDown, left.RollDown);
  QCOMPARE(resumed.FreeStep, left.FreeStep);
  QCOMPARE(resumed.Board.RateLevel, left.Board.RateLevel);
  QCOMPARE(resumed.Players, left.Players);
  QCOMPARE(resumed.State, TurnState::ch);
  QVERIFY(boxes.shown.empty());
}

void FlowTest::CtrlNInAGameGoesBackToTheMenuAskingFirst() {
  Workdir work;
  Recorder boxes;
  TMain main(Tunes(), nullptr, &boxes);
  SetUpGame(main, {Person(QStringLiteral("Аня")), Computer()});
  if (QTest::currentTestFailed()) return;
  GameState asked, left;
  QTimer::singleShot(0, &main, [&] {
    ClickNamed(main, "No");  // no sale
    // "Нет" to the question: the game goes on where it was.
    Key(main, Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(boxes.questions.size(), std::size_t{1});
    QVERIFY(boxes.questions[0].startsWith(QStringLiteral("Выйти в главное меню?")));
    QCOMPARE(Pager(main), QStringLiteral("Покупаешь?"));
    asked = main.Session().Game;
    // "Да": the menu, with the game kept for "Продолжить" and no slot written.
    boxes.confirm = true;
    Key(main, Qt::Key_N, Qt::ControlModifier);
    left = main.Session().Game;
  });
  ClickNamed(main, "All");
  QCOMPARE(boxes.questions.size(), std::size_t{2});
  QCOMPARE(asked.State, TurnState::buy);
  QCOMPARE(main.windowTitle(), QStringLiteral("Торвик - главное меню"));
  QVERIFY(main.Play() == nullptr);
  QVERIFY(Button(main, "Continue")->isEnabled());
  QVERIFY(!QFile::exists(QStringLiteral("Saves.tvk")));
  QVERIFY(boxes.shown.empty());
  // "Продолжить" takes it up at the same question.
  GameState resumed;
  QTimer::singleShot(0, &main, [&] {
    resumed = main.Session().Game;
    QCOMPARE(Pager(main), QStringLiteral("Покупаешь?"));
    ClickNamed(main, "Ext");
  });
  ClickNamed(main, "Continue");
  QCOMPARE(resumed.State, TurnState::buy);
  QCOMPARE(resumed.Players, asked.Players);
  QCOMPARE(int{resumed.MovesMade}, int{asked.MovesMade});
}

void FlowTest::F9InAGameOpensTheSettings() {
  const Settings before = LoadSettings();
  const auto restore = qScopeGuard([before] { SaveSettings(before); });
  Workdir work;
  Recorder boxes;
  TMain main(Tunes(), nullptr, &boxes);
  SetUpGame(main, {Person(QStringLiteral("Аня")), Computer()});
  if (QTest::currentTestFailed()) return;
  QString opened;
  QString pagerAfter;
  QTimer::singleShot(0, &main, [&] {
    // The dialog is closed from the event loop it runs in.
    QTimer::singleShot(50, &main, [&] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        opened = modal->objectName();
        modal->close();
      }
    });
    Key(main, Qt::Key_F9);
    pagerAfter = Pager(main);
    ClickNamed(main, "Ext");
  });
  ClickNamed(main, "All");
  QCOMPARE(opened, QStringLiteral("SettingsDialog"));
  // Closed without a change: the game goes on at its question.
  QCOMPARE(pagerAfter, QStringLiteral("Продаёшь?"));
}

}  // namespace torvik::guitest
