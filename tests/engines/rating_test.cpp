// The tournament's ratings: the strengths found from the results, and the sequential test.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "engines/rating.h"

namespace torvik::engines {
namespace {

TEST(Ratings, BradleyTerryFindsTheStrengthThatMadeTheResults) {
  // Kind 0 beats kind 1 three times in four; kind 2 loses to both.
  std::vector<GameResult> games;
  std::mt19937_64 draw(5);
  std::uniform_real_distribution<double> u(0, 1);
  const double elo[3] = {100, 100 - 400 * std::log10(3.0), -300};
  for (int i = 0; i < 3000; ++i) {
    const int a = i % 3, b = (i + 1 + (i / 3) % 2) % 3;
    if (a == b) continue;
    const double pa = 1 / (1 + std::pow(10, (elo[b] - elo[a]) / 400));
    const bool aWins = u(draw) < pa;
    games.push_back({{a, b}, {aWins ? 2 : 1, aWins ? 1 : 2}});
  }
  const std::vector<Rating> r = RateKinds(games, 3, 100, 1);
  ASSERT_EQ(r.size(), 3u);
  EXPECT_NEAR(r[0].elo - r[1].elo, elo[0] - elo[1], 40);
  EXPECT_NEAR(r[0].elo - r[2].elo, elo[0] - elo[2], 60);
  EXPECT_NEAR(r[0].elo + r[1].elo + r[2].elo, 0, 1e-6);
  for (const Rating& k : r) {
    EXPECT_LT(k.low, k.elo);
    EXPECT_GT(k.high, k.elo);
    EXPECT_LT(k.high - k.low, 120);
  }
}

TEST(Ratings, SequentialTestStopsOnClearResultsAndWaitsOnEvenOnes) {
  EXPECT_EQ(Sprt(std::vector<double>(200, 1.0), 50).outcome, SprtVerdict::Outcome::Stronger);
  EXPECT_EQ(Sprt(std::vector<double>(200, 0.0), 50).outcome, SprtVerdict::Outcome::NotStronger);
  const SprtVerdict even = Sprt(std::vector<double>(20, 0.5), 50);
  EXPECT_EQ(even.outcome, SprtVerdict::Outcome::Undecided);
  EXPECT_EQ(even.at, 20u);
  const SprtVerdict quick = Sprt(std::vector<double>(200, 1.0), 50);
  EXPECT_LT(quick.at, 40u);  // a run of wins decides early
  // Two games of a kind with itself give no meeting; a 4-seat game gives one per ordered pair of kinds.
  const std::vector<GameResult> games = {{{0, 1, 0, 2}, {5, 3, 7, 7}}};
  EXPECT_EQ(Meetings(games, 0, 1), (std::vector<double>{1.0, 1.0}));
  EXPECT_EQ(Meetings(games, 2, 0), (std::vector<double>{1.0, 0.5}));
}

}  // namespace
}  // namespace torvik::engines
