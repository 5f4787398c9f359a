// The exchange panel beside the play area, its own window on a narrow screen, the final table,
// the history after a load, and the small faults: keys held since another window, Escape in the
// help, Enter in the setup's name field, the pager's texts.
#include <QBackingStore>
#include <QPainter>
#include <QPushButton>
#include <QFileInfo>
#include <QKeyEvent>
#include <algorithm>
#include <QLabel>
#include <QTextBrowser>
#include <QScopeGuard>
#include <QScreen>
#include <QTimer>

#include "gui_support.h"
#include "gui_tests.h"
#include "layout/layout_qt.h"
#include "panel/exchange_panel.h"
#include "look/fonts.h"
#include "language/game_text.h"
#include "dialogs/help_window.h"
#include "coach/coach.h"
#include "model/text.h"

namespace torvik::guitest {
namespace {

ExchangePanel* PanelOf(TMain& main) { return main.Play()->Panel; }

// Runs `script` once the game waits for the person, then leaves the game whatever happened (a
// failed check returns from the script early and would leave the turn waiting).
void WhenThePersonWaits(TMain& main, const std::function<void()>& script) {
  QTimer::singleShot(0, &main, [&main, script] {
    script();
    if (main.isVisible() && Button(main, "Ext") != nullptr) Button(main, "Ext")->click();
  });
}

int CountColour(const QImage& image, const QColor& colour) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += image.pixelColor(x, y) == colour ? 1 : 0;
  return n;
}

}  // namespace

void PanelTest::PanelFollowsAPersonAndTheComputers() {
  Workdir work;
  Recorder boxes;
  TMain main(Tunes(), nullptr, &boxes);
  SetUpGame(main, {Person(QStringLiteral("Аня")), Computer(), Computer()});
  if (QTest::currentTestFailed()) return;
  QStringList lastLines;
  boxes.onShow = [&](const Box& box) {
    if (box.text == TurnChangeText) lastLines << PanelOf(main)->LogLines().value(PanelOf(main)->LogLines().size() - 1);
  };
  QTimer::singleShot(0, &main, [&] {
    // A failed check returns early: the game is left rather than waiting for ever.
    const auto leaveOnFailure = qScopeGuard([&] {
      if (main.Session().Game.State != TurnState::all && main.isVisible()) Button(main, "Ext")->click();
    });
    main.setGeometry(0, 0, 1280, 605);  // a wide screen: the panel sits in the band
    ExchangePanel* panel = PanelOf(main);
    QVERIFY(panel != nullptr);
    QVERIFY(panel->Docked());
    QVERIFY(panel->isVisible());
    QCOMPARE(panel->geometry(), QRect(812, 0, 468, 605));
    QVERIFY(Button(main, "PanelButton") == nullptr || !Button(main, "PanelButton")->isVisible());

    // A sale, then a purchase refused for cash: the status line says why.
    ClickNamed(main, "Yes");
    Type(main, QStringLiteral("3"));
    ClickNamed(main, "Yes");
    Type(main, QStringLiteral("1"));
    ClickNamed(main, "Yes");
    ClickNamed(main, "No");
    ClickNamed(main, "Yes");
    Type(main, QStringLiteral("2"));
    ClickNamed(main, "Yes");
    Type(main, QStringLiteral("60"));
    ClickNamed(main, "Yes");
    QCOMPARE(panel->Status(), QStringLiteral("Не хватает денег: нужно 6000, у вас 5100, можно купить до 51"));
    const QImage drawn = panel->grab().toImage();
    QVERIFY(CountColour(drawn, layout::FirmColour(1)) > 20);  // the firms in their colours
    QVERIFY(CountColour(drawn, layout::FirmColour(8)) > 20);
    // Nothing of the panel falls into the play area: its edge shows the play background.
    for (int y : {5, 150, 300, 450, 600}) QCOMPARE(main.Canvas().pixel(811, y), main.CurrentScreen()->BackBitmap.pixel(811, y));
    QVERIFY(!panel->geometry().intersects(QRect(0, 0, 812, 605)));
    ClickNamed(main, "Rb");
    Type(main, QStringLiteral("0"));
    ClickNamed(main, "Yes");
    ClickNamed(main, "No");  // the roll
    Type(main, QStringLiteral("2"));
    ClickNamed(main, "Yes");
    ClickNamed(main, "No");
    ClickNamed(main, "No");
  });
  // The second person's turn (move 4): leave.
  int waits = 0;
  QTimer* leave = new QTimer(&main);
  connect(leave, &QTimer::timeout, &main, [&] {
    if (main.Session().Game.MovesMade == 4 && main.Session().Game.State == TurnState::sell && ++waits == 1) {
      QCOMPARE(PanelOf(main)->Status(), QString());  // a new turn starts with a clear status line
      ClickNamed(main, "Ext");
    }
  });
  leave->start(20);
  ClickNamed(main, "All");
  QCOMPARE(lastLines.size(), 3);
  QVERIFY2(lastLines[0].startsWith(QStringLiteral("1. Аня: продал 1 ф.3 по 100; бросок: фирма ")), qPrintable(lastLines[0]));
  QVERIFY2(lastLines[0].contains(QStringLiteral("; выбор: фирма 2: ")), qPrintable(lastLines[0]));
  QVERIFY2(lastLines[1].startsWith(QStringLiteral("2. Компьютер 1: купил ")), qPrintable(lastLines[1]));
  QVERIFY2(lastLines[2].startsWith(QStringLiteral("3. Компьютер 2: ")), qPrintable(lastLines[2]));
  QCOMPARE(main.Session().Game.History.Points.size(), std::size_t{4});
}

