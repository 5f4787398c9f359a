// The joined window's table against a host written out line by line: the opening it takes or
// refuses, and another seat's turn replayed from its events (the window's own turn is in
// mirror_own_seat_test.cpp).
#include "mirror_test_support.h"

namespace torvik::net::mirrortest {
namespace {

// ---- The opening ------------------------------------------------------------------------------

TEST(MirrorOpen, TakesTheHostsTableSeatAndTurn) {
  const GameState host = HostTable(3, 2, 9);
  ScriptWire wire;
  for (const std::string& line : Opening(host, 1)) wire.lines.push_back(line);
  // A player line of a seat the game has not is passed over.
  wire.lines.insert(wire.lines.begin() + 3, engines::WritePlayer(6, engines::Kind::Person, "Никто"));
  wire.lines.push_back(engines::WriteAsk(Question::Sell));

  MirrorTable table(wire);
  GameState game;
  uint8_t mover = 0, move = 0;
  std::string why;
  ASSERT_TRUE(table.Open(game, mover, move, why)) << why;
  EXPECT_EQ(table.Seat(), 1);
  EXPECT_EQ(mover, 2);
  EXPECT_EQ(move, 9);
  EXPECT_EQ(game.MovesLimit, 75);
  ASSERT_EQ(game.PlayerCount(), 3);
  EXPECT_TRUE(IsStrongComputer(game.Players[0]));
  EXPECT_EQ(game.Players[1].Name, ToCp1251("Аня"));
  EXPECT_FALSE(IsComputer(game.Players[1]) || IsStrongComputer(game.Players[1]));
  EXPECT_TRUE(IsComputer(game.Players[2]));
  // Money, shares, price notes, levels and the firm chosen last are the host's.
  EXPECT_EQ(game.Players, host.Players);
  EXPECT_EQ(game.Board, host.Board);
  EXPECT_EQ(game.ChosenFirm, 4);
  EXPECT_FALSE(game.RollShown);
  EXPECT_TRUE(wire.sent.empty());
  // The opening stops at its table: the question after it is left for the turns.
  std::string next;
  ASSERT_TRUE(table.Next(next));
  EXPECT_EQ(next, engines::WriteAsk(Question::Sell));
}

TEST(MirrorOpen, RefusesAnOpeningOfAnotherGameWithAReason) {
  const GameState two = HostTable(2, 0, 1);
  const GameState three = HostTable(3, 0, 1);
  const std::vector<std::string> good = Opening(two, 1);
  const std::string position = good.back();
  const std::string players[2] = {good[2], good[3]};
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    const char* why;
  };
  const std::vector<Case> cases = {
      {"a game of 9 players", {"game 9 1 25 2000", engines::WriteLimits(), position}, "not the protocol"},
      {"a seat outside the game", {"game 2 2 25 2000", engines::WriteLimits(), position}, "not the protocol"},
      {"a position before any game", {position, good[0], position}, "a position of another table"},
      {"a position of three in a game of two", {good[0], good[1], players[0], players[1], Opening(three, 1).back()},
       "a position of another table"},
      {"the end before a position", {good[0], good[1], players[0], players[1], engines::WriteEnd({100, 200}, 1)},
       "the game is over"},
      {"quit before a position", {good[0], good[1], players[0], players[1], engines::WriteQuit()},
       "the host has ended the game"},
      {"a broken line", {good[0], "position 1 50 0 before", position}, "not the protocol"},
      {"the connection ends", {good[0], good[1], players[0], players[1]}, "the connection ended"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptWire wire;
    wire.lines.assign(c.lines.begin(), c.lines.end());
    MirrorTable table(wire);
    GameState game;
    uint8_t mover = 0, move = 0;
    std::string why;
    EXPECT_FALSE(table.Open(game, mover, move, why));
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
    EXPECT_TRUE(wire.sent.empty());
  }
}

// ---- Another seat's turn ------------------------------------------------------------------------

TEST(MirrorSeat, ReplaysAnotherSeatsTurnToTheHostsTableAndKeepsTheOwnNotes) {
  GameState host = HostTable(3, 0, 4);
  Opened w;
  w.Open(host, 1);
  ASSERT_EQ(w.game.CurrentPlayer, 0);

  // Firm 5 bought before the roll moves it up and is partly sold after at the new price. The
  // host plays each pass's sales first and tells the trades per firm, so a purchase may be told
  // before a sale of the same pass: the replay must still sell first.
  HostTurn played;
  played.before = {{true, 3}, {false, 2}, {false, 5}};
  played.beforeCounts = {40, 4, 25};
  played.roll = {5, 3, false, 2, true};
  played.free = 2;
  played.after = {{true, 5}, {false, 1}};
  played.afterCounts = {10, 7};
  const GameState before = host;
  const std::vector<std::string> atHost = PlayAtHost(host, played);
  ASSERT_EQ(atHost.size(), 8u);
  // turn, sell 3, buy 2, buy 5, roll, free, sell 5, buy 1: told with the purchases first.
  const std::vector<std::string> events = {atHost[0], atHost[2], atHost[1], atHost[3], atHost[4], atHost[5], atHost[7], atHost[6]};

  // The last move of a game: its events, then the end, and no table after them to fall back on.
  // The table as the turn begins comes again first (after a rejoin), and another seat's event is
  // not the mover's.
  w.wire.lines.push_back(engines::WritePosition(engines::ViewOf(before, Phase::Before)));
  w.wire.lines.push_back(engines::WriteTradeEvent(2, true, 3, 50, Price(before, 3)));
  for (const std::string& e : events) w.wire.lines.push_back(e);
  w.wire.lines.push_back(engines::WriteEnd({1, 2, 3}, 0));
  w.PlayTurn();

  EXPECT_NE(w.game.State, TurnState::endg);
  ExpectSameTable(w.game, host);
  EXPECT_EQ(w.game.Players[0].Shares[5], before.Players[0].Shares[5] + 25 - 10);
  EXPECT_EQ(w.game.RollFirm, 5);
  EXPECT_EQ(w.game.RollStep, 3);
  EXPECT_FALSE(w.game.RollDown);
  EXPECT_EQ(w.game.FreeStep, 2);
  EXPECT_TRUE(w.game.FreeDown);
  // Every trade at the host's price, on its side of the roll.
  EXPECT_EQ(w.game.Journal.Trades, host.Journal.Trades);
  EXPECT_EQ(w.game.Journal.RollAt, host.Journal.RollAt);
  EXPECT_TRUE(w.wire.sent.empty());
  std::string next;
  ASSERT_TRUE(w.table.Next(next));
  EXPECT_EQ(engines::ReadHostLine(next).type, engines::HostLine::Type::End);
}

TEST(MirrorSeat, TakesTheHostsTableAfterTheTurnWithTheWindowsOwnNotes) {
  GameState host = HostTable(2, 0, 6);
  Opened w;
  w.Open(host, 1);
  // The window's person has noted prices of its own since the opening.
  w.game.Players[1].LowPrice[5] = 50;
  w.game.Players[1].HighPrice[5] = 210;
  w.game.Players[1].LowPrice[7] = 300;

  HostTurn turn;
  turn.before = {{true, 3}};
  turn.beforeCounts = {10};
  turn.roll = {2, 1, true, 4, false};
  turn.free = 6;
  const std::vector<std::string> events = PlayAtHost(host, turn);
  for (const std::string& e : events) w.wire.lines.push_back(e);
  // The host's table as the next turn begins: the person's seat has lost 5 shares of firm 7 (a
  // correction the window could not have known of), and it carries the host's notes only.
  host.Players[1].Shares[7] -= 5;
  host.Players[1].LowPrice = {};
  host.Players[1].HighPrice = {};
  engines::TableView next;
  ASSERT_TRUE(engines::NextTurnView(host, next));
  const std::string nextLine = engines::WritePosition(next);
  w.wire.lines.push_back(nextLine);
  w.PlayTurn();

  ExpectSameTable(w.game, host);
  const TPlayer& me = w.game.Players[1];
  EXPECT_EQ(me.LowPrice[3], 90);
  EXPECT_EQ(me.HighPrice[3], 170);
  EXPECT_EQ(me.LowPrice[5], 50);
  EXPECT_EQ(me.HighPrice[5], 210);
  EXPECT_EQ(me.LowPrice[6], 20);
  // A holding the host changed takes the host's notes.
  EXPECT_EQ(me.LowPrice[7], 0);
  // The next turn begins at the host's table, left for it.
  std::string held;
  ASSERT_TRUE(w.table.Next(held));
  EXPECT_EQ(held, nextLine);
}

}  // namespace
}  // namespace torvik::net::mirrortest
