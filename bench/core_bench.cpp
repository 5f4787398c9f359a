// Micro-benchmarks of the rules core: one computer turn, a whole game of computers through the
// turn loop, the save record's codec, and the coach's estimate and hint. Run by scripts/bench; figures only, no verdicts.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <memory>

#include "ai/computer.h"
#include "coach/coach.h"
#include "model/game_state.h"
#include "model/random.h"
#include "storage/chances_file.h"
#include "storage/slot_codec.h"
#include "turns/game_end.h"
#include "seats/turn_loop.h"

namespace torvik {
namespace {

// A time of day that moves on at every look, so that the reseeds differ as between real turns.
class SteppingClock final : public Clock {
 public:
  uint32_t MillisecondsOfDay() override {
    now_ = (now_ * 1103515245u + 12345u) % 86'400'000u;
    return now_;
  }

 private:
  uint32_t now_ = 1;
};

// A table of computers with nothing to show: only the turn loop's own work is measured.
class QuietHost final : public TurnHost {
 public:
  void Pager() override {}
  void KeysChanged() override {}
  void Pant() override {}
  void Message(std::string_view) override {}
  void WaitForPerson() override {}
  void TurnChange() override {}
  void EndGame() override { ValueHoldings(*state); }
  GameState* state = nullptr;
};

GameState Table(int players) {
  GameState state;
  for (int k = 0; k < players; ++k) state.Players.push_back(NewComputer());
  ComputeBoard(state.Board);
  return state;
}

void ComputerTurn(benchmark::State& bench) {
  SteppingClock clock;
  Rng rng(clock);
  QuietHost host;
  GameState start = Table(8);
  // A table some way into a game, so that prices and holdings are spread out.
  host.state = &start;
  for (int turn = 0; turn < 40; ++turn) {
    start.CurrentPlayer = static_cast<uint8_t>(turn % 8);
    AImoving(start, rng, host);
  }
  GameState state = start;
  int seat = 0;
  for (auto _ : bench) {
    state.CurrentPlayer = static_cast<uint8_t>(seat);
    AImoving(state, rng, host);
    seat = (seat + 1) % 8;
    if (seat == 0) state = start;  // keep the table from running away
    benchmark::DoNotOptimize(state.Players[0].Money);
  }
}
BENCHMARK(ComputerTurn);

void WholeGame(benchmark::State& bench) {
  SteppingClock clock;
  const int players = static_cast<int>(bench.range(0));
  for (auto _ : bench) {
    GameState state = Table(players);
    Rng rng(clock);
    QuietHost host;
    host.state = &state;
    uint8_t mark = NewGameMark;
    RunTurns(state, rng, host, mark, 0);
    benchmark::DoNotOptimize(state.Players[0].Money);
  }
}
BENCHMARK(WholeGame)->Arg(2)->Arg(8);

void SaveRecordCodec(benchmark::State& bench) {
  TSaveGame save;
  GameState state = Table(8);
  for (std::size_t k = 0; k < 8; ++k) save.Players[k] = state.Players[k];
  save.Board = state.Board;
  save.PlayerCount = 8;
  save.MovesMade = 17;
  for (auto _ : bench) {
    const auto bytes = EncodeSaveGame(save);
    const TSaveGame back = DecodeSaveGame(bytes);
    benchmark::DoNotOptimize(back.MovesMade);
    benchmark::DoNotOptimize(IsSaneSaveGame(bytes));
  }
}
BENCHMARK(SaveRecordCodec);

// The chances' side file the autosave writes at every turn change, at its largest: eight players
// at the last move, 201 points, written as the paced autosave is (without the flush to disk).
void ChancesSideFile(benchmark::State& bench) {
  std::vector<SavedChance> points;
  for (int turn = 0; turn <= 200; ++turn) points.push_back({turn, turn == 0 ? -1 : (turn - 1) % 8, std::vector<double>(8, 0.125)});
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "torvik-bench-chances";
  std::filesystem::create_directories(dir);
  for (auto _ : bench) WriteChancesFile(AutosaveChancesFile(dir), points, 8, 200, 1, false);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
BENCHMARK(ChancesSideFile)->Unit(benchmark::kMicrosecond);

// A table of `players` computers some way into its game (turn 10 of 25 for every seat).
GameState MidGame(int players) {
  SteppingClock clock;
  Rng rng(clock);
  QuietHost host;
  GameState state = Table(players);
  host.state = &state;
  state.MovesLimit = static_cast<uint8_t>(TurnsPerPlayer * players);
  for (int turn = 0; turn < 10 * players; ++turn) {
    state.CurrentPlayer = static_cast<uint8_t>(turn % players);
    AImoving(state, rng, host);
  }
  state.CurrentPlayer = 0;
  state.MovesMade = static_cast<uint8_t>(10 * players + 1);
  return state;
}

void CoachChances(benchmark::State& bench) {
  const GameState state = MidGame(static_cast<int>(bench.range(0)));
  for (auto _ : bench) benchmark::DoNotOptimize(coach::Chances(state).Chance.data());
}
BENCHMARK(CoachChances)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMicrosecond);

// The hint before the roll (0), at the free move (1) and after it (2), the dearest.
void CoachHint(benchmark::State& bench) {
  GameState state = MidGame(static_cast<int>(bench.range(0)));
  const TurnState at[] = {TurnState::sell, TurnState::ch, TurnState::esell};
  state.State = at[bench.range(1)];
  state.FreeStep = 3;
  for (auto _ : bench) benchmark::DoNotOptimize(coach::Hint(state).Chance);
}
BENCHMARK(CoachHint)->ArgsProduct({{2, 4, 8}, {0, 1, 2}})->Unit(benchmark::kMicrosecond);

// What the window itself spends when a hint is asked: the copy of the game that a pool thread
// works the hint out from (CoachHint is then spent off the window's thread).
void CoachHintAsk(benchmark::State& bench) {
  const int players = static_cast<int>(bench.range(0));
  GameState state = MidGame(players);
  state.State = TurnState::esell;
  // A whole game's history at its longest, as the window's copy carries it late in a game.
  for (int move = 0; move <= TurnsPerPlayer * players; ++move) {
    state.History.Points.push_back(HistoryPoint{.Move = static_cast<uint8_t>(move)});
    if (move == 0) continue;
    MoveRecord record{.Move = static_cast<uint8_t>(move), .Seat = static_cast<uint8_t>((move - 1) % players)};
    record.Trades.assign(TradeNotesPerMove, TradeNote{1, false, 10, 100});
    state.History.Moves.push_back(std::move(record));
  }
  for (auto _ : bench) {
    auto copy = std::make_shared<const GameState>(state);
    benchmark::DoNotOptimize(copy.get());
  }
}
BENCHMARK(CoachHintAsk)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace torvik

BENCHMARK_MAIN();
