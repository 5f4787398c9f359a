// The tournament: its plan of games, the jobs that play them, and the table of ratings and the
// stopping rule's verdicts for every pair.
#include "selfplay/tournament.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engines/rating.h"
#include "selfplay/play_game.h"

namespace torvik::selfplay {
namespace {

// A seat that lends a seat kept elsewhere (a tournament's program plays at many tables).
class LentSeat final : public Seat {
 public:
  explicit LentSeat(Seat& seat) : seat_(seat) {}
  void PlayTurn(GameState& state, Rng& rng, TurnHost& host) override { seat_.PlayTurn(state, rng, host); }

 private:
  // Only borrowed: the seat belongs to the pool in PlayJob, which outlives the table of each game,
  // so destroying the table leaves the program running for the next one.
  Seat& seat_;
};

// The tournament's seat orders at a table of `size`: every order of `size` different entrants,
// or, with fewer entrants than seats, every order of all of them repeated round the table.
std::vector<std::string> SeatOrders(const std::string& entrants, std::size_t size) {
  std::string sorted = entrants;
  // next_permutation stops after the last order in sorting sequence, so it visits all of them only
  // when it starts from the sorted one.
  std::sort(sorted.begin(), sorted.end());
  std::vector<std::string> orders;
  if (entrants.size() >= size) {
    std::vector<std::string> seen;
    do {
      std::string order = sorted.substr(0, size);
      // With more than one entrant left out, several permutations share a beginning: of CEMS at
      // two seats, both CEMS and CESM give CE. Keeping each beginning once leaves 12 orders from
      // the 24 permutations.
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

// The same mixing as one step of SimulatedClock, but without state: equal inputs give equal
// outputs, and neighbouring inputs give outputs that look unrelated. The unsigned arithmetic is
// meant to wrap.
uint64_t Mix(uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// One game fixed before any job starts: the seat letters in order and the seed of its clock.
struct Planned {
  std::string order;
  uint64_t seed;
};

// The games count is for each table size, so the plan holds games times the number of sizes,
// grouped by size. Nothing here depends on the jobs, which only divide the finished plan among
// themselves.
std::vector<Planned> PlanGames(const Options& options) {
  std::vector<Planned> plan;
  for (const int players : options.sizes) {
    const auto size = static_cast<std::size_t>(players);
    const std::vector<std::string> orders = SeatOrders(options.entrants, size);
    for (uint64_t i = 0; i < options.games; ++i) {
      // Orders are dealt in turn, so their shares differ by at most one game: 100 games over 12
      // orders give the first four 9 games and the rest 8. The large multiplier keeps the numbers
      // of different sizes apart while i stays below 1,000,003: size 2 starts from 2,000,006 and
      // size 3 from 3,000,009.
      plan.push_back({orders[i % orders.size()], Mix(options.seed ^ Mix(size * 1'000'003ull + i))});
    }
  }
  return plan;
}

// Each job plays every jobs-th game with programs of its own; a game's seed is its own, so the
// results do not depend on the number of jobs.
void PlayJob(const Options& options, const std::vector<Planned>& plan, int job, std::vector<engines::GameResult>& results,
             uint64_t& violations, std::map<char, engines::EngineCounts>& counts) {
  const std::string& entrants = options.entrants;
  // Programs by kind, kept for all of this job's games and made only when a table first needs
  // them. The unique_ptr keeps each seat at its address while the vector grows.
  std::map<char, std::vector<std::unique_ptr<engines::EngineSeat>>> pool;
  Out out;
  Totals totals;
  // With 3 jobs, job 1 plays plan entries 1, 4, 7 and so on. No two jobs share an index, so each
  // writes its own elements of results without a lock.
  for (std::size_t g = static_cast<std::size_t>(job); g < plan.size(); g += static_cast<std::size_t>(options.jobs)) {
    Options gameOptions;
    // Only the seats are set; trace, log and directory keep their defaults, so jobs running side
    // by side write no game lines and save nothing.
    gameOptions.seats = plan[g].order;
    Table table;
    std::map<char, std::size_t> used;
    for (char kind : plan[g].order) {
      const auto engine = options.engines.find(kind);
      if (engine == options.engines.end()) {
        table.seats.push_back(OwnSeat(kind));
        // The empty entry keeps programs in step with the seats, since PlayGame looks them up by
        // seat number.
        table.programs.push_back(nullptr);
        continue;
      }
      auto& seats = pool[kind];
      // Counts the seats of this kind already filled at this table. In CECE the second E takes n =
      // 1 and so a program of its own, not the one at the first E.
      const std::size_t n = used[kind]++;
      if (seats.size() <= n) seats.push_back(std::make_unique<engines::EngineSeat>(engine->second));
      table.programs.push_back(seats[n].get());
      table.seats.push_back(std::make_unique<LentSeat>(*seats[n]));
    }
    SimulatedClock clock(plan[g].seed);
    const GameState state = PlayGame(gameOptions, table, clock, totals, out, g + 1);
    engines::GameResult& r = results[g];
    for (std::size_t k = 0; k < plan[g].order.size(); ++k) {
      // Kinds are stored as positions in the entrants string, not as letters; the ratings and
      // verdicts index by the same positions.
      r.kinds.push_back(static_cast<int>(entrants.find(plan[g].order[k])));
      r.money.push_back(state.Players[k].Money);
    }
  }
  violations = totals.violations;
  for (auto& [kind, seats] : pool) {
    for (auto& seat : seats) {
      engines::EngineCounts& c = counts[kind];
      c.decisions += seat->Counts().decisions;
      c.refusals += seat->Counts().refusals;
      c.faults += seat->Counts().faults;
    }
  }
}

// Each kind's rating with its interval, and the games it played and won at each table size.
void PrintRatings(const Options& options, const std::vector<engines::GameResult>& results,
                  const std::vector<engines::Rating>& ratings) {
  const std::string& entrants = options.entrants;
  const int kinds = static_cast<int>(entrants.size());
  const std::size_t sizes = options.sizes.size();
  const auto games = static_cast<unsigned long long>(options.games);
  std::printf("tournament: %llu games at %d players", games, options.sizes[0]);
  for (std::size_t t = 1; t < sizes; ++t) std::printf("%s%llu at %d", t + 1 == sizes ? " and " : ", ", games, options.sizes[t]);
  std::printf(", every kind in every seat order\n");
  std::printf("kind  Elo     95%% interval    ");
  for (const int size : options.sizes) std::printf("  games %dp  wins %dp", size, size);
  std::printf("\n");
  for (int k = 0; k < kinds; ++k) {
    std::vector<uint64_t> played(sizes, 0), won(sizes, 0);
    for (const engines::GameResult& r : results) {
      // The column is found from the number of seats in the game, which is one of the listed sizes
      // because the plan was built from them.
      const auto t = static_cast<std::size_t>(
          std::find(options.sizes.begin(), options.sizes.end(), static_cast<int>(r.kinds.size())) - options.sizes.begin());
      // A kind seated more than once still counts the game once.
      if (std::find(r.kinds.begin(), r.kinds.end(), k) == r.kinds.end()) continue;
      ++played[t];
      std::size_t best = 0;
      for (std::size_t s = 1; s < r.money.size(); ++s) {
        // Strictly greater, so equal money leaves the win with the earlier seat: 500, 700, 700
        // gives it to seat 1.
        if (r.money[s] > r.money[best]) best = s;
      }
      if (r.kinds[best] == k) ++won[t];
    }
    const engines::Rating& e = ratings[static_cast<std::size_t>(k)];
    std::printf("%c     %+6.0f  [%+6.0f, %+6.0f]", entrants[static_cast<std::size_t>(k)], e.elo, e.low, e.high);
    for (std::size_t t = 0; t < sizes; ++t) {
      std::printf("  %8llu  %7llu", static_cast<unsigned long long>(played[t]), static_cast<unsigned long long>(won[t]));
    }
    std::printf("\n");
  }
  // The 200 is plain text here and has to change together with the count Tournament passes to
  // RateKinds.
  std::printf("(Bradley-Terry over every pair at a table, the mean at 0; intervals from 200 resamplings of the games)\n");
}

// The stopping rule for each pair, the higher rated asked whether it is the stronger.
void PrintVerdicts(const std::string& entrants, const std::vector<engines::GameResult>& results,
                   const std::vector<engines::Rating>& ratings) {
  const int kinds = static_cast<int>(entrants.size());
  constexpr double Margin = 50;
  for (int a = 0; a < kinds; ++a) {
    for (int b = 0; b < kinds; ++b) {
      // Both orders of a pair come up and one is dropped, so each pair is judged once with the
      // higher rated first. Equal ratings go by position: 40, 40 and -80 leave (0, 1), (0, 2) and
      // (1, 2).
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
}

}  // namespace

// Plans every game, plays them in parallel, then rates and prints on the calling thread alone. The
// result is 1 if any turn or game end broke an invariant, otherwise 0; refusals and faults of
// programs are printed but do not change it. There must be at least one job, because PlayJob steps
// through the plan by that number.
int Tournament(const Options& options) {
  const std::string& entrants = options.entrants;
  const std::vector<Planned> plan = PlanGames(options);
  // Sized in full before the threads start: the jobs hold references into these vectors, which
  // therefore must not grow while they run.
  std::vector<engines::GameResult> results(plan.size());
  std::vector<uint64_t> violations(static_cast<std::size_t>(options.jobs), 0);
  std::vector<std::map<char, engines::EngineCounts>> counts(static_cast<std::size_t>(options.jobs));

  const auto work = [&](int job) {
    PlayJob(options, plan, job, results, violations[static_cast<std::size_t>(job)], counts[static_cast<std::size_t>(job)]);
  };
  std::vector<std::thread> threads;
  for (int j = 1; j < options.jobs; ++j) threads.emplace_back(work, j);
  // The calling thread plays job 0 itself, so one job starts no thread at all.
  work(0);
  // Results, violations and counts may be read only after every job has joined.
  for (std::thread& t : threads) t.join();

  const int kinds = static_cast<int>(entrants.size());
  const std::vector<engines::Rating> ratings = engines::RateKinds(results, kinds, 200, options.seed);
  PrintRatings(options, results, ratings);
  PrintVerdicts(entrants, results, ratings);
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
  // Only kinds played by a program have an entry here, and the map prints them in letter order.
  for (const auto& [kind, c] : total) {
    std::printf("engine %c: decisions %llu, refusals %llu, faults %llu\n", kind, static_cast<unsigned long long>(c.decisions),
                static_cast<unsigned long long>(c.refusals), static_cast<unsigned long long>(c.faults));
  }
  std::printf("invariant violations %llu\n", static_cast<unsigned long long>(broken));
  return broken == 0 ? 0 : 1;
}

}  // namespace torvik::selfplay
