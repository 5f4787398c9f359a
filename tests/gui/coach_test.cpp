// The coach in the window: each player's chance in the panel, the hint on H and its note in the
// move log, the review after the game, and their settings.
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QTimer>

#include "coach_support.h"
#include "gui_support.h"
#include "gui_tests.h"
#include "panel/exchange_panel.h"
#include "dialogs/settings.h"
#include "window/setup_screen.h"
#include "language/game_text.h"
#include "turns/game_end.h"
#include "turns/overview.h"

namespace torvik::guitest {

void CoachTest::ChancesFollowTheSetting_data() {
  QTest::addColumn<bool>("shown");
  QTest::newRow("shown") << true;
  QTest::newRow("hidden") << false;
}

void CoachTest::ChancesFollowTheSetting() {
  QFETCH(bool, shown);
  CoachSettings(shown, true);
  Workdir work;
  Recorder boxes;
  FixedClock clock(3'000'000);
  TMain main(Tunes(), &clock, &boxes);
  SetUpGame(main, {Person(QStringLiteral("Аня")), Computer(), Computer()});
  if (QTest::currentTestFailed()) return;
  int waits = 0;
  QString compact;
  QImage standings;
  std::vector<coach::ChancePoint> history;
  QTimer* driver = new QTimer(&main);
  connect(driver, &QTimer::timeout, &main, [&] {
    const GameState& game = main.Session().Game;
    if (game.State != TurnState::sell || !main.Session().Playing()) return;
    if (++waits == 1) {
      main.setGeometry(0, 0, 1280, 605);
      PlainTurn(main);
      return;
    }
    // Move 4, Аня again: the chances after the start and after each of the three moves.
    history = PanelOf(main)->ChanceHistory();
    Shot(&main, shown ? QStringLiteral("panel-chances") : QStringLiteral("panel-chances-hidden"));
    standings = PanelOf(main)->grab(QRect(0, 50, PanelOf(main)->width(), 100)).toImage();
    if (shown) {
      // The narrowest band that holds the panel.
      main.setGeometry(0, 0, 812 + ExchangePanel::MinimumWidth, 605);
      Shot(&main, QStringLiteral("panel-chances-narrowest"));
    }
    main.setGeometry(0, 0, 1000, 605);  // the compact view in a narrow band
    compact = PanelOf(main)->Compact() != nullptr ? static_cast<QLabel*>(PanelOf(main)->Compact())->text() : QString();
    ClickNamed(main, "Ext");
  });
  driver->start(20);
  ClickNamed(main, "All");
  QCOMPARE(waits, 2);
  // Worked out whatever the setting, so that turning it on mid-game shows the whole history.
  QCOMPARE(int(history.size()), 4);
  for (int i = 0; i < 4; ++i) {
    QCOMPARE(history[std::size_t(i)].Turn, i);
    QCOMPARE(int(history[std::size_t(i)].Chance.size()), 3);
    double total = 0;
    for (double c : history[std::size_t(i)].Chance) total += c;
    QVERIFY(std::abs(total - 1) < 1e-9);
  }
  QCOMPARE(PanelOf(main)->ChancesShown(), shown);
  // The compact view gives every player's chance in whole per cent, or none.
  static const QRegularExpression percent(QStringLiteral(" · \\d{1,3}%"));
  QCOMPARE(int(compact.count(percent)), shown ? 3 : 0);
  QVERIFY(!standings.isNull());
  // The "шанс" column draws a bar in each seat's colour in the standings.
  int red = 0;
  for (int y = 0; y < standings.height(); ++y)
    for (int x = standings.width() - 80; x < standings.width(); ++x) red += standings.pixelColor(x, y) == QColor(200, 30, 30);
  QCOMPARE(red > 0, shown);
}

void CoachTest::HintGivesWordsAndChangesNothing_data() {
  QTest::addColumn<bool>("allowed");
  QTest::newRow("hints allowed") << true;
  QTest::newRow("hints off") << false;
}

void CoachTest::HintGivesWordsAndChangesNothing() {
  QFETCH(bool, allowed);
  // The same game twice with the same dice: once without a hint, once asking at every decision.
  std::vector<std::vector<TPlayer>> players;
  std::vector<TBoard> boards;
  QStringList hints;
  QStringList firstLines;
  for (const bool ask : {false, true}) {
    CoachSettings(true, allowed);
    Workdir work;
    Recorder boxes;
    FixedClock clock(7'000'000);
    TMain main(Tunes(), &clock, &boxes);
    SetUpGame(main, {Person(QStringLiteral("Аня")), Computer()});
    if (QTest::currentTestFailed()) return;
    // During the computer's turn change nobody decides: H does nothing.
    boxes.onShow = [&](const Box& box) {
      if (box.text != TurnChangeText || main.Session().Game.CurrentPlayer != 1) return;
      const uint8_t notes = main.Session().Game.History.Moves.back().Notes;
      QTest::keyClick(&main, Qt::Key_H);
      QCOMPARE(main.Session().Game.History.Moves.back().Notes, notes);
      QCOMPARE(PanelOf(main)->HintText(), QString());
    };
    int waits = 0;
    bool driving = false;
    QTimer* driver = new QTimer(&main);
    connect(driver, &QTimer::timeout, &main, [&] {
      const GameState& game = main.Session().Game;
      // The waits for the hint let the timer in again; the turn is played once.
      if (driving || game.State != TurnState::sell || !main.Session().Playing()) return;
      const QScopedValueRollback<bool> busy(driving, true);
      if (++waits > 1) {
        players.push_back(game.Players);
        boards.push_back(game.Board);
        firstLines << PanelOf(main)->LogLines().value(0);
        ClickNamed(main, "Ext");
        return;
      }
      // A failed check returns early: the game is left rather than waiting for ever.
      const auto leaveOnFailure = qScopeGuard([&] {
        if (main.Session().Game.State != TurnState::all && main.isVisible()) ClickNamed(main, "Ext");
      });
      main.setGeometry(0, 0, 1280, 605);
      QAbstractButton* button = Button(main, "HintButton");
      QVERIFY(button != nullptr);
      QCOMPARE(button->isVisible(), allowed);
      QCOMPARE(button->isEnabled(), allowed);
      // The hint is worked out off the window's thread: the window answers at once, the words come
      // when it is done.
      const auto await = [&] {
        if (allowed) QTRY_VERIFY_WITH_TIMEOUT(!main.Play()->HintPending(), 20000);
      };
      const auto hint = [&] {
        if (!ask) return;
        QTest::keyClick(&main, Qt::Key_H);
        QCOMPARE(main.Play()->HintPending(), allowed);
        await();
        hints << PanelOf(main)->HintText();
      };
      hint();
      if (ask && allowed) Shot(&main, QStringLiteral("hint-before-roll"));
      ClickNamed(main, "No");
      if (ask) {
        if (allowed) Click(button);  // the button asks the same
        await();
        hints << PanelOf(main)->HintText();
      }
      ClickNamed(main, "No");  // the roll
      hint();
      if (ask && allowed) Shot(&main, QStringLiteral("hint-free-move"));
      Type(main, QStringLiteral("2"));
      ClickNamed(main, "Yes");
      hint();
      if (ask && allowed) Shot(&main, QStringLiteral("hint-after-roll"));
      ClickNamed(main, "No");
      ClickNamed(main, "No");
      QVERIFY(!button->isEnabled());  // the turn is over
    });
    driver->start(20);
    ClickNamed(main, "All");
    if (QTest::currentTestFailed()) return;
  }
  QCOMPARE(int(players.size()), 2);
  QCOMPARE(players[1], players[0]);
  QCOMPARE(boards[1], boards[0]);
  const QString plain = firstLines[0];
  QVERIFY2(!plain.contains(QStringLiteral("подсказка")), qPrintable(plain));
  if (!allowed) {
    QCOMPARE(firstLines[1], plain);
    for (const QString& text : hints) QCOMPARE(text, QString());
    return;
  }
  QCOMPARE(firstLines[1], plain + QStringLiteral("; подсказка"));
  // Before the roll, after "Нет" to the sale (still before the roll, asked by the button), at the
  // free move, and after it.
  QCOMPARE(hints.size(), 4);
  // Short lines: what to do, the chance after it, the best other way and its chance (or that it
  // is the same), the chances in whole points unless two different ones would read alike.
  const QString chance = QStringLiteral("\\d{1,3}(,\\d{1,2})?%");
  static const QRegularExpression trades(
      QStringLiteral("^Компьютер\\+: (Не продавай и не покупай|(Продай|Купи) \\d+ акци(ю|и|й) фирмы [1-8].*)\n"
                     "Шанс на победу после этого: %1(\nЛучшее другое — .+: (%1|тот же шанс))?$")
          .arg(chance));
  static const QRegularExpression free(
      QStringLiteral("^Компьютер\\+: Двигай фирму [1-8] (вверх|вниз)\nШанс на победу после этого: %1\n"
                     "Лучшее другое — Двигай фирму [1-8] (вверх|вниз): (%1|тот же шанс)$")
          .arg(chance));
  for (int i : {0, 1, 3}) QVERIFY2(trades.match(hints[i]).hasMatch(), qPrintable(hints[i]));
  QVERIFY2(free.match(hints[2]).hasMatch(), qPrintable(hints[2]));
}

void CoachTest::AHintForAnEarlierDecisionIsDropped() {
  CoachSettings(true, true);
  Workdir work;
  Recorder boxes;
  FixedClock clock(7'000'000);
  TMain main(Tunes(), &clock, &boxes);
  SetUpGame(main, {Person(QStringLiteral("Аня")), Computer()});
  if (QTest::currentTestFailed()) return;
  QString firstLine;
  QString freeHint;
  bool driving = false;
  QTimer* driver = new QTimer(&main);
  connect(driver, &QTimer::timeout, &main, [&] {
    const GameState& game = main.Session().Game;
    if (driving || game.State != TurnState::sell || !main.Session().Playing() || game.CurrentPlayer != 0) return;
    const QScopedValueRollback<bool> busy(driving, true);
    if (game.MovesMade > 1) {
      firstLine = PanelOf(main)->LogLines().value(0);
      ClickNamed(main, "Ext");
      return;
    }
    const auto leaveOnFailure = qScopeGuard([&] {
      if (main.Session().Game.State != TurnState::all && main.isVisible()) ClickNamed(main, "Ext");
    });
    // Asked before the roll, and played on past the roll before the answer can come: the window
    // never waited for it, and it is neither shown nor noted.
    QTest::keyClick(&main, Qt::Key_H);
    QVERIFY(main.Play()->HintPending());
    ClickNamed(main, "No");
    ClickNamed(main, "No");  // the roll
    QCOMPARE(coach::DecisionOf(main.Session().Game), coach::Decision::FreeMove);
    QTRY_VERIFY_WITH_TIMEOUT(!main.Play()->HintPending(), 20000);
    QCOMPARE(PanelOf(main)->HintText(), QString());
    QCOMPARE(main.Session().Game.Journal.Notes, uint8_t{0});
    // Asked again at the free move, it answers the free move.
    QTest::keyClick(&main, Qt::Key_H);
    QTRY_VERIFY_WITH_TIMEOUT(!main.Play()->HintPending(), 20000);
    freeHint = PanelOf(main)->HintText();
    QCOMPARE(main.Session().Game.Journal.Notes, uint8_t{NoteHint});
    Type(main, QStringLiteral("2"));
    ClickNamed(main, "Yes");
    ClickNamed(main, "No");
    ClickNamed(main, "No");
  });
  driver->start(20);
  ClickNamed(main, "All");
  QVERIFY2(freeHint.startsWith(QStringLiteral("Компьютер+: Двигай фирму ")), qPrintable(freeHint));
  QVERIFY2(firstLine.endsWith(QStringLiteral("; подсказка")), qPrintable(firstLine));
  QCOMPARE(firstLine.count(QStringLiteral("подсказка")), 1);
}

void CoachTest::AHintStaysNotedAfterSavingAndLoading() {
  CoachSettings(true, true);
  Workdir work;
  QString askedLine;
  {
    Recorder boxes;
    TMain main(Tunes(), nullptr, &boxes);
    SetUpGame(main, {Person(QStringLiteral("Аня")), Computer()});
    if (QTest::currentTestFailed()) return;
    bool driving = false;
    QTimer* driver = new QTimer(&main);
    connect(driver, &QTimer::timeout, &main, [&] {
      const GameState& game = main.Session().Game;
      if (driving || game.State != TurnState::sell || !main.Session().Playing() || game.CurrentPlayer != 0) return;
      const QScopedValueRollback<bool> busy(driving, true);
      if (game.MovesMade > 1) {
        // Аня's next turn: her first move is in the log; the game is saved and left.
        askedLine = PanelOf(main)->LogLines().value(0);
        ClickNamed(main, "Saveg");
        ClickNamed(main, "Ext");
        return;
      }
      const auto leaveOnFailure = qScopeGuard([&] {
        if (main.Session().Game.State != TurnState::all && main.isVisible()) ClickNamed(main, "Ext");
      });
      QTest::keyClick(&main, Qt::Key_H);
      QTRY_VERIFY_WITH_TIMEOUT(!main.Play()->HintPending(), 20000);
      QVERIFY(!PanelOf(main)->HintText().isEmpty());
      PlainTurn(main);
    });
    driver->start(20);
    ClickNamed(main, "All");
  }
  QVERIFY2(askedLine.endsWith(QStringLiteral("подсказка")), qPrintable(askedLine));

  // A new window loads the game: the turn still says that a hint was asked in it.
  Recorder boxes;
  TMain main(Tunes(), nullptr, &boxes);
  main.show();
  QVERIFY(QTest::qWaitForWindowExposed(&main));
  ClickNamed(main, "Logo");
  ClickNamed(main, "Saved");
  auto* saveList = Find<RadioGroup>(main, "SlotGroup");
  QVERIFY(saveList != nullptr);
  QString loadedLine;
  uint8_t notes = 0;
  QTimer::singleShot(0, &main, [&] {
    notes = main.Session().Game.History.Moves.empty() ? 0 : main.Session().Game.History.Moves[0].Notes;
    loadedLine = PanelOf(main)->LogLines().value(0);
    ClickNamed(main, "Ext");
  });
  Choose(saveList->Item(0));
  ClickNamed(main, "Load");
  QCOMPARE(notes, uint8_t{NoteHint});
  QCOMPARE(loadedLine, askedLine);
}

void CoachTest::ReviewAtTheEnd_data() {
  QTest::addColumn<bool>("shown");
  QTest::newRow("chances shown") << true;
  QTest::newRow("chances hidden") << false;
}

void CoachTest::ReviewAtTheEnd() {
  QFETCH(bool, shown);
  CoachSettings(shown, true);
  Workdir work;
  Recorder boxes;
  FixedClock clock(50'000'000);
  TMain main(Tunes(), &clock, &boxes);
  SetUpGame(main, {Computer(), Computer(), Computer()});
  if (QTest::currentTestFailed()) return;
  main.setGeometry(0, 0, 1280, 605);
  ClickNamed(main, "All");
  ExchangePanel* panel = PanelOf(main);
  QVERIFY(panel->Final());
  Shot(&main, shown ? QStringLiteral("end-review") : QStringLiteral("end-without-review"));
  const GameState& game = main.Session().Game;
  const std::vector<coach::ChancePoint>& history = panel->ChanceHistory();
  // The start and every move; the last is the game's own valuation, certain.
  QCOMPARE(int(history.size()), 3 * TurnsPerPlayer + 1);
  QCOMPARE(history.back().Turn, 3 * TurnsPerPlayer);
  const int winner = Winner(game);
  for (int k = 0; k < 3; ++k) QCOMPARE(history.back().Chance[std::size_t(k)], k == winner ? 1.0 : 0.0);

  const QStringList review = panel->ReviewLines();
  QCOMPARE(review.size(), 3);
  static const QRegularExpression line(
      QStringLiteral("^(исход ясен с начала|исход ясен с хода (\\d+)) · (ни один свой ход не стоил шанса|дороже всего "
                     "стоил ход (\\d+): −(\\d+)%)$"));
  const auto chance = [&](std::size_t i, int k) { return history[i].Chance[std::size_t(k)]; };
  for (int k = 0; k < 3; ++k) {
    const QRegularExpressionMatch m = line.match(review[k]);
    QVERIFY2(m.hasMatch(), qPrintable(review[k]));
    // From the turn named on, the chance stays within ten points of its end, and not before it.
    const int decided = m.captured(2).isEmpty() ? 0 : m.captured(2).toInt();
    QVERIFY(decided >= 0 && decided <= 3 * TurnsPerPlayer);
    const double end = chance(history.size() - 1, k);
    for (std::size_t i = std::size_t(decided); i < history.size(); ++i) QVERIFY(std::abs(chance(i, k) - end) <= 0.1);
    if (decided > 0) QVERIFY(std::abs(chance(std::size_t(decided) - 1, k) - end) > 0.1);
    if (m.captured(4).isEmpty()) continue;
    // The costliest move is the player's own, and it cost what the history says.
    const int turn = m.captured(4).toInt();
    QCOMPARE((turn - 1) % 3, k);
    QCOMPARE(m.captured(5).toInt(), qRound((chance(std::size_t(turn) - 1, k) - chance(std::size_t(turn), k)) * 100));
  }
  // The final table grows by a line a player for the review only when the chances are shown.
  const QImage drawn = panel->grab().toImage();
  int gold = 0;
  for (int y = 0; y < drawn.height(); ++y) gold += drawn.pixelColor(14, y) == QColor(255, 214, 90) ? 1 : 0;
  QCOMPARE(gold, shown ? 28 : 15);  // the winner's highlighted row
}

}  // namespace torvik::guitest
