// Usage: selfplay --games N --seats CESH... --seed S [--chances]
//        selfplay --calibrate --games N --seed S [--kinds CES]
#include "selfplay/coach_options.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "coach/coach.h"
#include "model/game_state.h"
#include "model/random.h"
#include "model/text.h"
#include "seats/seat.h"
#include "seats/turn_loop.h"
#include "turns/game_end.h"

namespace torvik {
namespace {

constexpr uint32_t MillisecondsPerDay = 86'400'000;

// splitmix64, the same sequence the rest of self-play draws from.
uint64_t SplitMix(uint64_t& state) {
  // The caller's state moves on by one fixed step per call, and the lines below only mix a copy of
  // it, so equal states give equal sequences.
  uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// The simulated time of day of the rest of self-play, so that a seed gives the same games.
class CoachClock final : public Clock {
 public:
  explicit CoachClock(uint64_t seed) : state_(seed) { now_ = static_cast<uint32_t>(SplitMix(state_) % MillisecondsPerDay); }
  uint32_t MillisecondsOfDay() override {
    // The step is 1 to 997 ms, so two readings in a row always differ. The sum stays far below the
    // 32-bit limit, and one subtraction is enough at midnight: 86,399,900 + 500 gives 86,400,400,
    // which becomes 400.
    uint32_t next = now_ + 1 + static_cast<uint32_t>(SplitMix(state_) % 997);
    if (next >= MillisecondsPerDay) next -= MillisecondsPerDay;
    now_ = next;
    return now_;
  }

 private:
  uint64_t state_;
  uint32_t now_ = 0;
};

// seats is used by plain games and kinds by a calibration; games stays at 1 or more once parsed,
// since the win shares are divided by it.
struct CoachOptions {
  uint64_t games = 0;
  std::string seats;
  uint64_t seed = 0;
  bool chances = false;
  bool calibrate = false;
  std::string kinds = "CSE";  // the kinds a calibration draws its seats from
};

// A host without a display: most callbacks do nothing, and what is left of a game is its winner
// and, when asked for, one point before each turn and one at the end. Two players' 50 turns thus
// give 51 points.
class QuietHost final : public TurnHost {
 public:
  QuietHost(GameState& state, bool chances) : state_(state), chances_(chances) {}
  void Pager() override {}
  void KeysChanged() override {}
  void Pant() override {}
  void Message(std::string_view) override {}
  void TurnStarting() override {
    if (chances_) History.push_back(coach::PointAfterLastMove(state_));
  }
  // Returns with State unchanged, so a PersonSeat, which loops until State is `all` or `endg`,
  // would never finish with this host.
  void WaitForPerson() override {}
  void TurnChange() override {}
  void EndGame() override {
    // The chances after the last move come before the valuation sells the holdings; both give
    // the same worths.
    if (chances_) History.push_back(coach::PointAfterLastMove(state_));
    // The order matters: the winner is picked after the holdings have been turned into money.
    ValueHoldings(state_);
    WinnerSeat = Winner(state_);
  }
  std::vector<coach::ChancePoint> History;
  // Stays -1 until EndGame has run.
  int WinnerSeat = -1;

 private:
  GameState& state_;
  bool chances_;
};

// Any letter without a line of its own gives the classic computer, so letters are checked when the
// options are parsed.
std::unique_ptr<Seat> SeatOf(char kind) {
  if (kind == 'S') return MakeStrongSeat();
  if (kind == 'E') return MakeReferenceSeat();
  if (kind == 'H') return coach::MakeHintedSeat();
  return MakeComputerSeat();
}

// The reference and hinted players are classic computers under another name. SeatsFor has no seat
// for either of them, which is why PlayOne builds its own table with SeatOf.
TPlayer PlayerOf(char kind) {
  if (kind == 'S') return NewStrongComputer();
  TPlayer p = NewComputer();
  if (kind == 'E') p.Name = ToCp1251("Эталон");
  if (kind == 'H') p.Name = ToCp1251("Подсказка");
  return p;
}

// One game of `seats`; the host keeps the chances' history when asked.
int PlayOne(const std::string& seats, Clock& clock, GameState& state, bool chances,
            std::vector<coach::ChancePoint>& history) {
  Seats table;
  for (char kind : seats) {
    // The seat and its player are added together, so index k means the same in both; RunTurns
    // throws if the two sizes differ.
    table.push_back(SeatOf(kind));
    state.Players.push_back(PlayerOf(kind));
  }
  ComputeBoard(state.Board);
  // Each game has a new Rng, but the clock under it is the run's own and goes on from where the
  // previous game left it.
  Rng rng(clock);
  QuietHost host(state, chances);
  // With this mark the game starts at seat 0 and turn 1, and the 0 passed below as the saved turn
  // is not used.
  uint8_t resumeMark = NewGameMark;
  RunTurns(state, rng, host, table, resumeMark, 0);
  history = std::move(host.History);
  return host.WinnerSeat;
}

// The whole text must be an unsigned number: "12x", "-1", an empty text and a value beyond 64 bits
// all fail. After "12x" value already holds 12, so it may be used only when the result is true.
bool Number(std::string_view text, uint64_t& value) {
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && ptr == text.data() + text.size() && !text.empty();
}

// Returns the exit code, so that a caller can report the mistake and set rc in one expression.
int Usage(const char* why) {
  std::fprintf(stderr,
               "selfplay: %s\n"
               "usage: selfplay --games N --seats SEATS --seed S [--chances]\n"
               "       selfplay --calibrate --games N --seed S [--kinds CES]\n"
               "  SEATS  2 to 8 letters: C classic computer, E reference player, S \"Компьютер+\",\n"
               "         H a seat that plays the coach's hint at every decision\n"
               "  --chances    each seat's chance of winning after every move, beside the game's winner\n"
               "  --calibrate  games of mixed kinds and sizes; the chances by tenths against the wins\n"
               "  --kinds      the kinds whose seats a calibration draws (all three unless given)\n",
               why);
  return 2;
}

int RunGames(const CoachOptions& o) {
  CoachClock clock(o.seed);
  // Indexed by the seat's letter, so seats of one kind add to one count; the letters are ASCII and
  // stay below 128.
  std::array<uint64_t, 128> wins{};
  const auto started = std::chrono::steady_clock::now();
  for (uint64_t g = 1; g <= o.games; ++g) {
    GameState state;
    std::vector<coach::ChancePoint> history;
    const int winner = PlayOne(o.seats, clock, state, o.chances, history);
    ++wins[static_cast<unsigned char>(o.seats[static_cast<std::size_t>(winner)])];
    for (const coach::ChancePoint& p : history) {
      std::printf("game %llu winner %d turn %d mover %d:", static_cast<unsigned long long>(g), winner, p.Turn, p.Mover);
      for (double c : p.Chance) std::printf(" %5.1f", 100 * c);
      std::printf("\n");
    }
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("games %llu, seconds %.1f\n", static_cast<unsigned long long>(o.games), seconds);
  std::string line = "wins:";
  for (std::size_t k = 0; k < o.seats.size(); ++k) {
    const char kind = o.seats[k];
    // Prints each kind once, at its first seat: in "CCE" the second C is found at 0, not 1, and
    // skipped. The share belongs to all seats of the kind together, so two C seats with 60 wins in
    // 100 games show 60%.
    if (o.seats.find(kind) != k) continue;
    char part[32];
    std::snprintf(part, sizeof part, " %c=%.1f%%", kind,
                  100.0 * static_cast<double>(wins[static_cast<unsigned char>(kind)]) / static_cast<double>(o.games));
    line += part;
  }
  std::printf("%s\n", line.c_str());
  return 0;
}

// Every position between turns of games of mixed kinds (C, S, E) and sizes (2 to 8): each seat's
// estimate, by tenths, against whether that seat won; the Brier score against the even guess.
int Calibrate(const CoachOptions& o) {
  CoachClock clock(o.seed);
  // The tables are drawn from a sequence apart from the clock's, so drawing one does not advance
  // the time the games see.
  uint64_t draw = o.seed ^ 0x5eed5eedull;
  std::array<uint64_t, 10> count{};
  std::array<double, 10> predicted{}, won{};
  double brier = 0, naive = 0;
  uint64_t positions = 0;
  for (uint64_t g = 1; g <= o.games; ++g) {
    // The remainder is 0 to 6, which gives 2 to 8 players.
    const int players = 2 + static_cast<int>(SplitMix(draw) % 7);
    std::string seats;
    // A letter repeated in kinds weighs more: "CCE" draws C about twice in three.
    for (int k = 0; k < players; ++k) seats += o.kinds[SplitMix(draw) % o.kinds.size()];
    GameState state;
    std::vector<coach::ChancePoint> history;
    const int winner = PlayOne(seats, clock, state, true, history);
    // The last point is the game's own valuation, certain by construction: it is left out.
    for (std::size_t i = 0; i + 1 < history.size(); ++i) {
      // Counts points, whereas count below grows once for every seat at each point.
      ++positions;
      for (int k = 0; k < players; ++k) {
        const double p = history[i].Chance[static_cast<std::size_t>(k)];
        const double outcome = k == winner ? 1.0 : 0.0;
        // 0.37 falls in tenth 3; a chance of exactly 1 would give 10, past the end of the arrays,
        // and is held at 9.
        const auto tenth = static_cast<std::size_t>(std::min(9, static_cast<int>(p * 10)));
        ++count[tenth];
        predicted[tenth] += p;
        won[tenth] += outcome;
        brier += (p - outcome) * (p - outcome);
        // The even guess gives every seat the same chance. With 4 players the winner adds 0.75
        // squared and the others 0.25 squared each, 0.75 in all for the position; an estimate has
        // to stay below that to be better.
        naive += (1.0 / players - outcome) * (1.0 / players - outcome);
      }
    }
  }
  std::printf("games %llu, positions %llu\n", static_cast<unsigned long long>(o.games),
              static_cast<unsigned long long>(positions));
  std::printf("estimate   seats    mean estimate  won\n");
  for (std::size_t t = 0; t < 10; ++t) {
    const double n = static_cast<double>(count[t]);
    // A tenth that no estimate fell into prints zeros instead of dividing by 0.
    std::printf("%3zu-%3zu%%  %7llu  %6.1f%%        %6.1f%%\n", t * 10, t * 10 + 10, static_cast<unsigned long long>(count[t]),
                n > 0 ? 100 * predicted[t] / n : 0.0, n > 0 ? 100 * won[t] / n : 0.0);
  }
  const double p = static_cast<double>(positions);
  // Both sums run over all seats but are divided by positions, so each score is per position. In
  // the last figure that divisor cancels out: 0.45 against 0.75 is better by 40%.
  std::printf("brier %.4f, even guess %.4f, better by %.1f%%\n", brier / p, naive / p, 100 * (1 - brier / naive));
  return 0;
}

}  // namespace

// Returns false, with rc untouched, when the arguments ask for nothing handled here; true means
// the command was dealt with and rc is its exit code, even after a usage error.
bool CoachSelfplay(int argc, char** argv, int& rc) {
  CoachOptions o;
  bool mine = false, haveGames = false, haveSeed = false;
  // This first pass only decides whose command it is and reports no mistakes. An H among the seats
  // is enough, even without --chances.
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--chances" || arg == "--calibrate") mine = true;
    if (arg == "--seats" && i + 1 < argc && std::string_view(argv[i + 1]).find('H') != std::string_view::npos) mine = true;
  }
  if (!mine) return false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--chances") {
      o.chances = true;
    } else if (arg == "--calibrate") {
      o.calibrate = true;
    } else if (arg == "--kinds" && i + 1 < argc) {
      o.kinds = argv[++i];
      if (o.kinds.empty() || o.kinds.size() > 3 || o.kinds.find_first_not_of("CES") != std::string::npos) {
        // The comma sets rc first and then returns true.
        return rc = Usage("--kinds takes one to three of C, E and S"), true;
      }
    } else if ((arg == "--games" || arg == "--seed" || arg == "--seats") && i + 1 < argc) {
      const std::string_view value = argv[++i];
      if (arg == "--games") {
        haveGames = Number(value, o.games) && o.games >= 1;
        if (!haveGames) return rc = Usage("--games takes a whole number of 1 or more"), true;
      } else if (arg == "--seed") {
        haveSeed = Number(value, o.seed);
        if (!haveSeed) return rc = Usage("--seed takes a whole number of 0 or more"), true;
      } else {
        if (value.size() < MinPlayers || value.size() > MaxPlayers || value.find_first_not_of("CESH") != std::string_view::npos) {
          return rc = Usage("--seats takes 2 to 8 letters C, E, S or H"), true;
        }
        o.seats = std::string(value);
      }
    } else {
      // An option that stands last without its value also ends here, because the branches above
      // require a following argument.
      return rc = Usage(("unknown argument " + std::string(arg)).c_str()), true;
    }
  }
  // A calibration draws its own tables, so --seats may be left out with it and has no effect if
  // given.
  if (!haveGames || !haveSeed || (o.seats.empty() && !o.calibrate)) {
    rc = Usage("--games, --seats (or --calibrate) and --seed are required");
    return true;
  }
  rc = o.calibrate ? Calibrate(o) : RunGames(o);
  return true;
}

}  // namespace torvik
