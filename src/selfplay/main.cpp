// Self-play: whole games of computer players through the game's own turn loop, checked after
// every turn. Usage: selfplay --games N (--players K | --seats CES...) --seed S [--dir D] [--trace] [--log]
// Programs take seats through the seat protocol (--engine X=PROGRAM), our own players serve as
// programs (--engine-serve S), and a tournament rates every kind (--tournament C,S,X=PROGRAM).
#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engines/engine_seat.h"
#include "engines/rating.h"
#include "engines/serve.h"
#include "model/game_state.h"
#include "model/random.h"
#include "model/text.h"
#include "seats/seat.h"
#include "seats/turn_loop.h"
#include "selfplay/bounds.h"
#include "selfplay/coach_options.h"
#include "storage/io_error.h"
#include "storage/records_table.h"
#include "storage/saves.h"
#include "turns/chronicle.h"
#include "turns/game_end.h"

namespace torvik {
namespace {

constexpr uint32_t MillisecondsPerDay = 86'400'000;

struct Options {
  uint64_t games = 0;
  int players = 0;
  // One letter a seat: C the classic computer, E the reference player, S "Компьютер+".
  std::string seats;
  uint64_t seed = 0;
  std::optional<std::filesystem::path> dir;
  bool trace = false;
  bool log = false;
  // Programs by their seat letter.
  std::map<char, engines::EngineConfig> engines;
  // --engine-serve: the kind to serve over standard input and output.
  char serve = 0;
  // --tournament: the entrants' letters in the order given.
  std::string entrants;
  int jobs = 1;
};

void Usage(const char* why) {
  std::fprintf(stderr,
               "selfplay: %s\n"
               "usage: selfplay --games N (--players K | --seats SEATS) --seed S [--dir D] [--trace] [--log]\n"
               "                [--engine X=PROGRAM]... [--engine-timeout X=MS]...\n"
               "       selfplay --tournament C,S,E,X=PROGRAM --games N [--seed S] [--jobs 2] [--engine-timeout X=MS]\n"
               "       selfplay --engine-serve C|E|S\n"
               "  N  games to play (1 or more; in a tournament, at each table size)\n"
               "  K  classic computer players per game (2 to 8)\n"
               "  SEATS  one letter a seat, 2 to 8: C classic computer, E reference player, S \"Компьютер+\",\n"
               "         or a letter given a program with --engine\n"
               "  PROGRAM  a program and its arguments, split into words without a shell\n"
               "  MS  a program's time for each decision in milliseconds (2000 unless given)\n"
               "  S  seed of the simulated clock (0 to 18446744073709551615)\n"
               "  D  folder whose records table and save slots get every game's end\n"
               "  --trace  one JSON line per turn and per game end before the summary\n"
               "  --log    every move in words, as the game's move log shows it (game number first)\n",
               why);
}

template <typename T>
bool ParseNumber(std::string_view text, T& value) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end && !text.empty();
}

// X=PROGRAM: a letter other than C, E and S, and a command split without a shell.
bool ParseEngine(std::string_view value, Options& o) {
  std::vector<std::string> argv;
  if (value.size() < 3 || value[1] != '=' || value[0] < 'A' || value[0] > 'Z' || value[0] == 'C' || value[0] == 'E' ||
      value[0] == 'S' || !engines::SplitCommand(value.substr(2), argv)) {
    Usage("--engine takes X=PROGRAM, X a capital letter other than C, E and S");
    return false;
  }
  engines::EngineConfig& config = o.engines[value[0]];
  config.argv = std::move(argv);
  config.label = std::string(1, value[0]) + " (" + std::filesystem::path(config.argv[0]).filename().string() + ")";
  return true;
}

std::optional<Options> ParseArguments(int argc, char** argv) {
  Options o;
  bool haveGames = false, havePlayers = false, haveSeed = false;
  std::map<char, int> timeouts;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--trace") {
      o.trace = true;
      continue;
    }
    if (arg == "--log") {
      o.log = true;
      continue;
    }
    if (arg != "--games" && arg != "--players" && arg != "--seats" && arg != "--seed" && arg != "--dir" &&
        arg != "--engine" && arg != "--engine-timeout" && arg != "--engine-serve" && arg != "--tournament" &&
        arg != "--jobs") {
      Usage(("unknown argument " + std::string(arg)).c_str());
      return std::nullopt;
    }
    if (i + 1 >= argc) {
      Usage((std::string(arg) + " needs a value").c_str());
      return std::nullopt;
    }
    const std::string_view value = argv[++i];
    if (arg == "--games") {
      haveGames = ParseNumber(value, o.games) && o.games >= 1;
      if (!haveGames) {
        Usage("--games takes a whole number of 1 or more");
        return std::nullopt;
      }
    } else if (arg == "--players") {
      havePlayers = ParseNumber(value, o.players) && o.players >= MinPlayers && o.players <= MaxPlayers;
      if (!havePlayers) {
        Usage("--players takes 2 to 8");
        return std::nullopt;
      }
    } else if (arg == "--seats") {
      havePlayers = value.size() >= MinPlayers && value.size() <= MaxPlayers &&
                    value.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") == std::string_view::npos;
      if (!havePlayers) {
        Usage("--seats takes 2 to 8 letters C, E, S or a program's letter");
        return std::nullopt;
      }
      o.seats = std::string(value);
    } else if (arg == "--engine") {
      if (!ParseEngine(value, o)) return std::nullopt;
    } else if (arg == "--engine-timeout") {
      int ms = 0;
      if (value.size() < 3 || value[1] != '=' || !ParseNumber(value.substr(2), ms) || ms < 1 || ms > 600000) {
        Usage("--engine-timeout takes X=MS, MS from 1 to 600000");
        return std::nullopt;
      }
      timeouts[value[0]] = ms;
    } else if (arg == "--engine-serve") {
      if (value != "C" && value != "E" && value != "S") {
        Usage("--engine-serve takes C, E or S");
        return std::nullopt;
      }
      o.serve = value[0];
      return o;
    } else if (arg == "--tournament") {
      std::string_view rest = value;
      while (!rest.empty() || o.entrants.empty()) {
        const std::size_t comma = rest.find(',');
        const std::string_view entry = rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        if (entry == "C" || entry == "E" || entry == "S") {
          // taken as it is
        } else if (entry.size() < 3 || entry[1] != '=' || !ParseEngine(entry, o)) {
          Usage("--tournament takes C, E, S or X=PROGRAM, separated by commas");
          return std::nullopt;
        }
        if (o.entrants.find(entry[0]) != std::string::npos) {
          Usage("--tournament names each letter once");
          return std::nullopt;
        }
        o.entrants += entry[0];
        if (comma == std::string_view::npos) break;
      }
      if (o.entrants.size() < 2) {
        Usage("--tournament needs two entrants or more");
        return std::nullopt;
      }
    } else if (arg == "--jobs") {
      if (!ParseNumber(value, o.jobs) || o.jobs < 1 || o.jobs > 8) {
        Usage("--jobs takes 1 to 8");
        return std::nullopt;
      }
    } else if (arg == "--seed") {
      haveSeed = ParseNumber(value, o.seed);
      if (!haveSeed) {
        Usage("--seed takes a whole number of 0 or more");
        return std::nullopt;
      }
    } else {
      if (value.empty()) {
        Usage("--dir takes a folder");
        return std::nullopt;
      }
      o.dir = std::filesystem::path(value);
    }
  }
  for (const auto& [letter, ms] : timeouts) {
    if (o.engines.count(letter) == 0) {
      Usage("--engine-timeout names a letter that has no program");
      return std::nullopt;
    }
    o.engines[letter].timeoutMs = ms;
  }
  if (!o.entrants.empty()) {
    if (!haveGames || havePlayers || o.dir || o.trace || o.log) {
      Usage("--tournament takes --games and optionally --seed, --jobs and --engine-timeout");
      return std::nullopt;
    }
    return o;
  }
  if (!haveGames || !havePlayers || !haveSeed) {
    Usage("--games, --players (or --seats) and --seed are required");
    return std::nullopt;
  }
  for (char kind : o.seats) {
    if (kind != 'C' && kind != 'E' && kind != 'S' && o.engines.count(kind) == 0) {
      Usage("a seat letter other than C, E and S needs --engine LETTER=PROGRAM");
      return std::nullopt;
    }
  }
  if (o.seats.empty()) o.seats.assign(static_cast<std::size_t>(o.players), 'C');
  o.players = static_cast<int>(o.seats.size());
  return o;
}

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

