// Shared pieces of the engine seat's tests: a game of the classic computer against a program
// (tests/engines/scripted_engine.py misbehaves on purpose), played through the table host, and
// what it left behind.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ai/computer.h"
#include "engines/engine_seat.h"
#include "model/text.h"
#include "seats/turn_loop.h"
#include "turns/game_end.h"

namespace torvik::engines {

class CountingClock final : public Clock {
 public:
  uint32_t MillisecondsOfDay() override { return ms_ += 337; }

 private:
  uint32_t ms_ = 1000;
};

class QuietHost final : public TurnHost {
 public:
  void Pager() override {}
  void KeysChanged() override {}
  void Pant() override {}
  void Message(std::string_view) override { ADD_FAILURE() << "a message box in a computer's turn"; }
  void WaitForPerson() override { FAIL() << "waited for a person"; }
  void TurnChange() override { ++turns; }
  void EndGame() override {
    ValueHoldings(*state);
    ended = true;
  }
  GameState* state = nullptr;
  int turns = 0;
  bool ended = false;
};

struct Played {
  bool reachedEnd = false;  // what the turn loop said
  bool left = false;        // the host gave up waiting for the program
  bool ended = false;
  int turns = 0;
  EngineCounts counts;
  std::vector<std::string> faults;
  GameState state;
};

// The seat stays with the test, so that its counts can be read after the game.
class LentForTest final : public Seat {
 public:
  explicit LentForTest(Seat& seat) : seat_(seat) {}
  void PlayTurn(GameState& state, Rng& rng, TurnHost& host) override { seat_.PlayTurn(state, rng, host); }

 private:
  Seat& seat_;
};

inline const std::string Script = TORVIK_SCRIPTED_ENGINE;

// A game of the classic computer (seat 0) and a program (seat 1); `adjust` changes the seat's
// settings.
inline Played PlayAgainst(std::vector<std::string> argv, int timeoutMs = 300, int32_t programMoney = StartMoney,
                   const std::function<void(EngineConfig&)>& adjust = {}) {
  Played out;
  EngineConfig config;
  config.argv = std::move(argv);
  config.timeoutMs = timeoutMs;
  config.startTimeoutMs = 5000;
  config.label = "X";
  if (adjust) adjust(config);
  EngineSeat seat(config, [&](const std::string& line) { out.faults.push_back(line); });
  GameState& state = out.state;
  state.Players = {NewComputer(), NewComputer()};
  state.Players[1].Name = ToCp1251("Программа");
  state.Players[1].Money = programMoney;
  ComputeBoard(state.Board);
  CountingClock clock;
  Rng rng(clock);
  QuietHost host;
  host.state = &state;
  Seats seats;
  seats.push_back(MakeComputerSeat());
  seats.push_back(std::make_unique<LentForTest>(seat));
  TableHost table(host, state, {nullptr, &seat});
  uint8_t mark = NewGameMark;
  out.reachedEnd = RunTurns(state, rng, table, seats, mark, 0);
  out.left = seat.Left();
  out.ended = host.ended;
  out.turns = host.turns;
  out.counts = seat.Counts();
  return out;
}

inline std::vector<std::string> Scripted(const std::string& mode, const std::string& arg = "", const std::string& record = "") {
  std::vector<std::string> argv = {TORVIK_PYTHON, Script, mode};
  if (!arg.empty() || !record.empty()) argv.push_back(arg);
  if (!record.empty()) argv.push_back(record);
  return argv;
}

inline void ExpectSaneEnd(const Played& p) {
  EXPECT_TRUE(p.ended);
  EXPECT_EQ(p.turns, 2 * TurnsPerPlayer);
  for (const TPlayer& player : p.state.Players) {
    EXPECT_GE(player.Money, 0);
    for (int f = 1; f <= FirmCount; ++f) {
      EXPECT_GE(player.Shares[static_cast<std::size_t>(f)], 0);
      EXPECT_LE(player.Shares[static_cast<std::size_t>(f)], ShareCap);
    }
  }
}

}  // namespace torvik::engines
