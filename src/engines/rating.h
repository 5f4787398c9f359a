// Strength from game results: a Bradley–Terry fit of every pair of kinds that met at a table
// (the one who ended with more money beats the other), given in Elo points with a 95 % interval
// from a bootstrap over whole games; and a sequential probability ratio test for "is A stronger
// than B".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace torvik::engines {

// One finished game: the kind index of every seat and every seat's final money.
struct GameResult {
  std::vector<int> kinds;
  std::vector<int64_t> money;
};

struct Rating {
  double elo = 0;  // the kinds' mean is 0
  double low = 0;  // 95 % interval
  double high = 0;
};

// Ratings of `kinds` kinds; `resamples` bootstrap fits (0: no interval).
std::vector<Rating> RateKinds(const std::vector<GameResult>& games, int kinds, int resamples, uint64_t seed);

// Points of kind a against kind b in their meetings, in game order: 1 a win, 0.5 equal money, 0 a loss.
std::vector<double> Meetings(const std::vector<GameResult>& games, int a, int b);

struct SprtVerdict {
  enum class Outcome { Stronger, NotStronger, Undecided };
  Outcome outcome = Outcome::Undecided;
  double llr = 0;      // at the stop, or after all meetings when undecided
  double bound = 0;    // the upper bound; the lower is its negative
  std::size_t at = 0;  // meetings when it stopped
};

// H0: A is no stronger than B (0 Elo) against H1: A is `elo1` Elo stronger; alpha = beta = 0.05.
SprtVerdict Sprt(const std::vector<double>& points, double elo1);

}  // namespace torvik::engines
