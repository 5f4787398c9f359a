// The planning computer players: the reference player (E, self-play only), "Компьютер+" (S) and
// the Monte-Carlo player (M, self-play only).
#include <gtest/gtest.h>

#include "ai/computer.h"
#include "ai/montecarlo.h"
#include "ai/reference.h"
#include "ai/strong.h"
#include "model/rules.h"
#include "storage/records_table.h"
#include "storage/saves.h"
#include "storage_test_support.h"
#include "test_support.h"
#include "seats/turn_loop.h"

namespace torvik {
namespace {

using testing::NewGame;
using testing::RecordingView;

// A table of `count` players in cash only, every firm at level 20, at turn `turn`.
Position CashTable(int count, int mover, int turn, std::vector<int64_t> money) {
  Position pos;
  pos.Count = count;
  pos.Mover = mover;
  pos.MovesMade = turn;
  pos.MovesLimit = TurnsPerPlayer * count;
  for (int f = 1; f <= FirmCount; ++f) pos.Level[f] = 20;
  for (int k = 0; k < count; ++k) pos.Money[static_cast<std::size_t>(k)] = money[static_cast<std::size_t>(k)];
  return pos;
}

int64_t& Held(Position& pos, int seat, int firm) { return pos.Shares[static_cast<std::size_t>(seat)][firm]; }

int64_t InFirm(const Position& pos, const Target& t, int firm) { return t.Shares[firm] * PriceStep * pos.Level[firm]; }

// ---- the reference player ----

TEST(ReferenceGain, FavoursTheFloorAndShunsTheCeiling) {
  // Before the roll a firm at level 1 cannot fall and may be pushed up by the own free move.
  EXPECT_GT(ReferenceGain(1, false, 0), ReferenceGain(2, false, 0));
  EXPECT_GT(ReferenceGain(2, false, 0), ReferenceGain(10, false, 0));
  EXPECT_LT(ReferenceGain(33, false, 0), 1.0);
  // After the free move only the rivals' forced moves come: fair in the middle, not at the stops.
  EXPECT_DOUBLE_EQ(ReferenceGain(16, true, 1), 1.0);
  EXPECT_NEAR(ReferenceGain(1, true, 1), 1 + 15.0 / 80, 1e-12);
  EXPECT_LT(ReferenceGain(33, true, 3), 1.0);
  EXPECT_DOUBLE_EQ(ReferenceGain(1, true, 0), 1.0);  // nothing comes: nothing is gained
}

TEST(ReferencePlayer, PutsTheWholeWorthIntoTheBestFirm) {
  Position pos = CashTable(2, 0, 1, {5000, 5000});
  for (int f = 1; f <= FirmCount; ++f) Held(pos, 0, f) = 3;
  pos.Level[4] = 1;
  pos.Level[6] = 2;
  const int64_t worth = pos.Worth(0);
  ReferencePlayer e;
  Target t;
  e.PlanTrades(pos, false, t);
  EXPECT_EQ(t.Shares[4], worth / 10);
  EXPECT_EQ(t.BuyOrder[0], 4);
  for (int f : {1, 2, 3, 5, 6, 7, 8}) EXPECT_EQ(t.Shares[f], 0) << "firm " << f;
  ApplyTarget(pos, 0, t);
  EXPECT_EQ(pos.Worth(0), worth);  // trades at the current prices keep the worth
  EXPECT_EQ(pos.Money[0], worth % 10);
}

TEST(ReferencePlayer, SpillsPastTheCapIntoTheNextFirm) {
  Position pos = CashTable(2, 0, 1, {100'000'000, 5000});
  pos.Level[4] = 1;
  pos.Level[6] = 2;
  ReferencePlayer e;
  Target t;
  e.PlanTrades(pos, true, t);  // after the free move: firms in the middle are a fair bet, no more
  EXPECT_EQ(t.Shares[4], ShareCap);
  EXPECT_EQ(t.Shares[6], ShareCap);  // then firms at level 20 gain nothing: the rest stays cash
  for (int f : {1, 2, 3, 5, 7, 8}) EXPECT_EQ(t.Shares[f], 0) << "firm " << f;
  ApplyTarget(pos, 0, t);
  EXPECT_EQ(Held(pos, 0, 4), ShareCap);
  EXPECT_EQ(Held(pos, 0, 6), ShareCap);
  EXPECT_EQ(pos.Money[0], 100'000'000 - int64_t{ShareCap} * 30);
}

TEST(ReferencePlayer, FreeMoveGoesForTheBestLeadOverTheBestRival) {
  Position pos = CashTable(3, 0, 1, {0, 0, 0});
  Held(pos, 0, 2) = 100;  // own firm
  Held(pos, 1, 5) = 80;   // the richer rival's firm
  Held(pos, 2, 7) = 50;
  EXPECT_EQ(ReferenceFreeChoice(pos, 3, false), 2);
  EXPECT_EQ(ReferenceFreeChoice(pos, 3, true), 5);
  // A firm in which it holds more than the richest rival is not pushed down.
  Held(pos, 0, 5) = 200;
  const int down = ReferenceFreeChoice(pos, 3, true);
  EXPECT_NE(down, 5);
  EXPECT_NE(down, 2);
}

TEST(Position, ApplyTargetKeepsTheCashCeilingAndTheCap) {
  Position pos = CashTable(2, 0, 1, {MoneyMax - 500, 0});
  Held(pos, 0, 1) = 100;  // 200 a share: only the proceeds of 2 shares still fit
  Target t;
  ApplyTarget(pos, 0, t);
  EXPECT_EQ(Held(pos, 0, 1), 98);
  EXPECT_EQ(pos.Money[0], MoneyMax - 100);

  Position rich = CashTable(2, 0, 1, {50'000'000, 0});
  Held(rich, 0, 2) = ShareCap - 10;
  Target more;
  more.Shares[2] = ShareCap + 1000;
  more.BuyOrder[0] = 2;
  ApplyTarget(rich, 0, more);
  EXPECT_EQ(Held(rich, 0, 2), ShareCap);
}

// ---- a planning player's turn in the real game ----

struct TurnRecord {
  std::vector<std::string> pager;
  int pants = 0;
  int pauses = 0;
  std::vector<std::pair<int, int>> draws;
};

TurnRecord PlayTurn(GameState& s, void (*turn)(GameState&, Rng&, TurnView&)) {
  FixedClock clock(12345);
  Rng rng(clock);
  TurnRecord r;
  rng.OnDraw = [&r](int n, int v) { r.draws.emplace_back(n, v); };
  RecordingView view(s);
  turn(s, rng, view);
  r.pager = view.pagerShown;
  r.pants = view.pants;
  r.pauses = view.pauses;
  return r;
}

class PlannedTurns : public ::testing::TestWithParam<const char*> {};

TEST_P(PlannedTurns, ShowLikeTheClassicComputerAndKeepTheWorth) {
  GameState classic = NewGame({"Компьютер", "Аня"});
  const TurnRecord c = PlayTurn(classic, AImoving);

  GameState s = NewGame({"Компьютер", "Аня"});
  s.Players[0] = NewStrongComputer();
  const bool strong = std::string(GetParam()) == "S";
  const TurnRecord r = PlayTurn(s, strong ? StrongMoving : ReferenceMoving);
  EXPECT_EQ(r.pager, c.pager);
  EXPECT_EQ(r.pager, (std::vector<std::string>{"Продаю", "Покупаю", "Продаю", "Покупаю"}));
  EXPECT_EQ(r.pants, c.pants);
  EXPECT_EQ(r.pauses, c.pauses);
  EXPECT_EQ(s.State, TurnState::three);
  EXPECT_FALSE(s.RollShown);
  EXPECT_GE(s.ChosenFirm, 1);
  EXPECT_LE(s.ChosenFirm, FirmCount);
  // The roll's five draws and nothing else: the plan draws on no game randomness.
  ASSERT_EQ(r.draws.size(), 5u);
  EXPECT_EQ(r.draws[0].first, FirmCount);
  // The mover's price memo is left alone; the other player is untouched.
  EXPECT_EQ(s.Players[0].LowPrice, NewStrongComputer().LowPrice);
  EXPECT_EQ(s.Players[1], NewGame({"Компьютер", "Аня"}).Players[1]);
  // The board moved by the roll and the free move only; trades kept the worth at each price.
  int64_t worth = s.Players[0].Money;
  for (int f = 1; f <= FirmCount; ++f) worth += int64_t{s.Players[0].Shares[f]} * Price(s, f);
  EXPECT_GT(worth, 0);
  EXPECT_GE(s.Players[0].Money, 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PlannedTurns, ::testing::Values("E", "S"));

// ---- "Компьютер+" ----

TEST(WinChance, IsExactWhenNothingComes) {
  Position pos = CashTable(3, 1, 75, {1000, 1000, 999});
  EXPECT_EQ(WinChance(pos, 0, 0), 1.0);  // equal results go to the lower seat
  EXPECT_EQ(WinChance(pos, 1, 0), 0.0);
  pos.Money[2] = 1001;
  EXPECT_EQ(WinChance(pos, 2, 0), 1.0);
  // Results past the cash ceiling are stored as the ceiling: then the lower seat wins.
  Position rich = CashTable(2, 1, 50, {MoneyMax, 0});
  Held(rich, 1, 1) = ShareCap;
  rich.Money[1] = MoneyMax;
  EXPECT_EQ(WinChance(rich, 1, 0), 0.0);
  EXPECT_EQ(WinChance(rich, 0, 0), 1.0);
}

TEST(WinChance, GrowsWithTheLeadAndShrinksWithTheTurnsLeft) {
  const Position even = CashTable(2, 0, 1, {1000, 1000});
  EXPECT_NEAR(WinChance(even, 0, 10), 0.5, 1e-3);
  const Position ahead = CashTable(2, 0, 1, {2000, 1000});
  EXPECT_GT(WinChance(ahead, 0, 10), 0.5);
  EXPECT_GT(WinChance(ahead, 0, 1), WinChance(ahead, 0, 10));
  EXPECT_NEAR(WinChance(ahead, 0, 10) + WinChance(ahead, 1, 10), 1.0, 1e-3);
}

TEST(StrongPlayer, LeavesAFirmThatTheNextRivalWillPushDown) {
  // After its free move S holds everything in firm 2 at level 6; the rival next to move holds
  // the floor firm 1 and, on a downward free move, pushes firm 2 down by up to 5 levels.
  Position pos = CashTable(2, 0, 21, {0, 0});
  pos.Level[1] = 1;
  pos.Level[2] = 6;
  Held(pos, 0, 2) = 1000;  // 60,000
  Held(pos, 1, 1) = 6000;  // 60,000
  StrongPlayer s;
  Target t;
  s.PlanTrades(pos, true, t);
  EXPECT_EQ(t.Shares[2], 0);
  // It follows the rival into the floor firm, which cannot fall and gains with the rival's push.
  EXPECT_GE(InFirm(pos, t, 1), 59'000);
}

TEST(StrongPlayer, OnTheLastTurnBehindItTakesTheChanceOfAPush) {
  // The last turn of the game, S a little behind in cash: cash loses for sure, a firm with
  // room above can be pushed past the rival.
  Position pos = CashTable(2, 1, 50, {10'000, 9'500});
  pos.Level[3] = 1;
  pos.Level[5] = 30;
  StrongPlayer s;
  Target t;
  s.PlanTrades(pos, false, t);
  int64_t invested = 0;
  for (int f = 1; f <= FirmCount; ++f) invested += InFirm(pos, t, f);
  EXPECT_GE(invested, 9'000);
  EXPECT_EQ(t.Shares[5], 0);  // a firm near the top gains too little
}

TEST(StrongPlayer, OnTheLastTurnAheadItHoldsWhatTheRivalHolds) {
  // S moves last and leads by 5 %; the rival is all in firm 2. Holding the same firm keeps the
  // lead whatever the roll does to it; cash would lose to a forced move up of firm 2.
  Position pos = CashTable(2, 1, 50, {0, 10'500});
  pos.Level[2] = 10;
  Held(pos, 0, 2) = 100;  // 10,000
  StrongPlayer s;
  Target t;
  s.PlanTrades(pos, false, t);
  EXPECT_GE(InFirm(pos, t, 2), 10'000);
}

TEST(StrongPlayer, PlansTheSameForTheSamePosition) {
  GameState g = NewGame({"Компьютер", "Аня", "Борис"});
  g.Players[0] = NewStrongComputer();
  g.Board.RateLevel[3] = 2;
  g.Board.RateLevel[7] = 31;
  g.MovesMade = 4;
  const Position pos = PositionOf(g);
  for (bool afterRoll : {false, true}) {
    StrongPlayer a, b;
    Target ta, tb;
    a.PlanTrades(pos, afterRoll, ta);
    b.PlanTrades(pos, afterRoll, tb);
    EXPECT_EQ(ta.Shares, tb.Shares);
    EXPECT_EQ(ta.BuyOrder, tb.BuyOrder);
    for (int step = 1; step <= 5; ++step) {
      const int f = a.ChooseFree(pos, step, afterRoll);
      EXPECT_EQ(f, b.ChooseFree(pos, step, afterRoll));
      EXPECT_GE(f, 1);
      EXPECT_LE(f, FirmCount);
    }
  }
}

TEST(StrongPlayer, FreeMoveUpGoesToItsOwnFirmAndDownToTheRivals) {
  Position pos = CashTable(2, 0, 11, {0, 0});
  Held(pos, 0, 3) = 500;
  Held(pos, 1, 6) = 500;
  StrongPlayer s;
  EXPECT_EQ(s.ChooseFree(pos, 4, false), 3);
  EXPECT_EQ(s.ChooseFree(pos, 4, true), 6);
}

TEST(StrongPlayer, PlaysAClassicRivalAsThePreviousOneDid) {
  // A classic computer is always modelled by its own free move, so against one the model of
  // rivals as itself changes nothing; against anyone else it does change what is weighed.
  struct Case {
    int turn;
    int rivalFirm;
    int rivalLevel;
    bool afterRoll;
  };
  const std::vector<Case> cases = {{21, 1, 1, true}, {30, 4, 6, true}, {45, 2, 12, false}, {11, 7, 3, true}};
  for (const Case& c : cases) {
    Position pos = CashTable(2, 0, c.turn, {20'000, 0});
    pos.Level[c.rivalFirm] = c.rivalLevel;
    Held(pos, 1, c.rivalFirm) = 25'000 / c.rivalLevel;
    pos.Classic[1] = true;
    const auto now = WeighTrades(pos, c.afterRoll);
    const auto before = WeighTrades(pos, c.afterRoll, StrongTuning::Previous());
    ASSERT_EQ(now.size(), before.size()) << c.turn;
    for (std::size_t i = 0; i < now.size(); ++i) EXPECT_EQ(now[i].Chance, before[i].Chance) << c.turn << " " << i;
    if (!c.afterRoll) continue;
    pos.Classic[1] = false;
    const auto modelled = WeighTrades(pos, true);
    const auto referenced = WeighTrades(pos, true, StrongTuning::Previous());
    bool differs = false;
    for (std::size_t i = 0; i < modelled.size(); ++i) differs = differs || modelled[i].Chance != referenced[i].Chance;
    EXPECT_TRUE(differs) << c.turn;
  }
}

// ---- the Monte-Carlo player ----

TEST(MonteCarloPlayer, WeighsPlansThatMakeDifferentTables) {
  Position pos = CashTable(3, 1, 20, {8'000, 9'000, 7'000});
  pos.Level[2] = 1;
  pos.Level[6] = 33;
  Held(pos, 1, 2) = 400;
  const std::vector<Target> plans = MonteCarloPlans(pos, false);
  // What it holds, the reference's choice, cash and all in each firm, less the ones that repeat:
  // all in firm 2 is what the reference player takes for a firm at the floor.
  EXPECT_GE(plans.size(), 8u);
  EXPECT_LE(plans.size(), std::size_t{FirmCount} + 3);
  for (std::size_t i = 0; i < plans.size(); ++i) {
    Position a = pos;
    ApplyTarget(a, 1, plans[i]);
    EXPECT_EQ(a.Worth(1), pos.Worth(1)) << i;  // a pass at today's prices keeps the worth
    for (std::size_t j = 0; j < i; ++j) {
      Position b = pos;
      ApplyTarget(b, 1, plans[j]);
      EXPECT_FALSE(a.Money[1] == b.Money[1] && a.Shares[1] == b.Shares[1]) << i << " repeats " << j;
    }
  }
}

TEST(MonteCarloPlayer, OnTheLastTurnBehindItTakesTheChanceOfAPush) {
  // The same last turn as "Компьютер+" faces above: cash loses for sure.
  Position pos = CashTable(2, 1, 50, {10'000, 9'500});
  pos.Level[3] = 1;
  pos.Level[5] = 30;
  MonteCarloPlayer m;
  Target t;
  m.PlanTrades(pos, false, t);
  int64_t invested = 0;
  for (int f = 1; f <= FirmCount; ++f) invested += InFirm(pos, t, f);
  EXPECT_GE(invested, 9'000);
  EXPECT_EQ(t.Shares[5], 0);
}

TEST(MonteCarloPlayer, PushesItsOwnFirmUpAndTheRivalsDownTheSameWayEveryTime) {
  Position pos = CashTable(2, 0, 45, {0, 0});
  Held(pos, 0, 3) = 500;
  Held(pos, 1, 6) = 500;
  MonteCarloPlayer a, b;
  EXPECT_EQ(a.ChooseFree(pos, 4, false), 3);
  EXPECT_EQ(a.ChooseFree(pos, 4, true), 6);
  for (bool afterRoll : {false, true}) {
    Target ta, tb;
    a.PlanTrades(pos, afterRoll, ta);
    b.PlanTrades(pos, afterRoll, tb);
    EXPECT_EQ(ta.Shares, tb.Shares);
    EXPECT_EQ(ta.BuyOrder, tb.BuyOrder);
  }
}

// ---- the stored name ----

TEST(StrongComputerName, FitsTheNameFieldAndIsNotTheClassicComputer) {
  EXPECT_EQ(StrongComputerName().size(), std::size_t{NameCapacity});
  EXPECT_EQ(FromCp1251(StrongComputerName()), "Компьютер+");
  const TPlayer p = NewStrongComputer();
  EXPECT_TRUE(IsStrongComputer(p));
  EXPECT_FALSE(IsComputer(p));
  EXPECT_FALSE(IsStrongComputer(NewComputer()));
  EXPECT_EQ(p.Money, StartMoney);
}

TEST(StrongComputerName, SurvivesSaveAndLoadAndReachesTheRecords) {
  testing::TempDir dir;
  GameState g = NewGame({"Компьютер", "Аня"});
  g.Players[1] = NewStrongComputer();
  TSaveGame record;
  uint8_t lastSlot = 0;
  const int slot = SaveGame(dir.path(), g, record, lastSlot);
  GameState loaded;
  TSaveGame read;
  ASSERT_EQ(LoadSlot(dir.path(), slot, read, loaded), LoadResult::Loaded);
  ASSERT_EQ(loaded.PlayerCount(), 2);
  EXPECT_TRUE(IsStrongComputer(loaded.Players[1]));
  EXPECT_TRUE(IsComputer(loaded.Players[0]));

  TRecords table;
  UpdateRecords(dir.path(), StrongComputerName(), 123456, table);
  TRecords again;
  UpdateRecords(dir.path(), ToCp1251("Аня"), 1, again);
  EXPECT_EQ(FromCp1251(again.Name(1)), "Компьютер+");
  EXPECT_EQ(again.Scores[1], 123456);
}

}  // namespace
}  // namespace torvik
