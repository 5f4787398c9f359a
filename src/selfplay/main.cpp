// Self-play: whole games of computer players through the game's own turn loop, checked after
// every turn. Usage: selfplay --games N (--players K | --seats CES...) --seed S [--dir D] [--trace] [--log]
#include <array>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/game_state.h"
#include "model/random.h"
#include "model/text.h"
#include "seats/seat.h"
#include "seats/turn_loop.h"
#include "selfplay/bounds.h"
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
};

void Usage(const char* why) {
  std::fprintf(stderr,
               "selfplay: %s\n"
               "usage: selfplay --games N (--players K | --seats SEATS) --seed S [--dir D] [--trace] [--log]\n"
               "  N  games to play (1 or more)\n"
               "  K  classic computer players per game (2 to 8)\n"
               "  SEATS  one letter a seat, 2 to 8: C classic computer, E reference player, S \"Компьютер+\"\n"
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

std::optional<Options> ParseArguments(int argc, char** argv) {
  Options o;
  bool haveGames = false, havePlayers = false, haveSeed = false;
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
    if (arg != "--games" && arg != "--players" && arg != "--seats" && arg != "--seed" && arg != "--dir") {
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
                    value.find_first_not_of("CES") == std::string_view::npos;
      if (!havePlayers) {
        Usage("--seats takes 2 to 8 letters C, E or S");
        return std::nullopt;
      }
      o.seats = std::string(value);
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
  if (!haveGames || !havePlayers || !haveSeed) {
    Usage("--games, --players (or --seats) and --seed are required");
    return std::nullopt;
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

int Run(const Options& options) {
  if (options.dir) {
    std::error_code ec;
    std::filesystem::create_directories(*options.dir, ec);
  }
  SimulatedClock clock(options.seed);
  Totals totals;
  Out out;
  const auto started = std::chrono::steady_clock::now();

  for (uint64_t g = 1; g <= options.games; ++g) {
    // Each game is a run of the program of its own: a fresh state, no free move remembered.
    GameState state;
    state.KeepHistory = options.log;
    Seats seats;
    for (char kind : options.seats) {
      if (kind == 'S') {
        state.Players.push_back(NewStrongComputer());
        seats.push_back(MakeStrongSeat());
      } else {
        state.Players.push_back(NewComputer());
        seats.push_back(MakeComputerSeat());
        if (kind == 'E') {
          state.Players.back().Name = ToCp1251("Эталон");
          seats.back() = MakeReferenceSeat();
        }
      }
    }
    ComputeBoard(state.Board);
    Rng rng(clock);
    SelfPlayHost host(options, state, rng, totals, out, g);
    uint8_t resumeMark = NewGameMark;
    RunTurns(state, rng, host, seats, resumeMark, 0);
  }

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
  return totals.violations == 0 ? 0 : 1;
}

}  // namespace
}  // namespace torvik

int main(int argc, char** argv) {
  const auto options = torvik::ParseArguments(argc, argv);
  if (!options) return 2;
  try {
    return torvik::Run(*options);
  } catch (const torvik::IoError& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "selfplay: %s\n", e.what());
    return 1;
  }
}
