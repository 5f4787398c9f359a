// The joined window's table against a host written out line by line: the opening it takes or
// refuses, another seat's turn replayed from its events, and the window's own turn, whose keypad
// decisions must reach the host one per question, again after a lost answer, never after a
// refusal, and not at all once the host has taken the seat over.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "ai/computer.h"
#include "engines/engine_seat.h"
#include "engines/protocol.h"
#include "model/rules.h"
#include "model/text.h"
#include "net/mirror.h"
#include "turns/chronicle.h"
#include "turns/dialogue.h"

namespace torvik::net {
namespace {

using engines::Decision;
using engines::Phase;
using engines::Question;

// The host's side of the connection: lines queued in advance or by `onSend` as answers go out.
class ScriptWire final : public Wire {
 public:
  std::deque<std::string> lines;
  std::vector<std::string> sent;
  std::function<void(const std::string&)> onSend;

  bool Next(std::string& line) override {
    if (lines.empty()) return false;
    line = std::move(lines.front());
    lines.pop_front();
    return true;
  }
  bool Poll(std::string& line) override { return Next(line); }
  void Send(const std::string& line) override {
    sent.push_back(line);
    if (onSend) onSend(line);
  }
};

class QuietView final : public TurnView {
 public:
  void Pager() override {}
  void KeysChanged() override {}
  void Pant() override {}
  void Message(std::string_view) override {}
};

// The person at the window: presses the keys for each decision of its script when the dialogue
// waits, as the window's keypad would, through the table's host.
class Keypad final : public TurnHost {
 public:
  Keypad(MirrorTable& table, GameState& game) : table_(table), game_(game) {}

  TurnHost* keys = nullptr;
  std::deque<Decision> script;
  std::vector<std::string> boxes;

  void Pager() override {}
  void KeysChanged() override {}
  void Pant() override {}
  void Message(std::string_view text) override { boxes.push_back(FromCp1251(text)); }
  void TurnChange() override {}
  void EndGame() override {}

  void WaitForPerson() override {
    table_.Arrived();
    // The host went back to the turn's start: the person presses nothing on the table left behind.
    if (table_.Rewound()) return;
    if (script.empty()) {
      // Nothing more to press: the person leaves rather than keep the test waiting.
      game_.State = TurnState::endg;
      return;
    }
    const Decision d = script.front();
    script.pop_front();
    Press(d);
  }

 private:
  void Digits(int64_t n) {
    for (const char c : std::to_string(n)) DigitClick(game_, *keys, c == '0' ? 10 : c - '0');
  }
  void Press(const Decision& d) {
    const bool selling = game_.State == TurnState::sell || game_.State == TurnState::esell;
    switch (d.kind) {
      case Decision::Kind::Buy:
        if (selling) NoClick(game_, rng_, *keys);
        [[fallthrough]];
      case Decision::Kind::Sell:
        YesClick(game_, rng_, *keys);
        Digits(d.firm);
        YesClick(game_, rng_, *keys);
        Digits(d.count);
        YesClick(game_, rng_, *keys);
        break;
      case Decision::Kind::Done:
        if (selling) NoClick(game_, rng_, *keys);
        NoClick(game_, rng_, *keys);
        break;
      case Decision::Kind::Free:
      case Decision::Kind::FreeNone:
        DigitClick(game_, *keys, d.firm);
        YesClick(game_, rng_, *keys);
        break;
    }
  }