void PanelTest::NarrowScreenGivesThePanelAWindow() {
  Workdir work;
  Recorder boxes;
  TMain main(Tunes(), nullptr, &boxes);
  SetUpGame(main, {Person(QStringLiteral("Аня")), Computer()});
  if (QTest::currentTestFailed()) return;
  WhenThePersonWaits(main, [&] {
    main.setGeometry(0, 0, 1024, 605);
    ExchangePanel* panel = PanelOf(main);
    QVERIFY(!panel->Docked());
    QVERIFY(panel->isWindow());
    QVERIFY(!panel->isVisible());
    QAbstractButton* edge = Button(main, "PanelButton");
    QVERIFY(edge != nullptr && edge->isVisible());
    QVERIFY(edge->geometry().left() >= 812);
    QTest::keyClick(&main, Qt::Key_F2);
    QVERIFY(panel->isVisible());
    // Its own window: beside the board where the screen has room for it, else at the right edge.
    QVERIFY(panel->width() >= ExchangePanel::MinimumWidth && panel->width() <= ExchangePanel::WindowWidth);
    // Beside the board it reaches down to the screen's bottom where the screen is taller.
    const int screenHeight = panel->screen()->availableGeometry().height();
    QVERIFY2(panel->height() == 605 || (panel->height() >= 605 - ExchangePanel::ClearY &&
                                        panel->height() <= std::max(605 - ExchangePanel::ClearY, screenHeight)),
             qPrintable(QString::number(panel->height())));
    QTest::keyClick(&main, Qt::Key_F2);
    QVERIFY(!panel->isVisible());
    Click(edge);
    QVERIFY(panel->isVisible());
    QTest::keyClick(panel, Qt::Key_F2);  // from its own window too
    QVERIFY(!panel->isVisible());
    // Wide again: back in the band.
    main.setGeometry(0, 0, 1280, 605);
    QVERIFY(panel->Docked());
    QVERIFY(panel->isVisible());
    QVERIFY(!edge->isVisible());
  });
  ClickNamed(main, "All");
}

