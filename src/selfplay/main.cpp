// Self-play: whole games of computer players through the game's own turn loop, checked after
// every turn. Usage: selfplay --games N (--players K | --seats CES...) --seed S [--dir D] [--trace] [--log]
// Programs take seats through the seat protocol (--engine X=PROGRAM), our own players serve as
// programs (--engine-serve S), and a tournament rates every kind (--tournament C,S,X=PROGRAM).
// Here: the run of games at one table and its summary, and the choice among the three.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "engines/engine_seat.h"
#include "engines/serve.h"
#include "selfplay/coach_options.h"
#include "selfplay/options.h"
#include "selfplay/play_game.h"
#include "selfplay/tournament.h"
#include "storage/io_error.h"

namespace torvik::selfplay {
namespace {

void PrintEngineCounts(char letter, const engines::EngineSeat& seat) {
  const engines::EngineCounts& c = seat.Counts();
  std::printf("engine %c: decisions %llu, refusals %llu, faults %llu\n", letter,
              static_cast<unsigned long long>(c.decisions), static_cast<unsigned long long>(c.refusals),
              static_cast<unsigned long long>(c.faults));
}

int Run(const Options& options) {
  if (options.dir) {
    std::error_code ec;
    std::filesystem::create_directories(*options.dir, ec);
  }
  SimulatedClock clock(options.seed);
  Totals totals;
  Out out;
  const auto started = std::chrono::steady_clock::now();

  uint64_t game = 0;
  Table table;
  for (char kind : options.seats) {
    const auto engine = options.engines.find(kind);
    if (engine == options.engines.end()) {
      table.seats.push_back(OwnSeat(kind));
      table.programs.push_back(nullptr);
      continue;
    }
    // A fault belongs in the move log beside the moves when one is printed.
    auto seat = std::make_unique<engines::EngineSeat>(engine->second, [&](const std::string& line) {
      if (options.log) out << std::to_string(game) << " " << line << "\n";
    });
    table.programs.push_back(seat.get());
    table.seats.push_back(std::move(seat));
  }
  for (game = 1; game <= options.games; ++game) PlayGame(options, table, clock, totals, out, game);

  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  out.Flush();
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
  for (std::size_t k = 0; k < options.seats.size(); ++k) {
    if (table.programs[k] != nullptr) PrintEngineCounts(options.seats[k], *table.programs[k]);
  }
  return totals.violations == 0 ? 0 : 1;
}

}  // namespace
}  // namespace torvik::selfplay

int main(int argc, char** argv) {
  if (int rc = 0; torvik::CoachSelfplay(argc, argv, rc)) return rc;
  const auto options = torvik::selfplay::ParseArguments(argc, argv);
  if (!options) return 2;
  if (options->serve != 0) return torvik::engines::ServeSeat(options->serve, 0, 1);
  try {
    if (!options->entrants.empty()) return torvik::selfplay::Tournament(*options);
    return torvik::selfplay::Run(*options);
  } catch (const torvik::IoError& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "selfplay: %s\n", e.what());
    return 1;
  }
}