// Lines of the trace go to stdout through one buffer.
class Out {
 public:
  ~Out() { Flush(); }
  Out& operator<<(std::string_view s) {
    buf_.append(s);
    if (buf_.size() > (1u << 16)) Flush();
    return *this;
  }
  Out& operator<<(int64_t v) {
    char tmp[24];
    auto [ptr, ec] = std::to_chars(tmp, tmp + sizeof tmp, v);
    (void)ec;
    buf_.append(tmp, ptr);
    return *this;
  }
  void Flush() {
    if (!buf_.empty()) std::fwrite(buf_.data(), 1, buf_.size(), stdout);
    buf_.clear();
  }

 private:
  std::string buf_;
};

template <typename Array>
void WriteFirmArray(Out& out, const Array& a) {
  out << "[";
  for (int f = 1; f <= FirmCount; ++f) {
    if (f > 1) out << ", ";
    out << int64_t{a[static_cast<std::size_t>(f)]};
  }
  out << "]";
}

void WriteSnapshot(Out& out, const GameState& s) {
  out << "{\"levels\": ";
  WriteFirmArray(out, s.Board.RateLevel);
  out << ", \"chosen\": " << int64_t{s.ChosenFirm} << ", \"players\": [";
  for (std::size_t k = 0; k < s.Players.size(); ++k) {
    const TPlayer& p = s.Players[k];
    if (k > 0) out << ", ";
    out << "{\"money\": " << int64_t{p.Money} << ", \"shares\": ";
    WriteFirmArray(out, p.Shares);
    out << ", \"low\": ";
    WriteFirmArray(out, p.LowPrice);
    out << ", \"high\": ";
    WriteFirmArray(out, p.HighPrice);
    out << "}";
  }
  out << "]}";
}

