// The joined window's table against a host written out line by line: the wire, the person at the
// keypad, the host's table and turns, shared by the tests of the opening, of another seat's turn
// and of the window's own turn.
#pragma once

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

namespace torvik::net::mirrortest {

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

inline Decision Sell(int firm, int32_t count) { return {Decision::Kind::Sell, firm, count}; }
inline Decision Buy(int firm, int32_t count) { return {Decision::Kind::Buy, firm, count}; }
inline Decision Done() { return {}; }
inline Decision Free(int firm) { return {Decision::Kind::Free, firm, 0}; }

// The host's table: a strong computer, the window's person at seat 1 and, for three, a classic
// computer; move `move` of 25 a player with `mover` to play.
inline GameState HostTable(int players, int mover, int move) {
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

inline std::vector<std::string> Opening(const GameState& g, int seat) {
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

inline void ExpectSameTable(const GameState& window, const GameState& host) {
  ASSERT_EQ(window.Players.size(), host.Players.size());
  for (std::size_t k = 0; k < host.Players.size(); ++k) {
    SCOPED_TRACE("seat " + std::to_string(k));
    EXPECT_EQ(window.Players[k].Money, host.Players[k].Money);
    EXPECT_EQ(window.Players[k].Shares, host.Players[k].Shares);
  }
  EXPECT_EQ(window.Board.RateLevel, host.Board.RateLevel);
  EXPECT_EQ(window.ChosenFirm, host.ChosenFirm);
}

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

inline std::vector<std::string> PlayAtHost(GameState& g, const HostTurn& turn) {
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

// ---- The window's own turn at the host ----------------------------------------------------------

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

}  // namespace torvik::net::mirrortest
