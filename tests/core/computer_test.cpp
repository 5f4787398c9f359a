#include <gtest/gtest.h>

#include "ai/computer.h"
#include "model/rules.h"
#include "test_support.h"
#include "turns/dialogue.h"

namespace torvik {
namespace {

using testing::NewGame;
using testing::PagerUtf8;
using testing::RecordingView;

// A clock time whose reseed makes the first Random(n) come out as v.
uint32_t TimeForFirstDraw(int n, int v) {
  for (uint32_t ms = 0;; ++ms) {
    FixedClock c(ms);
    Rng r(c);
    r.Reseed();
    if (r.Random(n) == v) return ms;
  }
}

class Computer : public ::testing::Test {
 protected:
  GameState s = NewGame({"Компьютер", "Аня", "Борис"});
  FixedClock clock{0};
  Rng rng{clock};
  RecordingView view{s};
  std::vector<std::pair<int, int>> draws;

  void SetUp() override {
    rng.OnDraw = [this](int n, int v) { draws.emplace_back(n, v); };
  }
  TPlayer& me() { return s.Players[0]; }
  void SellFirm(int firm, uint32_t ms) {
    clock.Set(ms);
    rng.Reseed();
    ComputerSell(s, rng, firm);
  }
};

TEST_F(Computer, FirstTurnOfANewGameBuysFivePercentPerFirm) {
  ComputerTradingPass(s, rng, view);
  const std::array<int32_t, 8> bought = {2, 2, 2, 2, 2, 2, 1, 1};
  for (int f = 1; f <= FirmCount; ++f) EXPECT_EQ(me().Shares[f], 3 + bought[f - 1]) << "firm " << f;
  EXPECT_EQ(me().Money, 3600);
  EXPECT_TRUE(draws.empty());  // no rule applies at level 10 with no bargain noted
  for (int f = 1; f <= FirmCount; ++f) EXPECT_EQ(me().LowPrice[f], 330);
}

TEST_F(Computer, StageOneSpendsTheWholeCashInFirmOrder) {
  s.Board.RateLevel[1] = 3;
  s.Board.RateLevel[2] = 2;
  ComputerBuyStages(s);
  EXPECT_EQ(me().Shares[1], 3 + 166);
  EXPECT_EQ(me().LowPrice[1], 30);
  EXPECT_EQ(me().Shares[2], 3 + 1);
  EXPECT_EQ(me().LowPrice[2], 20);
  EXPECT_EQ(me().Money, 0);
  for (int f = 3; f <= FirmCount; ++f) EXPECT_EQ(me().Shares[f], 3);
}

TEST_F(Computer, StageOneNotesTheBargainEvenWhenItBuysNothing) {
  s.Board.RateLevel[5] = 1;
  me().Money = 9;
  ComputerBuyStages(s);
  EXPECT_EQ(me().Shares[5], 3);
  EXPECT_EQ(me().LowPrice[5], 10);
}

TEST_F(Computer, PurchasesStopAtTheCap) {
  s.Board.RateLevel[1] = 1;
  for (int f = 2; f <= FirmCount; ++f) s.Board.RateLevel[f] = 14;  // never bought
  me().Shares[1] = 899'990;
  ComputerBuyStages(s);
  EXPECT_EQ(me().Shares[1], 900'000);
  EXPECT_EQ(me().Money, 5000 - 10 * 10);
}

TEST_F(Computer, LaterStagesTakeTheirShareOfWhatIsLeft) {
  s.Board.RateLevel[1] = 5;   // stage 2: 30% of 5000 = 1500 -> 30 shares at 50
  s.Board.RateLevel[2] = 9;   // stage 3: 20% of 3500 = 700 -> 7 shares at 90 (630)
  for (int f = 3; f <= FirmCount; ++f) s.Board.RateLevel[f] = 14;  // never bought
  ComputerBuyStages(s);
  EXPECT_EQ(me().Shares[1], 33);
  EXPECT_EQ(me().Shares[2], 10);
  EXPECT_EQ(me().Money, 5000 - 1500 - 630);
  for (int f = 3; f <= FirmCount; ++f) EXPECT_EQ(me().Shares[f], 3);
}

struct SaleCase {
  int level;
  int draw;  // the first draw after the reseed; -1: no draw expected
  int sold;
};

class SellingBands : public Computer, public ::testing::WithParamInterface<SaleCase> {};

TEST_P(SellingBands, SellsItsShareOfAHundred) {
  const SaleCase c = GetParam();
  s.Board.RateLevel[3] = static_cast<uint16_t>(c.level);
  me().Shares[3] = 100;
  const int n = c.level >= 24 ? 3 : 2;
  SellFirm(3, c.draw < 0 ? 0 : TimeForFirstDraw(n, c.draw));
  EXPECT_EQ(me().Shares[3], 100 - c.sold);
  EXPECT_EQ(me().Money, 5000 + c.sold * 10 * c.level);
  EXPECT_EQ(draws.size(), c.draw < 0 ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, SellingBands,
    ::testing::Values(SaleCase{33, -1, 100}, SaleCase{29, -1, 100}, SaleCase{28, 0, 80}, SaleCase{28, 1, 80},
                      SaleCase{28, 2, 0}, SaleCase{24, 1, 80}, SaleCase{24, 2, 0}, SaleCase{23, 1, 40},
                      SaleCase{23, 0, 0}, SaleCase{19, 1, 40}, SaleCase{18, 1, 10}, SaleCase{15, 1, 10},
                      SaleCase{15, 0, 0}, SaleCase{14, -1, 0}, SaleCase{1, -1, 0}));

TEST_F(Computer, TenPercentOfSevenSharesIsNothing) {
  s.Board.RateLevel[2] = 15;
  me().Shares[2] = 7;
  SellFirm(2, TimeForFirstDraw(2, 1));
  EXPECT_EQ(me().Shares[2], 7);
  EXPECT_EQ(me().Money, 5000);
}

TEST_F(Computer, ABargainUpAHundredMayBeCashedIn) {
  s.Board.RateLevel[4] = 13;  // 130, 100 above the bargain at 30
  me().LowPrice[4] = 30;
  me().Shares[4] = 50;
  SellFirm(4, TimeForFirstDraw(3, 0));
  EXPECT_EQ(me().Shares[4], 50);
  EXPECT_EQ(me().LowPrice[4], 30);
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].first, 3);

  // The rule reseeds itself, so the draw is the one of the clock's millisecond.
  SellFirm(4, TimeForFirstDraw(3, 1));
  EXPECT_EQ(me().Shares[4], 0);
  EXPECT_EQ(me().Money, 5000 + 50 * 130);
  EXPECT_EQ(me().LowPrice[4], 330);

  // 90 above is not enough, and nothing is drawn.
  draws.clear();
  s.Board.RateLevel[5] = 12;
  me().LowPrice[5] = 30;
  SellFirm(5, TimeForFirstDraw(3, 1));
  EXPECT_EQ(me().Shares[5], 3);
  EXPECT_TRUE(draws.empty());
}

TEST_F(Computer, TheBargainRuleStillDrawsAfterTheTopRuleSoldOut) {
  s.Board.RateLevel[6] = 30;
  me().LowPrice[6] = 30;
  me().Shares[6] = 10;
  SellFirm(6, TimeForFirstDraw(3, 1));
  EXPECT_EQ(me().Shares[6], 0);
  EXPECT_EQ(me().Money, 5000 + 10 * 300);
  EXPECT_EQ(me().LowPrice[6], 330);
  EXPECT_EQ(draws.size(), 1u);
}

TEST_F(Computer, APersonNamedComputerStartsWithTheBargainMemoOfAPerson) {
  GameState g = NewGame({"Аня", "Компьютер"});
  g.Players[1] = NewPerson(ComputerName());
  ASSERT_TRUE(IsComputer(g.Players[1]));
  g.CurrentPlayer = 1;
  g.Board.RateLevel[2] = 20;  // price 200, 100 above the person's start memo of 100
  clock.Set(TimeForFirstDraw(3, 1));
  rng.Reseed();
  ComputerSell(g, rng, 2);
  EXPECT_EQ(g.Players[1].Shares[2], 0);
  EXPECT_EQ(g.Players[1].LowPrice[2], 330);
}

TEST_F(Computer, SalesStopAtTheMoneyCeiling) {
  s.Board.RateLevel[1] = 33;
  me().Shares[1] = 900'000;
  me().Money = MoneyMax - 1000;
  SellFirm(1, 0);
  EXPECT_EQ(me().Money, MoneyMax - 1000 + 3 * 330);
  EXPECT_EQ(me().Shares[1], 900'000 - 3);
}

// Free move choice.
class FreeChoice : public Computer {
 protected:
  void Up(int step) {
    s.FreeStep = static_cast<uint8_t>(step);
    s.FreeDown = false;
  }
  void Down(int step) {
    s.FreeStep = static_cast<uint8_t>(step);
    s.FreeDown = true;
  }
  void HoldOnly(std::initializer_list<std::pair<int, int32_t>> holdings) {
    for (int f = 1; f <= FirmCount; ++f) me().Shares[f] = 0;
    for (auto [f, n] : holdings) me().Shares[f] = n;
  }
};

TEST_F(FreeChoice, UpGoesToTheLargestHoldingWithRoomForTheWholeStep) {
  Up(5);
  HoldOnly({{2, 40}, {5, 90}, {7, 90}});
  s.Board.RateLevel[5] = 29;  // 29 + 5 > 33
  ASSERT_TRUE(ChooseFreeMoveFirm(s));
  EXPECT_EQ(s.ChosenFirm, 7);
  s.Board.RateLevel[5] = 28;  // 28 + 5 = 33 fits; equal holdings keep the lower firm
  ASSERT_TRUE(ChooseFreeMoveFirm(s));
  EXPECT_EQ(s.ChosenFirm, 5);
}

TEST_F(FreeChoice, WithNothingToGainTheLastFreeMoveFirmIsMovedAgain) {
  Up(3);
  HoldOnly({});
  s.ChosenFirm = 6;
  ASSERT_TRUE(ChooseFreeMoveFirm(s));
  EXPECT_EQ(s.ChosenFirm, 6);
}

TEST_F(FreeChoice, WithNoFirmEverChosenThereIsNoFreeMove) {
  Up(3);
  HoldOnly({});
  s.ChosenFirm = 0;
  EXPECT_FALSE(ChooseFreeMoveFirm(s));
  // The whole turn runs without a free move and without touching a firm 0.
  s.Players[0] = NewComputer();
  HoldOnly({});
  me().Money = 0;
  const auto before = s.Board.RateLevel;
  clock.Set(TimeForFirstDraw(8, 0));
  AImoving(s, rng, view);
  int moved = 0;
  for (int f = 1; f <= FirmCount; ++f) moved += s.Board.RateLevel[f] != before[f];
  EXPECT_LE(moved, 1);
}

TEST_F(FreeChoice, DownHitsTheLargestOpponentHoldingBelowItsOwn) {
  Down(3);
  HoldOnly({{2, 50}, {4, 100}});
  s.Players[1].Shares.fill(0);
  s.Players[2].Shares.fill(0);
  s.Players[1].Shares[2] = 40;  // candidate: 40 < 50
  s.Players[2].Shares[4] = 60;  // candidate: 60 < 100, and bigger
  ASSERT_TRUE(ChooseFreeMoveFirm(s));
  EXPECT_EQ(s.ChosenFirm, 4);

  s.Board.RateLevel[4] = 3;  // the whole step does not fit above level 1
  s.ChosenFirm = 0;
  ASSERT_TRUE(ChooseFreeMoveFirm(s));
  EXPECT_EQ(s.ChosenFirm, 2);
  s.Board.RateLevel[4] = 4;
  ASSERT_TRUE(ChooseFreeMoveFirm(s));
  EXPECT_EQ(s.ChosenFirm, 4);
}

TEST_F(FreeChoice, DownNeedsAnOpponentWithFewerSharesButSome) {
  Down(2);
  HoldOnly({{2, 50}});
  s.Players[1].Shares.fill(0);
  s.Players[2].Shares.fill(0);
  s.Players[1].Shares[2] = 60;  // more than the computer's: no candidate
  s.ChosenFirm = 8;
  ASSERT_TRUE(ChooseFreeMoveFirm(s));
  EXPECT_EQ(s.ChosenFirm, 8);
  s.Players[1].Shares[2] = 0;  // nothing to lose: no candidate either
  ASSERT_TRUE(ChooseFreeMoveFirm(s));
  EXPECT_EQ(s.ChosenFirm, 8);
  s.Players[1].Shares[2] = 50;  // equal: the computer would not lose strictly more
  ASSERT_TRUE(ChooseFreeMoveFirm(s));
  EXPECT_EQ(s.ChosenFirm, 8);
}

TEST_F(Computer, AWholeTurnLeavesTheDocumentedEndState) {
  clock.Set(777);
  AImoving(s, rng, view);
  EXPECT_EQ(s.State, TurnState::three);
  EXPECT_FALSE(s.RollShown);
  EXPECT_EQ(PagerUtf8(s), "Покупаю");
  EXPECT_EQ(view.pauses, 7);
  EXPECT_EQ(view.pants, 3);
  EXPECT_EQ(view.pagerShown, (std::vector<std::string>{"Продаю", "Покупаю", "Продаю", "Покупаю"}));
  EXPECT_NE(s.ChosenFirm, 0);  // the computer holds shares of every firm after its first pass
  for (int f = 1; f <= FirmCount; ++f) {
    EXPECT_GE(s.Board.RateLevel[f], 1);
    EXPECT_LE(s.Board.RateLevel[f], MaxLevel);
  }
  EXPECT_GE(me().Money, 0);
}

TEST_F(Computer, TheSecondPassSeesTheRollsMoves) {
  // A firm pushed to level 29 or above by the roll is sold out in the same turn.
  for (int f = 1; f <= FirmCount; ++f) s.Board.RateLevel[f] = 33;
  me().Money = 0;
  clock.Set(31337);
  AImoving(s, rng, view);
  for (int f = 1; f <= FirmCount; ++f) {
    if (s.Board.RateLevel[f] >= 29) {
      EXPECT_EQ(me().Shares[f], 0) << "firm " << f;
    }
  }
}

}  // namespace
}  // namespace torvik