  MirrorTable& table_;
  GameState& game_;
  FixedClock clock_{1234};
  Rng rng_{clock_};
};

Decision Sell(int firm, int32_t count) { return {Decision::Kind::Sell, firm, count}; }
Decision Buy(int firm, int32_t count) { return {Decision::Kind::Buy, firm, count}; }
Decision Done() { return {}; }
Decision Free(int firm) { return {Decision::Kind::Free, firm, 0}; }

// The host's table: a strong computer, the window's person at seat 1 and, for three, a classic
// computer; move `move` of 25 a player with `mover` to play.
GameState HostTable(int players, int mover, int move) {
  GameState g;
  g.Players = {NewStrongComputer(), NewPerson(ToCp1251("Аня"))};
  if (players == 3) g.Players.push_back(NewComputer());
  ComputeBoard(g.Board);
  g.MovesLimit = static_cast<uint8_t>(TurnsPerPlayer * players);
  g.MovesMade = static_cast<uint8_t>(move);
  g.CurrentPlayer = static_cast<uint8_t>(mover);
  g.ChosenFirm = 4;
  const int levels[FirmCount] = {7, 12, 15, 9, 20, 3, 31, 11};
  for (int f = 1; f <= FirmCount; ++f) g.Board.RateLevel[static_cast<std::size_t>(f)] = static_cast<uint16_t>(levels[f - 1]);
  for (std::size_t k = 0; k < g.Players.size(); ++k) {
    TPlayer& p = g.Players[k];
    p.Money = static_cast<int32_t>(8000 + 1000 * k);
    p.Shares[3] = static_cast<int32_t>(100 + k);
    p.Shares[5] = static_cast<int32_t>(60 + 7 * k);
    p.Shares[7] = 12;
  }
  // The person's own price notes, which the host keeps for no seat played from afar.
  g.Players[1].LowPrice[3] = 90;
  g.Players[1].HighPrice[3] = 170;
  g.Players[1].LowPrice[6] = 20;
  g.Players[1].HighPrice[6] = 40;
  g.KeepHistory = true;
  return g;
}

std::vector<std::string> Opening(const GameState& g, int seat) {
  std::vector<std::string> lines = {engines::WriteGame(g.PlayerCount(), seat, TurnsPerPlayer, 2000), engines::WriteLimits()};
  const engines::Kind kinds[3] = {engines::Kind::Strong, engines::Kind::Person, engines::Kind::Computer};
  for (int k = 0; k < g.PlayerCount(); ++k) {
    lines.push_back(engines::WritePlayer(k, kinds[k], FromCp1251(g.Players[static_cast<std::size_t>(k)].Name)));
  }
  engines::TableView t = engines::ViewOf(g, Phase::Before);
  t.roll = {};
  lines.push_back(engines::WritePosition(t));
  return lines;
}

void ExpectSameTable(const GameState& window, const GameState& host) {
  ASSERT_EQ(window.Players.size(), host.Players.size());
  for (std::size_t k = 0; k < host.Players.size(); ++k) {
    SCOPED_TRACE("seat " + std::to_string(k));
    EXPECT_EQ(window.Players[k].Money, host.Players[k].Money);
    EXPECT_EQ(window.Players[k].Shares, host.Players[k].Shares);
  }
  EXPECT_EQ(window.Board.RateLevel, host.Board.RateLevel);
  EXPECT_EQ(window.ChosenFirm, host.ChosenFirm);
}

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

struct Opened {
  ScriptWire wire;
  MirrorTable table{wire};
  GameState game;
  Seats seats;
  std::unique_ptr<Keypad> keypad;
  std::unique_ptr<TurnHost> host;
  std::vector<std::string> notices;
  FixedClock clock{777};
  Rng rng{clock};