void PanelTest::FinalTableStaysAfterARepaint() {
  Workdir work;
  Recorder boxes;
  FixedClock clock(50'000'000);
  TMain main(Tunes(), &clock, &boxes);
  SetUpGame(main, {Computer(), Computer()});
  if (QTest::currentTestFailed()) return;
  main.setGeometry(0, 0, 1280, 605);
  ClickNamed(main, "All");
  ExchangePanel* panel = PanelOf(main);
  QVERIFY(panel->Final());
  QCOMPARE(panel->LogLines().size(), 50);
  QCOMPARE(main.Session().Game.History.Points.size(), std::size_t{51});
  const QImage first = panel->grab().toImage();
  QVERIFY(CountColour(first, QColor(255, 214, 90)) > 100);  // the winner's line
  // The results read from the first place down, the winner first.
  const QString results = panel->findChild<QLabel*>(QStringLiteral("PanelTable"))->text();
  QVERIFY2(results.startsWith(QStringLiteral("Итоги: место 1: ")) && results.contains(QStringLiteral("; место 2: ")),
           qPrintable(results));
  QVERIFY(results.indexOf(QStringLiteral(", победитель")) < results.indexOf(QStringLiteral("; место 2: ")));
  // The window is drawn again as the system asks; the play area loses the end screen, the panel
  // keeps its table.
  main.hide();
  main.show();
  QVERIFY(QTest::qWaitForWindowExposed(&main));
  QCoreApplication::processEvents();
  QVERIFY(panel->Final());
  QCOMPARE(panel->grab().toImage(), first);
}

void PanelTest::HistoryComesBackWithTheSavedGame() {
  Workdir work;
  {
    Recorder boxes;
    TMain main(Tunes(), nullptr, &boxes);
    SetUpGame(main, {Computer(), Person(QStringLiteral("Аня"))});
    if (QTest::currentTestFailed()) return;
    WhenThePersonWaits(main, [&] {
      ClickNamed(main, "Saveg");
      QCOMPARE(PanelOf(main)->Status(), QStringLiteral("Игра сохранена: Игра 1"));
      QCOMPARE(main.Session().Game.History.Points.size(), std::size_t{2});
    });
    ClickNamed(main, "All");
  }
  QVERIFY(QFileInfo::exists(QStringLiteral("Save1.tvh")));
  QCOMPARE(QFileInfo(QStringLiteral("Save1.tvk")).size(), qint64{1716});

  for (const bool keepSide : {true, false}) {
    if (!keepSide) QVERIFY(QFile::remove(QStringLiteral("Save1.tvh")));
    Recorder boxes;
    TMain main(Tunes(), nullptr, &boxes);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    ClickNamed(main, "Logo");
    ClickNamed(main, "Saved");
    auto* choices = Find<RadioGroup>(main, "SlotGroup");
    QVERIFY(choices != nullptr);
    GameHistory seen;
    QStringList log;
    WhenThePersonWaits(main, [&] {
      seen = main.Session().Game.History;
      log = PanelOf(main)->LogLines();
    });
    Choose(choices->Item(0));
    ClickNamed(main, "Load");
    if (keepSide) {
      // The chart goes on from the start of the game, and the log keeps the computer's move.
      QCOMPARE(seen.Points.size(), std::size_t{2});
      QCOMPARE(int{seen.Points.front().Move}, 0);
      QCOMPARE(log.size(), 1);
      QVERIFY2(log[0].startsWith(QStringLiteral("1. Компьютер: купил ")), qPrintable(log[0]));
    } else {
      // Without its side file the history starts at the loaded move.
      QCOMPARE(seen.Points.size(), std::size_t{1});
      QCOMPARE(int{seen.Points.front().Move}, 1);
      QVERIFY(log.isEmpty());
    }
    QVERIFY(boxes.shown.empty());
  }
}

