// The joined window against a host written out message by message: when the host, started again,
// takes back the turn this window's person is deciding, the turn is played again at once from the
// host's table, without waiting for another key; a join that finds no game gives up soon and says
// why in the game's words.
#include <QElapsedTimer>
#include <QLabel>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>

#include "engines/engine_seat.h"
#include "engines/protocol.h"
#include "gui_support.h"
#include "gui_tests.h"
#include "dialogs/settings.h"
#include "model/rules.h"
#include "model/text.h"
#include "net/gate.h"
#include "window/play_screen.h"

namespace torvik::guitest {
namespace {

// The host's table: a strong computer at seat 0, the window's person at seat 1 and to move.
GameState HostTable(int mover, int move) {
  GameState g;
  g.Players = {NewStrongComputer(), NewPerson(ToCp1251("Аня"))};
  ComputeBoard(g.Board);
  g.MovesLimit = static_cast<uint8_t>(TurnsPerPlayer * 2);
  g.MovesMade = static_cast<uint8_t>(move);
  g.CurrentPlayer = static_cast<uint8_t>(mover);
  for (TPlayer& p : g.Players) {
    p.Money = 9000;
    p.Shares[3] = 101;
  }
  return g;
}

std::string Position(const GameState& g) {
  engines::TableView t = engines::ViewOf(g, engines::Phase::Before);
  t.roll = {};
  return engines::WritePosition(t);
}

// The game's opening at the table `g`.
std::vector<std::string> Opening(const GameState& g) {
  return {engines::WriteGame(2, 1, TurnsPerPlayer, 2000), engines::WriteLimits(),
          engines::WritePlayer(0, engines::Kind::Strong, "Компьютер+"), engines::WritePlayer(1, engines::Kind::Person, "Аня"),
          Position(g)};
}

const std::string FirstQuestion = engines::WriteAsk(engines::Question::Sell);

}  // namespace

void NetworkTest::AJoinedTurnTakenBackByTheHostIsPlayedAgainAtOnce() {
  const Settings before = LoadSettings();
  const auto restore = qScopeGuard([before] { SaveSettings(before); });
  Workdir work;
  Recorder boxes;
  TMain main(Tunes(), nullptr, &boxes);
  main.show();
  QVERIFY(QTest::qWaitForWindowExposed(&main));

  QWebSocketServer host(QStringLiteral("host"), QWebSocketServer::NonSecureMode);
  QVERIFY(host.listen(QHostAddress::LocalHost, 0));
  QWebSocket* seat = nullptr;
  std::vector<std::string> answers;
  // Joined during the computer's move 7, whose news this window missed; the person's move 8 then
  // begins at the host's table `start`.
  const GameState joinedAt = HostTable(0, 7);
  const GameState start = HostTable(1, 8);
  const auto send = [&](const std::vector<std::string>& lines) {
    for (const std::string& line : lines) seat->sendTextMessage(QString::fromStdString(line));
  };
  connect(&host, &QWebSocketServer::newConnection, &host, [&] {
    seat = host.nextPendingConnection();
    connect(seat, &QWebSocket::textMessageReceived, seat, [&](const QString& text) {
      if (text.startsWith(QStringLiteral("join "))) {
        seat->sendTextMessage(QString::fromStdString(net::WriteWelcome(1, net::NewToken())));
        send(Opening(joinedAt));
        send({Position(start), FirstQuestion});
      } else {
        answers.push_back(text.toStdString());
      }
    });
  });

  // The person sells 10 of firm 3; the host takes it, asks on, and is started again at the turn's
  // start (its autosave): it opens the game again and asks the turn's first question.
  int step = 0;
  int32_t soldHere = -1, afterRestart = -1;
  TurnState stateAfterRestart = TurnState::None;
  QString yourTurn;
  QElapsedTimer clock;
  clock.start();
  QTimer driver;
  driver.callOnTimeout([&] {
    const GameState& game = main.Session().Game;
    PlayScreen* play = main.Play();
    if (step == 0 && play != nullptr && game.CurrentPlayer == 1 && game.State == TurnState::sell) {
      yourTurn = play->StatusNote->isVisible() ? play->StatusNote->text() : QString();
      play->YesClick();
      play->b3Click();
      play->YesClick();
      play->b1Click();
      play->b10Click();
      play->YesClick();
      step = 1;
    } else if (step == 1 && answers == std::vector<std::string>{"sell 3 10"}) {
      soldHere = game.Players[1].Shares[3];
      GameState sold = start;
      Sell(sold, 1, 3, 10);
      send({Position(sold), FirstQuestion});
      send(Opening(start));
      send({FirstQuestion});
      step = 2;
      clock.restart();
    } else if (step == 2 && (game.Players[1].Shares[3] == start.Players[1].Shares[3] || clock.elapsed() > 3000)) {
      afterRestart = game.Players[1].Shares[3];
      stateAfterRestart = game.State;
      step = 3;
    }
    if (step == 3 || clock.elapsed() > 20000) {
      // The host ends the game: the window says the host is gone and goes back to the menu.
      if (seat != nullptr) send({engines::WriteQuit()});
      driver.stop();
    }
  });
  driver.start(20);
  main.JoinGame(NetworkChoice{NetworkChoice::Kind::Join, QStringLiteral("127.0.0.1:%1").arg(host.serverPort()),
                              QStringLiteral("ABCD2345"), 2});
  driver.stop();

  QCOMPARE(step, 3);
  // No box passes the keyboard at a joined table: the turn is said by the keypad.
  QCOMPARE(yourTurn, QStringLiteral("Ваш ход, Аня!"));
  QCOMPARE(soldHere, start.Players[1].Shares[3] - 10);
  // Played again from the host's table at once: the holdings it began with, its first question.
  QCOMPARE(afterRestart, start.Players[1].Shares[3]);
  QCOMPARE(stateAfterRestart, TurnState::sell);
  QCOMPARE(answers, std::vector<std::string>{"sell 3 10"});
  QCOMPARE(main.windowTitle(), QStringLiteral("Торвик - главное меню"));
}

}  // namespace torvik::guitest