  void Open(const GameState& hostTable, int seat) {
    for (const std::string& line : Opening(hostTable, seat)) wire.lines.push_back(line);
    uint8_t mover = 0, move = 0;
    std::string why;
    ASSERT_TRUE(table.Open(game, mover, move, why)) << why;
    game.CurrentPlayer = mover;
    game.MovesMade = move;
    game.KeepHistory = true;
    table.onNotice = [this](const std::string& text) { notices.push_back(text); };
    seats = table.MakeSeats();
    keypad = std::make_unique<Keypad>(table, game);
    host = table.MakeHost(*keypad, game);
    keypad->keys = host.get();
  }
  void PlayTurn() {
    BeginJournal(game);
    seats[game.CurrentPlayer]->PlayTurn(game, rng, *host);
  }
};

// The mover's turn played at the host by the rules: a first pass, the roll, the free move and a
// second pass; the events it tells the other seats are those of the host's table seat.
struct HostTurn {
  std::vector<std::pair<bool, int>> before, after;  // (sold, firm) of count `counts`
  std::vector<int32_t> beforeCounts, afterCounts;
  engines::RollView roll;
  int free = 0;
};

std::vector<std::string> PlayAtHost(GameState& g, const HostTurn& turn) {
  const int m = g.CurrentPlayer;
  std::vector<std::string> events = {engines::WriteTurnEvent(m, g.MovesMade)};
  BeginJournal(g);
  const auto pass = [&](const std::vector<std::pair<bool, int>>& trades, const std::vector<int32_t>& counts) {
    for (std::size_t i = 0; i < trades.size(); ++i) {
      const auto [sold, firm] = trades[i];
      events.push_back(engines::WriteTradeEvent(m, sold, firm, counts[i], Price(g, firm)));
      if (sold) {
        SellShares(g, firm, counts[i]);
      } else {
        BuyShares(g, firm, counts[i]);
      }
    }
  };
  pass(turn.before, turn.beforeCounts);
  ApplyRoll(g, turn.roll.firm, turn.roll.step, turn.roll.down, turn.roll.freeStep, turn.roll.freeDown);
  events.push_back(engines::WriteRollEvent(m, turn.roll));
  if (turn.free != 0) FreeMove(g, turn.free);
  g.RollShown = false;
  events.push_back(engines::WriteFreeEvent(m, g.ChosenFirm));
  pass(turn.after, turn.afterCounts);
  return events;
}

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

// ---- The window's own turn --------------------------------------------------------------------

// The host's side of the window's turn: every answer checked and carried out by the rules, and the
// next position and question sent; `intercept` may answer an answer otherwise (lose it, refuse
// it, take the seat over) and returns true when it did.
class TurnAtHost {
 public:
  TurnAtHost(GameState& g, ScriptWire& wire, engines::RollView roll) : g_(g), wire_(wire), roll_(roll) {}

  std::function<bool(const std::string&, TurnAtHost&)> intercept;
  bool over = false;

  void Ask() {
    wire_.lines.push_back(engines::WritePosition(engines::ViewOf(g_, phase_)));
    wire_.lines.push_back(engines::WriteAsk(phase_ == Phase::Free ? Question::Free : q_));
  }
  void Push(const std::string& line) { wire_.lines.push_back(line); }
  GameState& Table() { return g_; }
  // A host started again from its autosave: the table as the turn began, its first question.
  void StartAgain(const GameState& start) {
    g_ = start;
    phase_ = Phase::Before;
    q_ = Question::Sell;
  }
  // The turn is over here: the table as the next turn begins.
  void Finish() {
    over = true;
    g_.RollShown = false;
    engines::TableView t;
    if (engines::NextTurnView(g_, t)) wire_.lines.push_back(engines::WritePosition(t));
  }

  void OnAnswer(const std::string& line) {
    if (intercept && intercept(line, *this)) return;
    const engines::SeatLine s = engines::ReadSeatLine(line);
    ASSERT_EQ(s.kind, engines::SeatLine::Kind::Decision) << line;
    ASSERT_FALSE(over) << "an answer after the turn: " << line;
    const Decision& d = s.decision;
    const Question q = phase_ == Phase::Free ? Question::Free : q_;
    const auto [word, text] = engines::CheckDecision(g_, q, d);
    if (!word.empty()) {
      Push(engines::WriteRefused(word, text));
      Ask();
      return;
    }
    if (phase_ == Phase::Free) {
      if (d.kind == Decision::Kind::Free) FreeMove(g_, d.firm);
      g_.RollShown = false;
      phase_ = Phase::After;
      q_ = Question::Sell;
      Ask();
      return;
    }
    if (!engines::ApplyDecision(g_, view_, q_, d)) {
      Ask();
      return;
    }
    if (phase_ == Phase::After) {
      Finish();
      return;
    }
    ApplyRoll(g_, roll_.firm, roll_.step, roll_.down, roll_.freeStep, roll_.freeDown);
    phase_ = Phase::Free;
    Ask();
  }

 private:
  GameState& g_;
  ScriptWire& wire_;
  engines::RollView roll_;
  Phase phase_ = Phase::Before;
  Question q_ = Question::Sell;
  QuietView view_;
};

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
}  // namespace torvik::net
