/*
 * Turns the final money of finished games into Elo ratings with intervals, and tests whether one
 * kind is stronger than another. RateKinds counts wins between kinds with AddGame, lets Fit turn
 * the table into ratings, and repeats both on randomly drawn games to see how far the ratings
 * spread. The test is a separate path: the points from Meetings go into Sprt in game order. No
 * state is kept between calls, and the same seed gives the same draws.
 */
#include "engines/rating.h"

#include <algorithm>
#include <cmath>

namespace torvik::engines {
namespace {

// Wins (a half for equal money) of i over j among all pairs of different kinds at each table.
using Table = std::vector<std::vector<double>>;

// The kinds index the table, so they must be below its size, and money needs an entry for each
// seat. Kinds {0, 1, 1} with money {500, 300, 500} give kind 0 a score of 1.5 and kind 1 a score
// of 0.5; the two seats of kind 1 are not compared.
void AddGame(Table& wins, const GameResult& g) {
  for (std::size_t s = 0; s < g.kinds.size(); ++s) {
    for (std::size_t t = s + 1; t < g.kinds.size(); ++t) {
      const auto a = static_cast<std::size_t>(g.kinds[s]), b = static_cast<std::size_t>(g.kinds[t]);
      if (a == b) continue;
      if (g.money[s] > g.money[t]) {
        wins[a][b] += 1;
      } else if (g.money[s] < g.money[t]) {
        wins[b][a] += 1;
      } else {
        wins[a][b] += 0.5;
        wins[b][a] += 0.5;
      }
    }
  }
}

// The Bradley–Terry strengths by Hunter's MM iterations. Every pair gets half a win each way
// beforehand, so that a kind that always wins keeps a finite rating.
std::vector<double> Fit(Table wins, int n) {
  // wins is a copy, so the added halves stay in here. If one of two kinds won all 9 meetings, the
  // fit sees 9.5 to 0.5, a ratio of 19, or about 512 Elo between them.
  for (int a = 0; a < n; ++a) {
    for (int b = 0; b < n; ++b) {
      if (a != b) wins[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)] += 0.5;
    }
  }
  std::vector<double> gamma(static_cast<std::size_t>(n), 1.0);
  for (int iter = 0; iter < 2000; ++iter) {
    double change = 0;
    for (std::size_t a = 0; a < gamma.size(); ++a) {
      double w = 0, denom = 0;
      for (std::size_t b = 0; b < gamma.size(); ++b) {
        if (a == b) continue;
        w += wins[a][b];
        denom += (wins[a][b] + wins[b][a]) / (gamma[a] + gamma[b]);
      }
      const double next = denom > 0 ? w / denom : gamma[a];
      change = std::max(change, std::fabs(std::log(next / gamma[a])));
      gamma[a] = next;
    }
    // Only ratios of strengths matter, so each round scales their geometric mean back to 1; that
    // makes the mean Elo 0.
    double logMean = 0;
    for (double g : gamma) logMean += std::log(g);
    logMean /= static_cast<double>(n);
    for (double& g : gamma) g /= std::exp(logMean);
    if (change < 1e-9) break;
  }
  std::vector<double> elo;
  for (double g : gamma) elo.push_back(400.0 * std::log10(g));
  return elo;
}

uint64_t SplitMix(uint64_t& s) {
  uint64_t z = (s += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

std::vector<Rating> RateKinds(const std::vector<GameResult>& games, int kinds, int resamples, uint64_t seed) {
  const auto n = static_cast<std::size_t>(kinds);
  const auto tableOf = [&](const std::vector<std::size_t>* pick) {
    Table wins(n, std::vector<double>(n, 0.0));
    if (pick == nullptr) {
      for (const GameResult& g : games) AddGame(wins, g);
    } else {
      for (std::size_t i : *pick) AddGame(wins, games[i]);
    }
    return wins;
  };
  const std::vector<double> elo = Fit(tableOf(nullptr), kinds);
  std::vector<Rating> out(n);
  for (std::size_t k = 0; k < n; ++k) out[k] = {elo[k], elo[k], elo[k]};
  // Also keeps the draw below from dividing by zero games.
  if (games.empty() || resamples <= 0) return out;
  std::vector<std::vector<double>> samples(n);
  std::vector<std::size_t> pick(games.size());
  for (int r = 0; r < resamples; ++r) {
    // Draws as many games as were played, with repeats. Whole games are drawn because the pairs at
    // one table share the same results.
    for (std::size_t& p : pick) p = static_cast<std::size_t>(SplitMix(seed) % games.size());
    const std::vector<double> e = Fit(tableOf(&pick), kinds);
    for (std::size_t k = 0; k < n; ++k) samples[k].push_back(e[k]);
  }
  for (std::size_t k = 0; k < n; ++k) {
    std::sort(samples[k].begin(), samples[k].end());
    const auto at = [&](double q) {
      // With 1000 samples the interval runs from sorted index 25 to index 975.
      return samples[k][std::min(samples[k].size() - 1, static_cast<std::size_t>(q * static_cast<double>(samples[k].size())))];
    };
    out[k].low = at(0.025);
    out[k].high = at(0.975);
  }
  return out;
}

std::vector<double> Meetings(const std::vector<GameResult>& games, int a, int b) {
  std::vector<double> points;
  for (const GameResult& g : games) {
    for (std::size_t s = 0; s < g.kinds.size(); ++s) {
      // Starts at 0, since b may sit before a. Two seats of a against one of b give two points.
      for (std::size_t t = 0; t < g.kinds.size(); ++t) {
        if (g.kinds[s] != a || g.kinds[t] != b) continue;
        points.push_back(g.money[s] > g.money[t] ? 1.0 : g.money[s] < g.money[t] ? 0.0 : 0.5);
      }
    }
  }
  return points;
}

SprtVerdict Sprt(const std::vector<double>& points, double elo1) {
  const double alpha = 0.05, beta = 0.05;
  // For elo1 = 100, p1 is about 0.64: a win adds 0.247 and a loss takes 0.329. With the bound at
  // ln 19, about 2.944, 12 straight wins or 9 straight losses decide.
  const double p0 = 0.5, p1 = 1.0 / (1.0 + std::pow(10.0, -elo1 / 400.0));
  SprtVerdict v;
  v.bound = std::log((1 - beta) / alpha);
  const double lower = std::log(beta / (1 - alpha));
  for (std::size_t i = 0; i < points.size(); ++i) {
    // A half point counts half a win and half a loss.
    v.llr += points[i] * std::log(p1 / p0) + (1 - points[i]) * std::log((1 - p1) / (1 - p0));
    v.at = i + 1;
    if (v.llr >= v.bound) {
      v.outcome = SprtVerdict::Outcome::Stronger;
      return v;
    }
    if (v.llr <= lower) {
      v.outcome = SprtVerdict::Outcome::NotStronger;
      return v;
    }
  }
  return v;
}

}  // namespace torvik::engines
