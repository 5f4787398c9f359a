// One game of self-play: the simulated clock it reads, the table of seats it is played at, and
// the game itself from a fresh state to its end.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engines/engine_seat.h"
#include "model/game_state.h"
#include "model/random.h"
#include "seats/seat.h"
#include "selfplay/options.h"
#include "selfplay/self_play_host.h"

namespace torvik::selfplay {

constexpr uint32_t MillisecondsPerDay = 86'400'000;

// A time of day that moves on by 1 to 997 ms at every look, so that the game's reseeds from
// the clock differ as they would between real turns, and a seed replays a run exactly.
class SimulatedClock final : public Clock {
 public:
  explicit SimulatedClock(uint64_t seed) : state_(seed) { now_ = static_cast<uint32_t>(Next() % MillisecondsPerDay); }

  uint32_t MillisecondsOfDay() override {
    // now_ is below a day and the step at most 997, so one subtraction wraps it.
    uint32_t next = now_ + 1 + static_cast<uint32_t>(Next() % 997);
    if (next >= MillisecondsPerDay) next -= MillisecondsPerDay;
    now_ = next;
    return now_;
  }

 private:
  // splitmix64: a well-mixed sequence from any seed, 0 included.
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }

  uint64_t state_;
  uint32_t now_ = 0;
};

// The seats of one letter string, made once for a run: the computers keep nothing between turns,
// and a program keeps its process from game to game.
struct Table {
  Seats seats;
  std::vector<engines::TableSeat*> programs;  // by seat, nullptr for our own players
};

// The player at a seat of kind C, E, M, P or S, or of a program (or a network player) when `program`.
TPlayer SeatPlayer(char kind, bool program);

// Our own player of kind C, E, M, P or S.
std::unique_ptr<Seat> OwnSeat(char kind);

// The run's summary lines: games, turns, results and speed, then each kind's share of wins.
void PrintSummary(const Options& options, const Totals& totals, double seconds);

// One game on `table` with a fresh state; returns it after its end.
GameState PlayGame(const Options& options, Table& table, Clock& clock, Totals& totals, Out& out, uint64_t game);

}  // namespace torvik::selfplay