// The chances' history is kept with the game: "Продолжить" and a loaded slot show it from the
// start of the game, as it was; a save whose chances' side file is gone starts it at the resumed
// turn, as a game taken up without a history always did.
void PanelTest::ChancesComeBackWithTheGame() {
  Workdir work;
  std::vector<coach::ChancePoint> kept;
  {
    Recorder boxes;
    TMain main(Tunes(), nullptr, &boxes);
    SetUpGame(main, {Computer(), Person(QStringLiteral("Аня"))});
    if (QTest::currentTestFailed()) return;
    WhenThePersonWaits(main, [&] {
      kept = PanelOf(main)->ChanceHistory();
      ClickNamed(main, "Saveg");
      QTest::keyClick(&main, Qt::Key_Q, Qt::ControlModifier);  // leaves at once, the game kept
    });
    ClickNamed(main, "All");
  }
  const auto turns = [](const std::vector<coach::ChancePoint>& history) {
    QList<int> out;
    for (const coach::ChancePoint& p : history) out << p.Turn;
    return out;
  };
  // Аня's first turn: the start and the computer's move.
  QCOMPARE(turns(kept), (QList<int>{0, 1}));
  QVERIFY(QFileInfo::exists(QStringLiteral("Save1.tvc")));
  QVERIFY(QFileInfo::exists(QStringLiteral("Autosave.tvc")));
  QCOMPARE(QFileInfo(QStringLiteral("Save1.tvk")).size(), qint64{1716});

  struct Case {
    const char* what;
    bool goOn;            // "Продолжить" rather than a slot
    const char* removed;  // a side file taken away first
    bool whole;           // the history from the start, as it was
  };
  const std::vector<Case> cases = {
      {"Продолжить", true, nullptr, true},
      {"a loaded slot", false, nullptr, true},
      {"a slot without its chances' file", false, "Save1.tvc", false},
      {"Продолжить without its chances' file", true, "Autosave.tvc", false},
  };
  for (const Case& c : cases) {
    if (c.removed != nullptr) QVERIFY(QFile::remove(QString::fromLatin1(c.removed)));
    Recorder boxes;
    TMain main(Tunes(), nullptr, &boxes);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    ClickNamed(main, "Logo");
    std::vector<coach::ChancePoint> seen;
    WhenThePersonWaits(main, [&] {
      seen = PanelOf(main)->ChanceHistory();
      QTest::keyClick(&main, Qt::Key_Q, Qt::ControlModifier);  // kept again for the next case
    });
    if (c.goOn) {
      ClickNamed(main, "Continue");
    } else {
      ClickNamed(main, "Saved");
      auto* choices = Find<RadioGroup>(main, "SlotGroup");
      QVERIFY(choices != nullptr);
      Choose(choices->Item(0));
      ClickNamed(main, "Load");
    }
    if (c.whole) {
      QCOMPARE(turns(seen), turns(kept));
      for (std::size_t i = 0; i < seen.size(); ++i) QCOMPARE(seen[i].Chance, kept[i].Chance);
    } else {
      QCOMPARE(turns(seen), (QList<int>{1}));
    }
    QVERIFY2(boxes.shown.empty(), c.what);
  }
}

// The hint stays up while the game is at the decision it answers, in short lines, and goes once
// the decision is made; while it is up the chance it gives is the player's in the standings.
void PanelTest::HintGoesOnceItsDecisionIsMade() {
  GameState game;
  for (const char* name : {"Аня", "Боря"}) game.Players.push_back(NewPerson(ToCp1251(name)));
  ComputeBoard(game.Board);
  game.MovesMade = 1;
  game.MovesLimit = static_cast<uint8_t>(TurnsPerPlayer * game.PlayerCount());
  game.State = TurnState::sell;
  const GameState asked = game;
  const coach::Advice advice = coach::Hint(asked);
  QWidget play;
  ExchangePanel panel(game, &play);
  struct Case {
    const char* what;
    std::function<void(GameState&)> change;
    bool stays;
  };
  const std::vector<Case> cases = {
      {"nothing done", [](GameState&) {}, true},
      {"the pager's next question of the same pass", [](GameState& s) { s.State = TurnState::buy; }, true},
      {"a purchase", [](GameState& s) {
         s.Players[0].Money -= 2 * Price(s, 3);
         s.Players[0].Shares[3] += 2;
       }, false},
      {"the roll", [](GameState& s) {
         s.State = TurnState::ch;
         s.FreeStep = 2;
       }, false},
      {"the turn over", [](GameState& s) { s.State = TurnState::all; }, false},
  };
  for (const Case& c : cases) {
    game = asked;
    panel.ShowHint(advice, asked);
    c.change(game);
    const QString text = panel.HintText();
    if (!c.stays) {
      QVERIFY2(text.isEmpty(), c.what);
      continue;
    }
    const QStringList lines = text.split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), advice.AlternativeChance >= 0 ? 3 : 2);
    QCOMPARE(lines[0], QStringLiteral("Компьютер+: ") + FromGame(advice.Text));
    QVERIFY2(lines[1].startsWith(QStringLiteral("Шанс на победу после этого: ")), qPrintable(lines[1]));
    const QString best = lines[1].mid(lines[1].indexOf(QLatin1Char(':')) + 2);
    if (lines.size() == 3) {
      QVERIFY2(lines[2].startsWith(QStringLiteral("Лучшее другое — ")), qPrintable(lines[2]));
      // Two ways as good as each other within the futures' error are said to be; two that are
      // not read differently.
      if (advice.AlternativeDiffers) {
        QVERIFY2(!lines[2].endsWith(QLatin1Char(' ') + best), qPrintable(text));
      } else {
        QVERIFY2(lines[2].endsWith(QStringLiteral(": тот же шанс")), qPrintable(text));
      }
    }
  }
}