struct Totals {
  uint64_t games = 0;
  uint64_t turns = 0;
  uint64_t violations = 0;
  int64_t bestResult = 0;
  long double winnerResults = 0;
  std::array<uint64_t, 128> winsByKind{};
};

// The host of the turn loop for a table of computers: nothing is shown, every turn is checked.
class SelfPlayHost final : public TurnHost {
 public:
  SelfPlayHost(const Options& options, GameState& state, Rng& rng, Totals& totals, Out& out, uint64_t game)
      : options_(options), state_(state), totals_(totals), out_(out), game_(game) {
    if (options_.trace) rng.OnDraw = [this](int n, int v) { draws_.emplace_back(n, v); };
  }

  void Pager() override {}
  void KeysChanged() override {}
  void Pant() override {}
  void Message(std::string_view) override { Violation("a computer turn showed a message box"); }

  void TurnStarting() override {
    // Each game is saved as its last turn begins: a game that is over can no longer be saved,
    // and this one resumes at that turn.
    if (options_.dir && state_.MovesMade == state_.MovesLimit) {
      TSaveGame record;
      uint8_t lastSlot = 0;
      SaveGame(*options_.dir, state_, record, lastSlot);
    }
    if (!options_.trace) return;
    draws_.clear();
    turn_ = state_.MovesMade;
    seat_ = state_.CurrentPlayer;
    beforeState_ = state_;  // written with the turn's line once the turn is over
  }

  void WaitForPerson() override {
    std::fprintf(stderr, "selfplay: the turn loop waited for a person at a table of computers\n");
    std::abort();
  }

  void TurnChange() override {
    ++totals_.turns;
    CheckInvariants();
    if (options_.log && !state_.History.Moves.empty()) {
      out_ << std::to_string(game_) << " " << FromCp1251(MoveLine(state_, state_.History.Moves.back())) << "\n";
    }
    if (!options_.trace) return;
    out_ << "{\"game\": " << int64_t(game_) << ", \"turn\": " << int64_t{turn_} << ", \"seat\": " << int64_t{seat_};
    // A planning player's turn names its kind; the classic computer's lines stay as they were.
    if (Kind(seat_) != 'C') out_ << ", \"kind\": \"" << std::string(1, Kind(seat_)) << "\"";
    out_ << ", \"before\": ";
    WriteSnapshot(out_, beforeState_);
    out_ << ", \"draws\": [";
    for (std::size_t i = 0; i < draws_.size(); ++i) {
      if (i > 0) out_ << ", ";
      out_ << "[" << int64_t{draws_[i].first} << ", " << int64_t{draws_[i].second} << "]";
    }
    out_ << "], \"after\": ";
    WriteSnapshot(out_, state_);
    out_ << "}\n";
  }

