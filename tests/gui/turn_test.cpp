// A person's turn on the play screen: the dialogue's buttons, the keypad, the keyboard, the
// refusals, the exit and help buttons. The turn waits in a nested event loop, so every script
// runs from a timer that fires inside that wait, and ends by leaving the game.
#include <QFile>
#include <QScreen>
#include <QTextBrowser>
#include <QTimer>

#include "gui_support.h"
#include "gui_tests.h"
#include "dialogs/help_window.h"

namespace torvik::guitest {
namespace {

// Runs `script` once the game waits for the person, then presses "Выход" whatever happened.
void DuringTheFirstWait(TMain& main, const std::function<void()>& script) {
  QTimer::singleShot(0, &main, [&main, script] {
    script();
    if (main.isVisible()) ClickNamed(main, "Ext");
  });
}

// What the dialogue shows: the pager, the enabled digits, and the enabled answer buttons.
struct Screen {
  QString pager;
  QString digits;
  bool yes;
  bool no;
};

void ExpectScreen(TMain& main, const Screen& expected) {
  QCOMPARE(Pager(main), expected.pager);
  QCOMPARE(EnabledDigits(main), expected.digits);
  QCOMPARE(Button(main, "Yes")->isEnabled(), expected.yes);
  QCOMPARE(Button(main, "No")->isEnabled(), expected.no);
  QVERIFY(Button(main, "Rb")->isEnabled());
}

const QString NoDigits = QStringLiteral("..........");
const QString FirmDigits = QStringLiteral("12345678..");
const QString AllDigits = QStringLiteral("1234567890");

// Dark ink in a part of the canvas (the roll lines are black on red fields of the notes).
int InkPixels(const QImage& image, const QRect& area) {
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) n += qGray(image.pixel(x, y)) < 60 ? 1 : 0;
  return n;
}

void PlayTheFirstTurn(TMain& main) {
  TPlayer& anya = main.Session().Game.Players[0];
  QCOMPARE(main.windowTitle(), QStringLiteral("Play"));
  // The play window: no frame, on top, 605 high across the top of the work area.
  const QRect area = main.screen()->availableGeometry();
  QCOMPARE(main.geometry(), QRect(area.left(), area.top(), area.width(), 605));
  QVERIFY(main.windowFlags().testFlag(Qt::FramelessWindowHint));
  QVERIFY(main.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  ExpectScreen(main, {QStringLiteral("Продаёшь?"), NoDigits, true, true});
  // Every firm's marker stands at its start level, red on the board.
  for (int f = 1; f <= FirmCount; ++f) {
    const QPoint at(main.Session().Game.Board.TrackX[f][10], main.Session().Game.Board.TrackY[f][10]);
    QVERIFY2(IsRed(main.Canvas().pixel(at + QPoint(2, 5))), qPrintable(QStringLiteral("firm %1").arg(f)));
  }
  QCOMPARE(InkPixels(main.Canvas(), QRect(480, 265, 30, 12)), 0);  // no roll yet
  QCOMPARE(InkPixels(main.Canvas(), QRect(478, 299, 30, 12)), 0);

  // A sale: one share of firm 3.
  ClickNamed(main, "Yes");
  ExpectScreen(main, {QStringLiteral("Какой фирмы?"), FirmDigits, true, false});
  Type(main, QStringLiteral("9"));  // disabled: nothing happens
  QCOMPARE(Pager(main), QStringLiteral("Какой фирмы?"));
  Type(main, QStringLiteral("3"));
  QCOMPARE(Pager(main), QStringLiteral("3"));
  ClickNamed(main, "Yes");
  ExpectScreen(main, {QStringLiteral("Сколько акций?"), AllDigits, true, false});
  Type(main, QStringLiteral("1"));
  ClickNamed(main, "Yes");
  ExpectScreen(main, {QStringLiteral("Ещё продашь?"), NoDigits, true, true});
  QCOMPARE(anya.Money, 5100);
  QCOMPARE(anya.Shares[3], 2);

  // A purchase that costs more than the cash asks again; one that costs all of it goes through.
  ClickNamed(main, "No");
  ExpectScreen(main, {QStringLiteral("Покупаешь?"), NoDigits, true, true});
  ClickNamed(main, "Yes");
  Type(main, QStringLiteral("3"));
  ClickNamed(main, "Yes");
  Type(main, QStringLiteral("52"));
  QCOMPARE(Pager(main), QStringLiteral("52"));
  ClickNamed(main, "Yes");
  ExpectScreen(main, {QStringLiteral("Сколько акций?"), AllDigits, true, false});
  QCOMPARE(anya.Money, 5100);
  Type(main, QStringLiteral("51"));
  ClickNamed(main, "Yes");
  ExpectScreen(main, {QStringLiteral("Ещё купишь?"), NoDigits, true, true});
  QCOMPARE(anya.Money, 0);
  QCOMPARE(anya.Shares[3], 53);

  // "Нет" makes the roll: the roll lines appear on their red fields.
  ClickNamed(main, "No");
  ExpectScreen(main, {QStringLiteral("Чей курс изменить?"), FirmDigits, true, false});
  QVERIFY(main.Session().Game.RollShown);
  QVERIFY(InkPixels(main.Canvas(), QRect(480, 265, 30, 12)) > 10);
  QVERIFY(InkPixels(main.Canvas(), QRect(478, 299, 30, 12)) > 10);
  QVERIFY(IsRed(main.Canvas().pixel(480, 265)));

  // The keyboard: "8" and Enter pick firm 8 for the free move.
  const int before = main.Session().Game.Board.RateLevel[8];
  const int step = main.Session().Game.FreeDown ? -main.Session().Game.FreeStep : main.Session().Game.FreeStep;
  QTest::keyClick(&main, Qt::Key_8);
  QCOMPARE(Pager(main), QStringLiteral("8"));
  QTest::keyClick(&main, Qt::Key_Return);
  QCOMPARE(int{main.Session().Game.Board.RateLevel[8]}, std::clamp(before + step, 1, MaxLevel));
  ExpectScreen(main, {QStringLiteral("Продаёшь?"), NoDigits, true, true});
  const QPoint marker(main.Session().Game.Board.TrackX[8][main.Session().Game.Board.RateLevel[8]],
                      main.Session().Game.Board.TrackY[8][main.Session().Game.Board.RateLevel[8]]);
  QVERIFY(IsRed(main.Canvas().pixel(marker + QPoint(2, 5))));

  // Escape answers "Нет"; a digit typed while the keys are off does nothing; Backspace is "#".
  QTest::keyClick(&main, Qt::Key_Escape);
  ExpectScreen(main, {QStringLiteral("Покупаешь?"), NoDigits, true, true});
  QTest::keyClick(&main, Qt::Key_5);
  QCOMPARE(Pager(main), QStringLiteral("Покупаешь?"));
  QTest::keyClick(&main, Qt::Key_Backspace);
  QCOMPARE(Pager(main), QString());
  ClickNamed(main, "No");
  ExpectScreen(main, {QString(), NoDigits, false, false});
}

}  // namespace

void TurnTest::PersonPlaysAWholeTurn() {
  Workdir work;
  Recorder boxes;
  FixedClock clock(12'345'678);
  TMain main(Tunes(), &clock, &boxes);
  SetUpGame(main, {Person(QStringLiteral("Аня")), Computer()});
  if (QTest::currentTestFailed()) return;

  int turnChanges = 0;
  boxes.onShow = [&](const Box& box) {
    if (box.text != TurnChangeText) return;
    // After the computer's turn the person waits again: leave the game there.
    if (++turnChanges == 2) QTimer::singleShot(0, &main, [&main] { ClickNamed(main, "Ext"); });
  };
  QTimer::singleShot(0, &main, [&main] {
    PlayTheFirstTurn(main);
    // A failed step leaves the turn open: leave the game rather than wait for ever.
    if (main.Session().Game.State != TurnState::all) ClickNamed(main, "Ext");
  });
  ClickNamed(main, "All");

  QCOMPARE(turnChanges, 2);
  const Box turnChange{Box::Kind::Information, QStringLiteral("Information"), TurnChangeText, QPoint(320, 50)};
  QCOMPARE(boxes.shown.size(), std::size_t{2});
  QCOMPARE(boxes.shown[0], turnChange);
  QCOMPARE(main.Session().Game.State, TurnState::endg);
  QCOMPARE(int{main.Session().Game.MovesMade}, 3);
  QVERIFY(!main.isVisible());
}

void TurnTest::RefusedTradesKeepTheQuestion_data() {
  QTest::addColumn<bool>("buying");
  QTest::addColumn<int>("held");
  QTest::addColumn<int>("money");
  QTest::addColumn<QString>("count");
  QTest::addColumn<QString>("box");
  QTest::addColumn<QString>("pagerAfter");
  QTest::newRow("over the cap") << true << 899'999 << 5000 << QStringLiteral("2")
                                << QStringLiteral("Нельзя иметь больше 900000\rакций одной фирмы") << QStringLiteral("2");
  QTest::newRow("far over the cap") << true << 3 << 5000 << QStringLiteral("2147483647")
                                    << QStringLiteral("Нельзя иметь больше 900000\rакций одной фирмы")
                                    << QStringLiteral("2147483647");
  QTest::newRow("not enough cash") << true << 3 << 5000 << QStringLiteral("51") << QString()
                                   << QStringLiteral("Сколько акций?");
  QTest::newRow("too much money") << false << 3 << 2'147'483'600 << QStringLiteral("1")
                                  << QStringLiteral("Куда Вам столько денег?\rУбьют ещё!") << QStringLiteral("1");
  QTest::newRow("more than held") << false << 3 << 5000 << QStringLiteral("4") << QString() << QStringLiteral("4");
}

void TurnTest::RefusedTradesKeepTheQuestion() {
  QFETCH(bool, buying);
  QFETCH(int, held);
  QFETCH(int, money);
  QFETCH(QString, count);
  QFETCH(QString, box);
  QFETCH(QString, pagerAfter);
  Workdir work;
  Recorder boxes;
  TMain main(Tunes(), nullptr, &boxes);
  SetUpGame(main, {Person(QStringLiteral("Аня")), Computer()});
  if (QTest::currentTestFailed()) return;

  DuringTheFirstWait(main, [&] {
    TPlayer& anya = main.Session().Game.Players[0];
    anya.Shares[3] = held;
    anya.Money = money;
    const TPlayer before = anya;
    if (buying) ClickNamed(main, "No");
    ClickNamed(main, "Yes");
    Type(main, QStringLiteral("3"));
    ClickNamed(main, "Yes");
    Type(main, count);
    ClickNamed(main, "Yes");

    if (box.isEmpty()) {
      QVERIFY(boxes.shown.empty());
    } else {
      QCOMPARE(boxes.shown.size(), std::size_t{1});
      QCOMPARE(boxes.shown[0], (Box{Box::Kind::Plain, QStringLiteral("Торвик"), box, std::nullopt}));
    }
    QCOMPARE(Pager(main), pagerAfter);
    QCOMPARE(main.Session().Game.State, buying ? TurnState::ehb : TurnState::ehs);
    QCOMPARE(EnabledDigits(main), AllDigits);
    QCOMPARE(anya, before);

    // Zero shares completes the begun trade without changing anything but the memo.
    ClickNamed(main, "Rb");
    Type(main, QStringLiteral("0"));
    ClickNamed(main, "Yes");
    QCOMPARE(Pager(main), buying ? QStringLiteral("Ещё купишь?") : QStringLiteral("Ещё продашь?"));
    QCOMPARE(anya.Money, before.Money);
    QCOMPARE(anya.Shares[3], before.Shares[3]);
  });
  ClickNamed(main, "All");
  QCOMPARE(main.Session().Game.State, TurnState::endg);
}

void TurnTest::ExitDuringATurnEndsAtOnce() {
  Workdir work;
  Recorder boxes;
  TMain main(Tunes(), nullptr, &boxes);
  SetUpGame(main, {Computer(), Person(QStringLiteral("Аня"))});
  if (QTest::currentTestFailed()) return;

  bool helpShown = false;
  QTimer::singleShot(0, &main, [&] {
    QCOMPARE(int{main.Session().Game.CurrentPlayer}, 1);
    // The help opens at context 1, above the play window.
    ClickNamed(main, "QXlogo");
    QVERIFY(main.Help != nullptr);
    helpShown = main.Help->isVisible();
    QCOMPARE(main.Help->windowTitle(), QStringLiteral("Торвик - подсказка"));
    QCOMPARE(main.Help->Browser()->source().fragment(), QStringLiteral("context1"));
    QVERIFY(main.Help->Browser()->toPlainText().contains(QStringLiteral("Торвик")));
    ClickNamed(main, "Ext");
  });
  ClickNamed(main, "All");

  QVERIFY(helpShown);
  QCOMPARE(main.Session().Game.State, TurnState::endg);
  // One box after the computer's turn, none after the person's: the game was left at once.
  QCOMPARE(boxes.shown.size(), std::size_t{1});
  QCOMPARE(boxes.Count(TurnChangeText), 1);
  QVERIFY(!main.isVisible());
  QVERIFY(!main.Help->isVisible());
  QVERIFY(!QFile::exists(QStringLiteral("Records.tvk")));
  QVERIFY(!QFile::exists(QStringLiteral("Save1.tvk")));
}

}  // namespace torvik::guitest
