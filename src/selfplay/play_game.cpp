// One game of self-play through the game's own turn loop, programs spoken to through their host.
#include "selfplay/play_game.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "ai/strong.h"
#include "model/text.h"
#include "seats/turn_loop.h"

namespace torvik::selfplay {
TPlayer SeatPlayer(char kind, bool program) {
  // P is the previous "Компьютер+" and goes by its name.
  if ((kind == 'S' || kind == 'P') && !program) return NewStrongComputer();
  TPlayer p = NewComputer();
  // A program plays as a computer (the classic one's bargain marks to start with) under a name
  // of its own, so that no player models it as the classic computer.
  if (program) p.Name = ToCp1251("Программа");
  if (kind == 'E' && !program) p.Name = ToCp1251("Эталон");
  if (kind == 'M' && !program) p.Name = ToCp1251("Монте");
  return p;
}

namespace {
// "Компьютер+" as it played before it modelled its rivals as itself.
class PreviousStrongSeat final : public Seat {
 public:
  void PlayTurn(GameState& state, Rng& rng, TurnHost& host) override {
    TunedStrongMoving(state, rng, host, StrongTuning::Previous());
  }
};
}  // namespace

std::unique_ptr<Seat> OwnSeat(char kind) {
  if (kind == 'P') return std::make_unique<PreviousStrongSeat>();
  if (kind == 'S') return MakeStrongSeat();
  if (kind == 'E') return MakeReferenceSeat();
  if (kind == 'M') return MakeMonteCarloSeat();
  return MakeComputerSeat();
}

// One game on `table` with a fresh state; returns it after its end.
GameState PlayGame(const Options& options, Table& table, Clock& clock, Totals& totals, Out& out, uint64_t game) {
  // Each game is a run of the program of its own: a fresh state, no free move remembered.
  GameState state;
  state.KeepHistory = options.log;
  for (std::size_t k = 0; k < options.seats.size(); ++k) state.Players.push_back(SeatPlayer(options.seats[k], table.programs[k] != nullptr));
  ComputeBoard(state.Board);
  Rng rng(clock);
  SelfPlayHost host(options, state, rng, totals, out, game);
  uint8_t resumeMark = NewGameMark;
  if (std::all_of(table.programs.begin(), table.programs.end(), [](auto* p) { return p == nullptr; })) {
    RunTurns(state, rng, host, table.seats, resumeMark, 0);
  } else {
    engines::TableHost programs(host, state, table.programs);
    RunTurns(state, rng, programs, table.seats, resumeMark, 0);
  }
  return state;
}

void PrintSummary(const Options& options, const Totals& totals, double seconds) {
  const double mean = totals.games == 0 ? 0.0 : static_cast<double>(totals.winnerResults / totals.games);
  std::printf("games %llu, turns %llu, invariant violations %llu, best result %lld, mean winner result %.1f, games/s %.1f\n",
              static_cast<unsigned long long>(totals.games), static_cast<unsigned long long>(totals.turns),
              static_cast<unsigned long long>(totals.violations), static_cast<long long>(totals.bestResult), mean,
              seconds > 0 ? static_cast<double>(totals.games) / seconds : 0.0);
  // The share of games won by each kind of player, kinds in the order of their first seats.
  std::string wins = "wins:";
  for (std::size_t k = 0; k < options.seats.size(); ++k) {
    const char kind = options.seats[k];
    if (options.seats.find(kind) != k) continue;
    char part[32];
    std::snprintf(part, sizeof part, " %c=%.1f%%", kind,
                  totals.games == 0 ? 0.0 : 100.0 * static_cast<double>(totals.winsByKind[static_cast<unsigned char>(kind)]) / static_cast<double>(totals.games));
    wins += part;
  }
  std::printf("%s\n", wins.c_str());
}

}  // namespace torvik::selfplay