void PanelTest::KeysHeldSinceAnotherWindowDoNotAct() {
  Workdir work;
  Recorder boxes;
  TMain main(Tunes(), nullptr, &boxes);
  SetUpGame(main, {Person(QStringLiteral("Аня")), Computer()});
  if (QTest::currentTestFailed()) return;
  WhenThePersonWaits(main, [&] {
    // Enter went down in another window (a box it closed) and repeats here: nothing happens.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), /*autorep=*/true);
    QCoreApplication::sendEvent(&main, &repeat);
    QCOMPARE(Pager(main), QStringLiteral("Продаёшь?"));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(&main, &release);
    // A press of its own acts, and so do its repeats.
    QTest::keyPress(&main, Qt::Key_Return);
    QCOMPARE(Pager(main), QStringLiteral("Какой фирмы?"));
    QKeyEvent digit(QEvent::KeyPress, Qt::Key_3, Qt::NoModifier, QStringLiteral("3"), true);
    QCoreApplication::sendEvent(&main, &digit);
    QCOMPARE(Pager(main), QStringLiteral("Какой фирмы?"));  // 3 was never pressed here
    QKeyEvent again(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
    QCoreApplication::sendEvent(&main, &again);  // Enter is held since its own press: "Да" again
    QCOMPARE(Pager(main), QStringLiteral("Какой фирмы?"));  // "Да" with no firm does nothing
    // The window loses the keyboard: what it saw pressed is forgotten.
    QEvent deactivate(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(&main, &deactivate);
    QEvent change(QEvent::ActivationChange);
    QCoreApplication::sendEvent(&main, &change);
  });
  ClickNamed(main, "All");
}

void PanelTest::EscapeClosesTheHelpWhichKeepsClearOfExit() {
  Workdir work;
  Recorder boxes;
  TMain main(Tunes(), nullptr, &boxes);
  SetUpGame(main, {Person(QStringLiteral("Аня")), Computer()});
  if (QTest::currentTestFailed()) return;
  WhenThePersonWaits(main, [&] {
    ClickNamed(main, "QXlogo");
    QVERIFY(main.Help != nullptr && main.Help->isVisible());
    QVERIFY(main.Help->geometry().left() >= HelpWindow::KeepClear);
    QVERIFY(!main.Help->geometry().intersects(Button(main, "Ext")->geometry().translated(main.pos())));
    QTest::keyClick(main.Help->Browser(), Qt::Key_Escape);
    QVERIFY(!main.Help->isVisible());
  });
  ClickNamed(main, "All");
}

void PanelTest::EnterInTheNameFieldPressesTheButton() {
  Workdir work;
  Recorder boxes;
  TMain main(Tunes(), nullptr, &boxes);
  ToSetup(main);
  EnterCount(main, QStringLiteral("3"));
  auto* kinds = Find<RadioGroup>(main, "PlT");
  Choose(kinds->Item(0));
  auto* name = Find<QLineEdit>(main, "NameEdit");
  TypeText(name, QStringLiteral("Вася"));
  QTest::keyClick(name, Qt::Key_Return);
  QCOMPARE(FromGame(main.Session().Game.Players[0].Name), QStringLiteral("Вася"));
  QCOMPARE(Find<QLabel>(main, "PlayerLabel")->text(), QStringLiteral("Игрок :2"));
  QVERIFY(!name->isVisible());
  // With "ВСЁ!" disabled (no kind chosen) Enter does nothing.
  QTest::keyClick(name, Qt::Key_Return);
  QCOMPARE(Find<QLabel>(main, "PlayerLabel")->text(), QStringLiteral("Игрок :2"));
}

void PanelTest::EveryPagerTextFits() {
  Workdir work;
  Recorder boxes;
  TMain main(Tunes(), nullptr, &boxes);
  SetUpGame(main, {Person(QStringLiteral("Аня")), Computer()});
  if (QTest::currentTestFailed()) return;
  WhenThePersonWaits(main, [&] {
    auto* pager = Find<QLineEdit>(main, "PagerEdit");
    QCOMPARE(pager->geometry(), QRect(32, 64, 145, 17));
    const QFontMetrics metrics(pager->font());
    const int room = PagerRoom(*pager);
    QVERIFY(room >= 140);
    for (const QString& text : PagerTexts()) {
      QVERIFY2(metrics.horizontalAdvance(text) <= room,
               qPrintable(QStringLiteral("%1: %2 > %3").arg(text).arg(metrics.horizontalAdvance(text)).arg(room)));
    }
    QVERIFY(PagerTexts().contains(QStringLiteral("Чей курс изменить?")));
    // Still close to the 13-point face: narrowed, not shrunk to nothing.
    QVERIFY(metrics.height() >= 14);
  });
  ClickNamed(main, "All");
}

namespace {

// The panel as it stands in its window's backing store, which holds what its paints drew there
// (an image on the offscreen platform); a null image where it is none.
QImage OnScreen(QWidget* panel) {
  // What the panel asked to have painted is painted now, as the next update of its window would.
  QEvent request(QEvent::UpdateRequest);
  QCoreApplication::sendEvent(panel->window(), &request);
  QBackingStore* store = panel->backingStore();
  QPaintDevice* device = store != nullptr ? store->paintDevice() : nullptr;
  if (device == nullptr || device->devType() != QInternal::Image) return {};
  const QPoint at = panel->mapTo(panel->window(), QPoint(0, 0));
  const qreal ratio = device->devicePixelRatioF();
  return static_cast<QImage*>(device)->copy(QRectF(QPointF(at) * ratio, QSizeF(panel->size()) * ratio).toAlignedRect());
}

// As the system uncovering a part of the panel: what stood there is gone (here painted over in
// magenta in the backing store), and the panel paints that part alone.
void Uncover(QWidget* panel, const QRect& part) {
  QPaintDevice* device = panel->backingStore()->paintDevice();
  if (device->devType() != QInternal::Image) return;
  QPainter(static_cast<QImage*>(device)).fillRect(part.translated(panel->mapTo(panel->window(), QPoint(0, 0))), Qt::magenta);
  panel->repaint(part);
}

}  // namespace

void PanelTest::ComputersTurnsLeaveThePanelAsAWholePaint_data() {
  QTest::addColumn<int>("computers");
  QTest::addColumn<QSize>("window");
  QTest::addColumn<bool>("chances");
  QTest::newRow("2 computers, short moves leaving the log room") << 2 << QSize(1280, 605) << true;
  QTest::newRow("3 computers in a 468 px band") << 3 << QSize(1280, 605) << true;
  QTest::newRow("5 computers in a narrow band, no chances") << 5 << QSize(1150, 605) << false;
  QTest::newRow("8 computers on a taller screen") << 8 << QSize(1280, 768) << true;
}

void PanelTest::ComputersTurnsLeaveThePanelAsAWholePaint() {
  // The panel paints again only the sheets whose figures changed, and the system's paints only
  // what they uncover: at every turn's change, after a part crossing several sheets was
  // uncovered and after the status line changed, what stands on the screen must be the panel
  // painted whole; the chances are turned off and on again on the way.
  // The panel's pixels are read from its window's backing store between paints: one picture on
  // the offscreen platform, but buffers taken in turns on a compositor's (Wayland's), where the
  // one at hand between two paints need not hold the last of them.
  if (QGuiApplication::platformName() != QStringLiteral("offscreen")) QSKIP("reads the backing store between paints");
  QFETCH(int, computers);
  QFETCH(QSize, window);
  QFETCH(bool, chances);
  Workdir work;
  Recorder boxes;
  FixedClock clock(50'000'000);
  TMain main(Tunes(), &clock, &boxes);
  SetUpGame(main, std::vector<Seat>(static_cast<std::size_t>(computers), Computer()));
  if (QTest::currentTestFailed()) return;
  ExchangePanel* panel = nullptr;
  int checked = 0;
  QStringList stale;
  const auto compare = [&](const QString& when) {
    const QImage shown = OnScreen(panel);
    QVERIFY(!shown.isNull());
    // The whole panel painted again on the same screen: the chart's lines, which the panel
    // draws a piece a move, are the same there.
    panel->repaint();
    const QImage whole = OnScreen(panel);
    // The move log's older lines are copied from its last paint on the screen, and the whole
    // paint would copy them too: there the reference is the log drawn into a picture, where
    // every glyph is set afresh.
    const QRect log = panel->findChild<QWidget*>(QStringLiteral("PanelLog"))->geometry();
    const qreal ratio = panel->devicePixelRatioF();
    QImage picture(shown.size(), shown.format());
    picture.setDevicePixelRatio(ratio);
    panel->render(&picture, log.topLeft(), QRegion(log), QWidget::DrawWindowBackground);
    const QRect inPixels = QRectF(QPointF(log.topLeft()) * ratio, QSizeF(log.size()) * ratio).toAlignedRect();
    const QImage drawn = picture.copy(inPixels);
    ++checked;
    // At a fractional ratio the log in the picture lies at another fraction of a pixel (and no
    // log is kept there): only the whole paint is compared.
    const bool logComparable = ratio == qRound(ratio);
    if (shown != whole || (logComparable && shown.copy(inPixels) != drawn)) stale << when;
  };
  boxes.onShow = [&](const Box& box) {
    if (box.text != TurnChangeText) return;
    if (panel == nullptr) {
      main.setGeometry(QRect(QPoint(0, 0), window));
      // The window system learns the size only with the events; until then nothing is painted.
      QCoreApplication::processEvents();
      panel = PanelOf(main);
      QVERIFY(panel->Docked() && panel->isVisible());
      panel->SetChancesShown(chances);
    }
    const int move = main.Session().Game.MovesMade;
    compare(QStringLiteral("move %1").arg(move));
    // Parts crossing several sheets uncovered, a status line, the chances off and back on. The
    // parts' edges cross texts and the backdrop: where one cuts through the chart's smoothed
    // lines, Qt's rasterizer may shade a pixel along it a little differently from a whole paint.
    const int h = panel->height();
    if (move % 5 == 1) {
      const int from = panel->findChild<QWidget*>(QStringLiteral("PanelTable"))->geometry().top() + 30;
      const int to = panel->findChild<QWidget*>(QStringLiteral("PanelLog"))->geometry().top() + 30;
      Uncover(panel, QRect(0, from, panel->width(), to - from));
      compare(QStringLiteral("the standings, the firms and the chart uncovered at move %1").arg(move));
    }
    if (move % 7 == 3) {
      Uncover(panel, QRect(100, h - 130, panel->width() / 2, 120));
      compare(QStringLiteral("the log and the status uncovered at move %1").arg(move));
    }
    if (move % 11 == 4) {
      // The status line alone changes: seen at once.
      panel->SetStatus(QStringLiteral("Проверка: ход %1").arg(move));
      compare(QStringLiteral("the status at move %1").arg(move));
    }
    if (move == 12) panel->SetChancesShown(!chances);
    if (move == 20) panel->SetChancesShown(chances);
  };
  ClickNamed(main, "All");
  boxes.onShow = nullptr;
  QVERIFY(panel != nullptr && panel->Final());
  compare(QStringLiteral("the final table"));
  QVERIFY(checked > boxes.Count(TurnChangeText) + 1);
  QVERIFY(checked > 25 * computers / 2);
  QVERIFY2(stale.isEmpty(), qPrintable(stale.join(QStringLiteral(", "))));
}

}  // namespace torvik::guitest
