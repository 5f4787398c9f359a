#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "model/rules.h"
#include "test_support.h"

namespace torvik {
namespace {

using testing::NewGame;

struct MoveCase {
  int from, step;
  bool down;
  int to;
};

class MoveRateTest : public ::testing::TestWithParam<MoveCase> {};

TEST_P(MoveRateTest, StopsAtTheEndsOfTheScale) {
  const MoveCase c = GetParam();
  GameState s = NewGame({"A", "B"});
  s.Board.RateLevel[4] = static_cast<uint16_t>(c.from);
  MoveRate(s, 4, c.step, c.down);
  EXPECT_EQ(s.Board.RateLevel[4], c.to);
  for (int f = 1; f <= FirmCount; ++f) {
    if (f != 4) {
      EXPECT_EQ(s.Board.RateLevel[f], StartLevel);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, MoveRateTest,
                         ::testing::Values(MoveCase{3, 5, true, 1}, MoveCase{5, 5, true, 1}, MoveCase{6, 5, true, 1},
                                           MoveCase{7, 5, true, 2}, MoveCase{1, 1, true, 1},
                                           MoveCase{30, 3, false, 33}, MoveCase{31, 5, false, 33},
                                           MoveCase{33, 1, false, 33}, MoveCase{28, 5, false, 33},
                                           MoveCase{10, 4, false, 14}));

TEST(Price, IsTenTimesTheLevel) {
  GameState s = NewGame({"A", "B"});
  s.Board.RateLevel[1] = 1;
  s.Board.RateLevel[8] = 33;
  EXPECT_EQ(Price(s, 1), 10);
  EXPECT_EQ(Price(s, 8), 330);
  EXPECT_EQ(Price(s, 2), 100);
}

TEST(Roll, DrawsInOrderAndMovesOnlyTheRolledFirm) {
  FixedClock clock(12'345'678);
  Rng rng(clock);
  std::vector<std::pair<int, int>> draws;
  rng.OnDraw = [&](int n, int v) { draws.emplace_back(n, v); };
  GameState s = NewGame({"A", "B"});
  Roll(s, rng);

  ASSERT_EQ(draws.size(), 5u);
  EXPECT_EQ(draws[0].first, 8);
  EXPECT_EQ(draws[1].first, 5);
  EXPECT_EQ(draws[2].first, 5);
  EXPECT_EQ(draws[3].first, 2);
  EXPECT_EQ(draws[4].first, 2);
  EXPECT_EQ(s.RollFirm, draws[0].second + 1);
  EXPECT_EQ(s.RollStep, draws[1].second + 1);
  EXPECT_EQ(s.FreeStep, draws[2].second + 1);
  EXPECT_EQ(s.RollDown, draws[3].second == 0);
  EXPECT_EQ(s.FreeDown, draws[4].second == 0);
  EXPECT_TRUE(s.RollShown);
  for (int f = 1; f <= FirmCount; ++f) {
    const int expected = f == s.RollFirm ? (s.RollDown ? StartLevel - s.RollStep : StartLevel + s.RollStep) : StartLevel;
    EXPECT_EQ(s.Board.RateLevel[f], expected) << "firm " << f;
  }
}

TEST(Roll, ReseedsFromTheClockBeforeEveryRoll) {
  FixedClock clock(500);
  Rng rng(clock);
  GameState a = NewGame({"A", "B"});
  GameState b = NewGame({"A", "B"});
  Roll(a, rng);
  rng.Random(1000);  // other draws in between do not matter: the roll reseeds
  Roll(b, rng);
  EXPECT_EQ(a.Board.RateLevel, b.Board.RateLevel);
  EXPECT_EQ(a.RollFirm, b.RollFirm);
  EXPECT_EQ(a.FreeStep, b.FreeStep);
  EXPECT_EQ(a.FreeDown, b.FreeDown);
}

TEST(Roll, DifferentMillisecondsGiveDifferentRolls) {
  FixedClock clock(0);
  Rng rng(clock);
  std::set<std::tuple<int, int, int, bool, bool>> seen;
  for (uint32_t ms = 0; ms < 400; ++ms) {
    clock.Set(ms * 37);
    GameState s = NewGame({"A", "B"});
    Roll(s, rng);
    seen.emplace(s.RollFirm, s.RollStep, s.FreeStep, s.RollDown, s.FreeDown);
  }
  // 8 * 5 * 5 * 2 * 2 = 800 outcomes; 400 different seeds must spread widely.
  EXPECT_GT(seen.size(), 150u);
}

TEST(Random, StaysInRangeAndCoversIt) {
  FixedClock clock(86'399'999);
  Rng rng(clock);
  rng.Reseed();
  for (int n : {1, 2, 3, 5, 8}) {
    std::vector<int> hits(static_cast<std::size_t>(n));
    for (int i = 0; i < 2000; ++i) {
      const int v = rng.Random(n);
      ASSERT_GE(v, 0);
      ASSERT_LT(v, n);
      ++hits[static_cast<std::size_t>(v)];
    }
    for (int h : hits) EXPECT_GT(h, 2000 / n / 2) << "n=" << n;
  }
}

TEST(FreeMove, UsesTheRolledStepAndDirectionOnTheChosenFirm) {
  GameState s = NewGame({"A", "B"});
  s.FreeStep = 4;
  s.FreeDown = true;
  s.RollFirm = 2;
  FreeMove(s, 2);
  EXPECT_EQ(s.ChosenFirm, 2);
  EXPECT_EQ(s.Board.RateLevel[2], 6);
  s.FreeDown = false;
  FreeMove(s, 7);
  EXPECT_EQ(s.Board.RateLevel[7], 14);
  EXPECT_EQ(s.ChosenFirm, 7);
}

class TradeTest : public ::testing::Test {
 protected:
  GameState s = NewGame({"Аня", "Борис"});
  TPlayer& p() { return s.Players[0]; }
};

TEST_F(TradeTest, BuyWithExactCashLeavesNothingAndOneMoreIsRefusedSilently) {
  EXPECT_EQ(Buy(s, 0, 3, 51), TradeResult::NotEnoughCash);
  EXPECT_EQ(p().Money, 5000);
  EXPECT_EQ(p().Shares[3], 3);
  EXPECT_TRUE(RefusalText(TradeResult::NotEnoughCash).empty());
  EXPECT_EQ(Buy(s, 0, 3, 50), TradeResult::Done);
  EXPECT_EQ(p().Money, 0);
  EXPECT_EQ(p().Shares[3], 53);
}

TEST_F(TradeTest, CapAllowsExactly900000) {
  p().Shares[5] = 899'999;
  p().Money = MoneyMax;
  EXPECT_EQ(Buy(s, 0, 5, 2), TradeResult::OverCap);
  EXPECT_EQ(p().Shares[5], 899'999);
  EXPECT_EQ(Buy(s, 0, 5, 1), TradeResult::Done);
  EXPECT_EQ(p().Shares[5], 900'000);
  EXPECT_EQ(p().Money, MoneyMax - 100);
}

TEST_F(TradeTest, HugeCountIsRefusedByTheCapWithoutOverflow) {
  EXPECT_EQ(Buy(s, 0, 1, MoneyMax), TradeResult::OverCap);
  EXPECT_EQ(FromCp1251(RefusalText(TradeResult::OverCap)), "Нельзя иметь больше 900000\rакций одной фирмы");
  p().Shares[1] = 0;
  p().Money = MoneyMax;
  // 900000 shares at 330 cost 297,000,000: fits, and is paid exactly.
  s.Board.RateLevel[1] = 33;
  EXPECT_EQ(Buy(s, 0, 1, 900'000), TradeResult::Done);
  EXPECT_EQ(p().Money, MoneyMax - 297'000'000);
}

TEST_F(TradeTest, SaleUpToTheMoneyCeiling) {
  s.Board.RateLevel[2] = 1;  // price 10
  p().Shares[2] = 100;
  p().Money = MoneyMax - 500;
  EXPECT_EQ(Sell(s, 0, 2, 51), TradeResult::TooMuchMoney);
  EXPECT_EQ(FromCp1251(RefusalText(TradeResult::TooMuchMoney)), "Куда Вам столько денег?\rУбьют ещё!");
  EXPECT_EQ(p().Shares[2], 100);
  EXPECT_EQ(p().Money, MoneyMax - 500);
  EXPECT_EQ(Sell(s, 0, 2, 50), TradeResult::Done);
  EXPECT_EQ(p().Money, MoneyMax);
  EXPECT_EQ(p().Shares[2], 50);
}

TEST_F(TradeTest, SellingMoreThanHeldIsRefusedSilently) {
  EXPECT_EQ(Sell(s, 0, 1, 4), TradeResult::NotEnoughShares);
  EXPECT_TRUE(RefusalText(TradeResult::NotEnoughShares).empty());
  EXPECT_EQ(p().Shares[1], 3);
  EXPECT_EQ(p().Money, 5000);
}

TEST_F(TradeTest, SellingEverythingResetsTheMemoToThePrice) {
  s.Board.RateLevel[4] = 15;
  p().HighPrice[4] = 200;
  p().LowPrice[4] = 40;
  EXPECT_EQ(Sell(s, 0, 4, 3), TradeResult::Done);
  EXPECT_EQ(p().HighPrice[4], 150);
  EXPECT_EQ(p().LowPrice[4], 150);
  EXPECT_EQ(p().Money, 5450);
}

TEST_F(TradeTest, MemoWidensWithEveryTrade) {
  s.Board.RateLevel[6] = 8;
  EXPECT_EQ(Buy(s, 0, 6, 1), TradeResult::Done);
  EXPECT_EQ(p().LowPrice[6], 80);
  EXPECT_EQ(p().HighPrice[6], 100);
  s.Board.RateLevel[6] = 12;
  EXPECT_EQ(Sell(s, 0, 6, 1), TradeResult::Done);
  EXPECT_EQ(p().LowPrice[6], 80);
  EXPECT_EQ(p().HighPrice[6], 120);
  // Rate moves alone never touch the memo.
  MoveRate(s, 6, 5, false);
  EXPECT_EQ(p().HighPrice[6], 120);
}

TEST_F(TradeTest, ZeroShareTradesChangeOnlyTheMemo) {
  s.Board.RateLevel[7] = 20;
  EXPECT_EQ(Sell(s, 0, 7, 0), TradeResult::Done);
  EXPECT_EQ(p().Money, 5000);
  EXPECT_EQ(p().Shares[7], 3);
  EXPECT_EQ(p().HighPrice[7], 200);
  EXPECT_EQ(p().LowPrice[7], 100);

  p().Shares[8] = 0;
  p().HighPrice[8] = 0;
  p().LowPrice[8] = 330;
  s.Board.RateLevel[8] = 5;
  EXPECT_EQ(Buy(s, 0, 8, 0), TradeResult::Done);
  EXPECT_EQ(p().Shares[8], 0);
  EXPECT_EQ(p().HighPrice[8], 50);
  EXPECT_EQ(p().LowPrice[8], 50);
}

TEST_F(TradeTest, TradesTouchOnlyTheTradingPlayer) {
  const TPlayer other = s.Players[1];
  EXPECT_EQ(Buy(s, 0, 1, 10), TradeResult::Done);
  EXPECT_EQ(Sell(s, 0, 2, 3), TradeResult::Done);
  EXPECT_EQ(s.Players[1], other);
}

}  // namespace
}  // namespace torvik