  void EndGame() override {
    ValueHoldings(state_);
    const int winner = Winner(state_);
    for (const TPlayer& p : state_.Players) {
      if (p.Money < 0) Violation("a final result below 0");
    }
    const int32_t result = state_.Players[static_cast<std::size_t>(winner)].Money;
    ++totals_.games;
    ++totals_.winsByKind[static_cast<unsigned char>(Kind(winner))];
    if (totals_.games == 1 || result > totals_.bestResult) totals_.bestResult = result;
    totals_.winnerResults += result;

    if (options_.dir) {
      TRecords table;
      UpdateRecords(*options_.dir, state_.Players[static_cast<std::size_t>(winner)].Name, result, table);
    }

    if (!options_.trace) return;
    out_ << "{\"game\": " << int64_t(game_) << ", \"end\": {\"results\": [";
    for (std::size_t k = 0; k < state_.Players.size(); ++k) {
      if (k > 0) out_ << ", ";
      out_ << int64_t{state_.Players[k].Money};
    }
    out_ << "], \"winner\": " << int64_t{winner} << "}}\n";
  }

 private:
  char Kind(int seat) const { return options_.seats[static_cast<std::size_t>(seat)]; }

  void Violation(const char* what) {
    ++totals_.violations;
    if (reported_ < 20) {
      ++reported_;
      std::fprintf(stderr, "selfplay: game %llu turn %d seat %d: %s\n", static_cast<unsigned long long>(game_),
                   int{state_.MovesMade}, int{state_.CurrentPlayer}, what);
    }
  }

  // Every value is checked after every turn at the cost of a few instructions; only a turn
  // that broke a limit is looked at again to name it.
  void CheckInvariants() {
    if (!WithinBounds(state_)) NameViolations();
  }

  void NameViolations() {
    for (int f = 1; f <= FirmCount; ++f) {
      const int level = state_.Board.RateLevel[static_cast<std::size_t>(f)];
      if (level < 1 || level > MaxLevel) Violation("a rate level outside 1..33");
    }
    for (const TPlayer& p : state_.Players) {
      // Money is a signed 32-bit field, so its upper limit holds by its type; below 0 it must not go.
      if (p.Money < 0) Violation("money below 0");
      for (int f = 1; f <= FirmCount; ++f) {
        const int32_t shares = p.Shares[static_cast<std::size_t>(f)];
        if (shares < 0 || shares > ShareCap) Violation("a holding outside 0..900000");
      }
    }
  }

  const Options& options_;
  GameState& state_;
  Totals& totals_;
  Out& out_;
  uint64_t game_;
  std::vector<std::pair<int, int>> draws_;
  GameState beforeState_;
  int turn_ = 0;
  int seat_ = 0;
  int reported_ = 0;
};

// The seats of one letter string, made once for a run: the computers keep nothing between turns,
// and a program keeps its process from game to game.
struct Table {
  Seats seats;
  std::vector<engines::EngineSeat*> programs;  // by seat, nullptr for our own players
};

// A seat that lends a seat kept elsewhere (a tournament's program plays at many tables).
class LentSeat final : public Seat {
 public:
  explicit LentSeat(Seat& seat) : seat_(seat) {}
  void PlayTurn(GameState& state, Rng& rng, TurnHost& host) override { seat_.PlayTurn(state, rng, host); }

 private:
  Seat& seat_;
};

std::unique_ptr<Seat> OwnSeat(char kind) {
  if (kind == 'S') return MakeStrongSeat();
  if (kind == 'E') return MakeReferenceSeat();
  return MakeComputerSeat();
}

TPlayer PlayerOf(char kind, bool program) {
  if (kind == 'S' && !program) return NewStrongComputer();
  TPlayer p = NewComputer();
  // A program plays as a computer (the classic one's bargain marks to start with) under a name
  // of its own, so that no player models it as the classic computer.
  if (program) p.Name = ToCp1251("Программа");
  if (kind == 'E' && !program) p.Name = ToCp1251("Эталон");
  return p;
}

