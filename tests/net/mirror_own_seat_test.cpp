// The joined window's own turn against a host written out line by line: the keypad's decisions
// must reach the host one per question, again after a lost answer, never after a refusal, and not
// at all once the host has taken the seat over; a host started again gets the turn played again.
#include "mirror_test_support.h"

namespace torvik::net::mirrortest {
namespace {

TEST(MirrorOwnSeat, SendsTheKeypadsDecisionsOnePerQuestionAndTakesTheHostsDice) {
  const std::vector<Decision> person = {Sell(3, 10), Sell(3, 5), Buy(5, 40), Done(), Free(2), Buy(1, 3), Done()};
  const engines::RollView roll = {5, 2, false, 3, true};
  struct Case {
    const char* name;
    std::function<bool(const std::string&, TurnAtHost&)> intercept;
    std::vector<std::string> sent;
    std::vector<std::string> notices;
    bool bought;  // the purchase of firm 5 stands
  };
  int seen = 0;
  const std::vector<Case> cases = {
      {"every answer reaches the host",
       nullptr,
       {"sell 3 10", "sell 3 5", "buy 5 40", "done", "free 2", "buy 1 3", "done"},
       {},
       true},
      {"an answer lost with the connection is sent again at the same question",
       [&](const std::string& line, TurnAtHost& h) {
         // The purchase never arrived: the host asks the same question at the same table again.
         if (line != "buy 5 40" || seen++ > 0) return false;
         h.Ask();
         return true;
       },
       {"sell 3 10", "sell 3 5", "buy 5 40", "buy 5 40", "done", "free 2", "buy 1 3", "done"},
       {},
       true},
      {"a refused answer is not sent again",
       [&](const std::string& line, TurnAtHost& h) {
         if (line != "buy 5 40") return false;
         h.Push(engines::WriteRefused("cash", "Не хватает денег"));
         h.Ask();
         return true;
       },
       {"sell 3 10", "sell 3 5", "buy 5 40", "done", "free 2", "buy 1 3", "done"},
       {"Не хватает денег"},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    seen = 0;
    GameState hostTable = HostTable(2, 1, 8);
    Opened w;
    w.Open(hostTable, 1);
    ASSERT_EQ(w.game.CurrentPlayer, 1);
    TurnAtHost host(hostTable, w.wire, roll);
    host.intercept = c.intercept;
    w.wire.onSend = [&](const std::string& line) { host.OnAnswer(line); };
    host.Ask();
    w.keypad->script.assign(person.begin(), person.end());
    w.PlayTurn();

    EXPECT_EQ(w.game.State, TurnState::all);
    EXPECT_TRUE(w.keypad->script.empty());
    EXPECT_TRUE(host.over);
    EXPECT_EQ(w.wire.sent, c.sent);
    EXPECT_EQ(w.notices, c.notices);
    EXPECT_TRUE(w.keypad->boxes.empty());
    // The host's dice, and the table the host ended the turn with.
    EXPECT_EQ(w.game.RollFirm, roll.firm);
    EXPECT_EQ(w.game.FreeStep, roll.freeStep);
    ExpectSameTable(w.game, hostTable);
    // The person's own notes of the trades made here.
    const TPlayer& me = w.game.Players[1];
    EXPECT_EQ(me.HighPrice[3], 170);
    EXPECT_EQ(me.LowPrice[1], Price(w.game, 1));
    EXPECT_EQ(me.HighPrice[5], c.bought ? 200 : hostTable.Players[1].HighPrice[5]);
    EXPECT_NE(hostTable.Players[1].HighPrice[5], 200);
    // The next turn's table is left for the next seat.
    std::string next;
    ASSERT_TRUE(w.table.Next(next));
    EXPECT_EQ(engines::ReadHostLine(next).table.move, 9);
  }
}

TEST(MirrorOwnSeat, AHostStartedAgainAtTheTurnsStartGetsTheTurnPlayedAgain) {
  // The host is killed after one of the window's answers and started again at the turn's start:
  // it opens the game again and asks the first question. The window, wherever it was (waiting for
  // the roll, in the second pass, or already at the next seat's turn), plays the turn again from
  // that table.
  const std::vector<Decision> person = {Sell(3, 10), Sell(3, 5), Buy(5, 40), Done(), Free(2), Buy(1, 3), Done()};
  const std::vector<std::string> answers = {"sell 3 10", "sell 3 5", "buy 5 40", "done", "free 2", "buy 1 3", "done"};
  for (const std::size_t after : {std::size_t{4}, std::size_t{5}, std::size_t{7}}) {
    SCOPED_TRACE("started again after answer " + std::to_string(after));
    GameState hostTable = HostTable(2, 1, 8);
    const GameState start = hostTable;
    Opened w;
    w.Open(hostTable, 1);
    TurnAtHost host(hostTable, w.wire, engines::RollView{5, 2, false, 3, true});
    std::size_t answered = 0;
    host.intercept = [&](const std::string&, TurnAtHost& h) {
      if (++answered != after) return false;
      h.StartAgain(start);
      for (const std::string& line : Opening(start, 1)) h.Push(line);
      h.Ask();
      return true;
    };
    w.wire.onSend = [&](const std::string& line) { host.OnAnswer(line); };
    host.Ask();
    w.keypad->script.assign(person.begin(), person.begin() + static_cast<std::ptrdiff_t>(after));
    w.keypad->script.insert(w.keypad->script.end(), person.begin(), person.end());
    w.PlayTurn();
    if (after == answers.size()) {
      // The turn was over here: the next seat's turn meets the host's question to this seat and
      // sends the turns back to it, which the loop then plays again.
      EXPECT_EQ(w.game.State, TurnState::all);
      w.game.CurrentPlayer = 0;
      w.game.MovesMade = 9;
      w.PlayTurn();
      EXPECT_EQ(w.game.MovesMade, 7);
      EXPECT_EQ(w.game.CurrentPlayer, 0);
      w.game.MovesMade = 8;
      w.game.CurrentPlayer = 1;
      w.PlayTurn();
    }

    std::vector<std::string> expected(answers.begin(), answers.begin() + static_cast<std::ptrdiff_t>(after));
    expected.insert(expected.end(), answers.begin(), answers.end());
    EXPECT_EQ(w.game.State, TurnState::all);
    EXPECT_TRUE(w.keypad->script.empty());
    EXPECT_TRUE(host.over);
    EXPECT_EQ(w.wire.sent, expected);
    EXPECT_FALSE(w.table.Rewound());
    ExpectSameTable(w.game, hostTable);
    std::string next;
    ASSERT_TRUE(w.table.Next(next));
    EXPECT_EQ(engines::ReadHostLine(next).table.move, 9);
  }
}

TEST(MirrorOwnSeat, EveryTradeOfALongTurnReachesTheHost) {
  // More trades than the turn's journal keeps notes of: each one is still an answer of its own.
  std::vector<Decision> person;
  std::vector<std::string> expected;
  for (int k = 0; k < 40; ++k) {
    person.push_back(Buy(1 + k % FirmCount, 1));
    expected.push_back("buy " + std::to_string(1 + k % FirmCount) + " 1");
  }
  for (const Decision& d : {Done(), Free(2), Done()}) person.push_back(d);
  GameState hostTable = HostTable(2, 1, 8);
  Opened w;
  w.Open(hostTable, 1);
  TurnAtHost host(hostTable, w.wire, engines::RollView{5, 2, false, 3, true});
  w.wire.onSend = [&](const std::string& line) { host.OnAnswer(line); };
  host.Ask();
  w.keypad->script.assign(person.begin(), person.end());
  w.PlayTurn();
  for (const char* line : {"done", "free 2", "done"}) expected.emplace_back(line);
  EXPECT_EQ(w.wire.sent, expected);
  EXPECT_TRUE(host.over);
  ExpectSameTable(w.game, hostTable);
}

TEST(MirrorOwnSeat, AFaultHandsTheTurnToTheHostAndTheWindowWaitsForItsTable) {
  const std::vector<Decision> person = {Sell(3, 10), Sell(3, 5), Buy(5, 40), Done(), Free(2), Done()};
  struct Case {
    const char* name;
    bool atOnce;  // the fault comes before the first question
    std::vector<std::string> sent;
  };
  const std::vector<Case> cases = {
      {"a fault after the first answer", false, {"sell 3 10"}},
      {"a fault before any question", true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameState hostTable = HostTable(2, 1, 8);
    Opened w;
    w.Open(hostTable, 1);
    // The host's computer plays the seat: its own trades and dice, then the next turn's table.
    const auto takeOver = [&](TurnAtHost& h) {
      h.Push(engines::WriteFault("Время ответа вышло"));
      GameState& g = h.Table();
      BuyShares(g, 8, 30);
      ApplyRoll(g, 4, 5, true, 1, false);
      FreeMove(g, 4);
      h.Finish();
    };
    TurnAtHost host(hostTable, w.wire, {1, 1, false, 1, false});
    host.intercept = [&](const std::string&, TurnAtHost& h) {
      takeOver(h);
      return true;
    };
    w.wire.onSend = [&](const std::string& line) { host.OnAnswer(line); };
    if (c.atOnce) {
      takeOver(host);
    } else {
      host.Ask();
    }
    w.keypad->script.assign(person.begin(), person.end());
    w.PlayTurn();

    EXPECT_NE(w.game.State, TurnState::endg);
    EXPECT_EQ(w.wire.sent, c.sent);
    EXPECT_EQ(w.notices, std::vector<std::string>{"Время ответа вышло"});
    ExpectSameTable(w.game, hostTable);
    EXPECT_EQ(w.game.Players[1].Shares[8], HostTable(2, 1, 8).Players[1].Shares[8] + 30);
    std::string next;
    ASSERT_TRUE(w.table.Next(next));
    EXPECT_EQ(engines::ReadHostLine(next).table.move, 9);
    EXPECT_TRUE(w.wire.lines.empty());
  }
}

}  // namespace
}  // namespace torvik::net::mirrortest