namespace torvik::guitest {

void NetworkTest::AJoinThatFindsNoGameGivesUpSoonAndSaysWhy_data() {
  QTest::addColumn<QString>("host");  // "none", "silent" or the host's refusal
  QTest::addColumn<QString>("why");
  QTest::newRow("no game at the port") << "none" << "на этом компьютере игра не открыта: хозяин ещё не начал её, или порт другой.";
  QTest::newRow("a listener that never answers") << "silent" << "хозяин игры не ответил за 5 секунд. Проверьте адрес и сеть.";
  QTest::newRow("wrong code") << "wrong code" << "код игры не тот.";
  QTest::newRow("seat taken") << "the seat is taken" << "это место уже занято.";
  QTest::newRow("not a network seat") << "no such seat for a network player" << "игрок 2 у хозяина не играет по сети.";
  QTest::newRow("other words") << "something new" << "хозяин игры отказал: something new";
}

void NetworkTest::AJoinThatFindsNoGameGivesUpSoonAndSaysWhy() {
  QFETCH(QString, host);
  QFETCH(QString, why);
  const Settings before = LoadSettings();
  const auto restore = qScopeGuard([before] { SaveSettings(before); });
  Workdir work;
  Recorder boxes;
  TMain main(Tunes(), nullptr, &boxes);
  main.show();
  QVERIFY(QTest::qWaitForWindowExposed(&main));

  quint16 port = 0;
  QTcpServer silent;
  QWebSocketServer refusing(QStringLiteral("host"), QWebSocketServer::NonSecureMode);
  if (host == QStringLiteral("none")) {
    // A port just given up: nothing listens there.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
    port = probe.serverPort();
    probe.close();
  } else if (host == QStringLiteral("silent")) {
    QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
    port = silent.serverPort();
  } else {
    QVERIFY(refusing.listen(QHostAddress::LocalHost, 0));
    port = refusing.serverPort();
    connect(&refusing, &QWebSocketServer::newConnection, &refusing, [&] {
      QWebSocket* seat = refusing.nextPendingConnection();
      connect(seat, &QWebSocket::textMessageReceived, seat, [seat, host](const QString&) {
        seat->sendTextMessage(QString::fromStdString(net::WriteJoinRefused(host.toStdString())));
        seat->close();
      });
    });
  }
  QElapsedTimer clock;
  clock.start();
  main.JoinGame(NetworkChoice{NetworkChoice::Kind::Join, QStringLiteral("127.0.0.1:%1").arg(port), QStringLiteral("ABCD2345"), 2});
  const qint64 took = clock.elapsed();

  QCOMPARE(boxes.shown.size(), std::size_t{1});
  QCOMPARE(boxes.shown[0].text, QStringLiteral("Не удалось присоединиться к игре 127.0.0.1:%1:\r%2").arg(port).arg(why));
  // Given up soon: five seconds to find a game, a little more for a slow machine.
  QVERIFY2(took < 9000, qPrintable(QString::number(took)));
  QVERIFY(main.Play() == nullptr);
}

}  // namespace torvik::guitest
