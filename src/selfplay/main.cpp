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
#include "selfplay/network.h"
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
  std::vector<engines::EngineSeat*> programs;
  for (char kind : options.seats) {
    const auto engine = options.engines.find(kind);
    if (engine == options.engines.end()) {
      table.seats.push_back(OwnSeat(kind));
      table.programs.push_back(nullptr);
      programs.push_back(nullptr);
      continue;
    }
    // A fault belongs in the move log beside the moves when one is printed.
    auto seat = std::make_unique<engines::EngineSeat>(engine->second, [&](const std::string& line) {
      if (options.log) out << std::to_string(game) << " " << line << "\n";
    });
    table.programs.push_back(seat.get());
    programs.push_back(seat.get());
    table.seats.push_back(std::move(seat));
  }
  for (game = 1; game <= options.games; ++game) PlayGame(options, table, clock, totals, out, game);

  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  out.Flush();
  PrintSummary(options, totals, seconds);
  for (std::size_t k = 0; k < options.seats.size(); ++k) {
    if (programs[k] != nullptr) PrintEngineCounts(options.seats[k], *programs[k]);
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
  if (!options->join.empty()) return torvik::selfplay::JoinSeat(*options);
  if (!options->host.empty()) {
    try {
      return torvik::selfplay::HostGames(*options);
    } catch (const torvik::IoError& e) {
      std::fflush(stdout);
      std::fprintf(stderr, "selfplay: %s\n", e.what());
      return 1;
    }
  }
  try {
    if (!options->entrants.empty()) return torvik::selfplay::Tournament(*options);
    return torvik::selfplay::Run(*options);
  } catch (const torvik::IoError& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "selfplay: %s\n", e.what());
    return 1;
  }
}