// One game on `table` with a fresh state; returns it after its end.
GameState PlayGame(const Options& options, Table& table, Clock& clock, Totals& totals, Out& out, uint64_t game) {
  // Each game is a run of the program of its own: a fresh state, no free move remembered.
  GameState state;
  state.KeepHistory = options.log;
  for (std::size_t k = 0; k < options.seats.size(); ++k) state.Players.push_back(PlayerOf(options.seats[k], table.programs[k] != nullptr));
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

// The tournament's seat orders at a table of `size`: every order of `size` different entrants,
// or, with fewer entrants than seats, every order of all of them repeated round the table.
std::vector<std::string> SeatOrders(const std::string& entrants, std::size_t size) {
  std::string sorted = entrants;
  std::sort(sorted.begin(), sorted.end());
  std::vector<std::string> orders;
  if (entrants.size() >= size) {
    std::vector<std::string> seen;
    do {
      std::string order = sorted.substr(0, size);
      if (std::find(seen.begin(), seen.end(), order) == seen.end()) seen.push_back(order);
    } while (std::next_permutation(sorted.begin(), sorted.end()));
    orders = seen;
  } else {
    do {
      std::string order;
      while (order.size() < size) order += sorted[order.size() % sorted.size()];
      orders.push_back(order);
    } while (std::next_permutation(sorted.begin(), sorted.end()));
  }
  return orders;
}

uint64_t Mix(uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

int Tournament(const Options& options) {
  const std::string& entrants = options.entrants;
  struct Planned {
    std::string order;
    uint64_t seed;
  };
  std::vector<Planned> plan;
  for (std::size_t size : {std::size_t{2}, std::size_t{4}}) {
    const std::vector<std::string> orders = SeatOrders(entrants, size);
    for (uint64_t i = 0; i < options.games; ++i) {
      plan.push_back({orders[i % orders.size()], Mix(options.seed ^ Mix(size * 1'000'003ull + i))});
    }
  }
  std::vector<engines::GameResult> results(plan.size());
  std::vector<uint64_t> violations(static_cast<std::size_t>(options.jobs), 0);
  std::vector<std::map<char, engines::EngineCounts>> counts(static_cast<std::size_t>(options.jobs));

  // Each job plays every jobs-th game with programs of its own; a game's seed is its own, so the
  // results do not depend on the number of jobs.
  const auto work = [&](int job) {
    std::map<char, std::vector<std::unique_ptr<engines::EngineSeat>>> pool;
    Out out;
    Totals totals;
    for (std::size_t g = static_cast<std::size_t>(job); g < plan.size(); g += static_cast<std::size_t>(options.jobs)) {
      Options gameOptions;
      gameOptions.seats = plan[g].order;
      Table table;
      std::map<char, std::size_t> used;
      for (char kind : plan[g].order) {
        const auto engine = options.engines.find(kind);
        if (engine == options.engines.end()) {
          table.seats.push_back(OwnSeat(kind));
          table.programs.push_back(nullptr);
          continue;
        }
        auto& seats = pool[kind];
        const std::size_t n = used[kind]++;
        if (seats.size() <= n) seats.push_back(std::make_unique<engines::EngineSeat>(engine->second));
        table.programs.push_back(seats[n].get());
        table.seats.push_back(std::make_unique<LentSeat>(*seats[n]));
      }
      SimulatedClock clock(plan[g].seed);
      const GameState state = PlayGame(gameOptions, table, clock, totals, out, g + 1);
      engines::GameResult& r = results[g];
      for (std::size_t k = 0; k < plan[g].order.size(); ++k) {
        r.kinds.push_back(static_cast<int>(entrants.find(plan[g].order[k])));
        r.money.push_back(state.Players[k].Money);
      }
    }
    violations[static_cast<std::size_t>(job)] = totals.violations;
    for (auto& [kind, seats] : pool) {
      for (auto& seat : seats) {
        engines::EngineCounts& c = counts[static_cast<std::size_t>(job)][kind];
        c.decisions += seat->Counts().decisions;
        c.refusals += seat->Counts().refusals;
        c.faults += seat->Counts().faults;
      }
    }
  };
  std::vector<std::thread> threads;
  for (int j = 1; j < options.jobs; ++j) threads.emplace_back(work, j);
  work(0);
  for (std::thread& t : threads) t.join();

  const int kinds = static_cast<int>(entrants.size());
  const std::vector<engines::Rating> ratings = engines::RateKinds(results, kinds, 200, options.seed);
  std::printf("tournament: %llu games at 2 players and %llu at 4, every kind in every seat order\n",
              static_cast<unsigned long long>(options.games), static_cast<unsigned long long>(options.games));
  std::printf("kind  Elo     95%% interval      games 2p  wins 2p  games 4p  wins 4p\n");
  for (int k = 0; k < kinds; ++k) {
    uint64_t played[2] = {0, 0}, won[2] = {0, 0};
    for (const engines::GameResult& r : results) {
      const int t = r.kinds.size() == 2 ? 0 : 1;
      if (std::find(r.kinds.begin(), r.kinds.end(), k) == r.kinds.end()) continue;
      ++played[t];
      std::size_t best = 0;
      for (std::size_t s = 1; s < r.money.size(); ++s) {
        if (r.money[s] > r.money[best]) best = s;
      }
      if (r.kinds[best] == k) ++won[t];
    }
    const engines::Rating& e = ratings[static_cast<std::size_t>(k)];
    std::printf("%c     %+6.0f  [%+6.0f, %+6.0f]  %8llu  %7llu  %8llu  %7llu\n", entrants[static_cast<std::size_t>(k)], e.elo,
                e.low, e.high, static_cast<unsigned long long>(played[0]), static_cast<unsigned long long>(won[0]),
                static_cast<unsigned long long>(played[1]), static_cast<unsigned long long>(won[1]));
  }
  std::printf("(Bradley-Terry over every pair at a table, the mean at 0; intervals from 200 resamplings of the games)\n");
  // The stopping rule for each pair, the higher rated asked whether it is the stronger.
  constexpr double Margin = 50;
  for (int a = 0; a < kinds; ++a) {
    for (int b = 0; b < kinds; ++b) {
      if (a == b || ratings[static_cast<std::size_t>(a)].elo < ratings[static_cast<std::size_t>(b)].elo ||
          (ratings[static_cast<std::size_t>(a)].elo == ratings[static_cast<std::size_t>(b)].elo && a > b)) {
        continue;
      }
      const std::vector<double> points = engines::Meetings(results, a, b);
      const engines::SprtVerdict v = engines::Sprt(points, Margin);
      const char* verdict = v.outcome == engines::SprtVerdict::Outcome::Stronger      ? "yes"
                            : v.outcome == engines::SprtVerdict::Outcome::NotStronger ? "no"
                                                                                       : "undecided, play more games";
      std::printf("SPRT is %c stronger than %c (H1 +%.0f Elo, alpha = beta = 0.05): %s after %zu of %zu meetings, LLR %.2f, bounds +-%.2f\n",
                  entrants[static_cast<std::size_t>(a)], entrants[static_cast<std::size_t>(b)], Margin, verdict, v.at,
                  points.size(), v.llr, v.bound);
    }
  }
  uint64_t broken = 0;
  for (uint64_t v : violations) broken += v;
  std::map<char, engines::EngineCounts> total;
  for (const auto& job : counts) {
    for (const auto& [kind, c] : job) {
      total[kind].decisions += c.decisions;
      total[kind].refusals += c.refusals;
      total[kind].faults += c.faults;
    }
  }
  for (const auto& [kind, c] : total) {
    std::printf("engine %c: decisions %llu, refusals %llu, faults %llu\n", kind, static_cast<unsigned long long>(c.decisions),
                static_cast<unsigned long long>(c.refusals), static_cast<unsigned long long>(c.faults));
  }
  std::printf("invariant violations %llu\n", static_cast<unsigned long long>(broken));
  return broken == 0 ? 0 : 1;
}

}  // namespace
}  // namespace torvik

int main(int argc, char** argv) {
  if (int rc = 0; torvik::CoachSelfplay(argc, argv, rc)) return rc;
  const auto options = torvik::ParseArguments(argc, argv);
  if (!options) return 2;
  if (options->serve != 0) return torvik::engines::ServeSeat(options->serve, 0, 1);
  try {
    if (!options->entrants.empty()) return torvik::Tournament(*options);
    return torvik::Run(*options);
  } catch (const torvik::IoError& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "selfplay: %s\n", e.what());
    return 1;
  }
}
