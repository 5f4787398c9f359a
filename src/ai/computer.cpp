#include "ai/computer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "model/rules.h"
#include "turns/dialogue.h"

namespace torvik {

namespace {

TPlayer& Me(GameState& state) { return state.Mover(); }

// The eight firms' 16-bit figures side by side (firm f in lane f - 1), for tests on all of
// them at once; a test's result becomes a bit set with firm f at bit f.
using Lanes16 = uint16_t __attribute__((vector_size(16)));
using Mask16 = int16_t __attribute__((vector_size(16)));
static_assert(FirmCount == 8);

Lanes16 FirmLanes(const FirmArray<uint16_t>& values) {
  Lanes16 lanes;
  std::memcpy(&lanes, &values[1], sizeof lanes);
  return lanes;
}

uint32_t FirmSet(Mask16 test) {
  const Mask16 bits = {2, 4, 8, 16, 32, 64, 128, 256};
  Mask16 set = test & bits;
  set |= __builtin_shufflevector(set, set, 4, 5, 6, 7, 0, 1, 2, 3);
  set |= __builtin_shufflevector(set, set, 2, 3, 0, 1, 6, 7, 4, 5);
  set |= __builtin_shufflevector(set, set, 1, 0, 3, 2, 5, 4, 7, 6);
  return static_cast<uint16_t>(set[0]);
}

// A computer's sale: no refusals and no price memo. Cash stops at the field's ceiling, so
// only the shares whose proceeds still fit are sold. The division that finds how many fit is
// only done when they do not all fit. The price comes from the caller, which has it at hand.
void SellAt(GameState& state, TPlayer& me, int firm, int64_t price, int64_t count) {
  // A sale of none changes nothing (and is not noted), so the caller's decision can arrive as
  // a count of 0 instead of a branch on a random draw.
  count = std::max<int64_t>(count, 0);
  const int64_t room = int64_t{MoneyMax} - me.Money;
  if (count * price > room) count = room / price;
  me.Money = static_cast<int32_t>(me.Money + count * price);
  me.Shares[firm] = static_cast<int32_t>(me.Shares[firm] - count);
  NoteTrade(state, firm, true, count, static_cast<int32_t>(price));
}

void BuyAt(GameState& state, TPlayer& me, int firm, int64_t price, int64_t count) {
  if (int64_t{me.Shares[firm]} + count > ShareCap) count = ShareCap - me.Shares[firm];
  if (count <= 0) return;
  me.Money = static_cast<int32_t>(me.Money - count * price);
  me.Shares[firm] = static_cast<int32_t>(me.Shares[firm] + count);
  NoteTrade(state, firm, false, count, static_cast<int32_t>(price));
}

}  // namespace

void SellShares(GameState& state, int firm, int64_t count) { SellAt(state, Me(state), firm, Price(state, firm), count); }

void BuyShares(GameState& state, int firm, int64_t count) { BuyAt(state, Me(state), firm, Price(state, firm), count); }

// money * percent / (100 * price), rounded down. Cash is never negative, so the quotient is
// taken in two steps of which the second fits 32 bits: floor(floor(a / b) / c) = floor(a / (b c)).
int64_t Affordable(int64_t money, int percent, int64_t price) {
  if (money < 0) return percent == 100 ? money / price : money * percent / (100 * price);
  const auto part = static_cast<uint32_t>(static_cast<uint64_t>(money) * static_cast<uint64_t>(percent) / 100u);
  return static_cast<int64_t>(part / static_cast<uint32_t>(price));
}

namespace {

void ShowPager(GameState& state, TurnView& view, const std::string& text) {
  state.PagerText = text;
  view.Pager();
}

}  // namespace

namespace {

// The sale of one firm; inlined into the trading pass, which runs it for all eight.
inline void SellFirm(GameState& state, TPlayer& me, Rng& rng, int firm) {
  const int level = state.Board.RateLevel[firm];
  const int32_t price = Price(state, firm);

  if (level >= 29) SellAt(state, me, firm, price, me.Shares[firm]);

  // A bargain that has gained at least 100 since it was bought may be cashed in.
  if (price - int32_t{me.LowPrice[firm]} > 90) {
    rng.Reseed();
    const bool cashIn = rng.Random(3) == 1;
    SellAt(state, me, firm, price, cashIn ? me.Shares[firm] : 0);
    me.LowPrice[firm] = cashIn ? uint16_t{330} : me.LowPrice[firm];
  }

  // Levels 15..28 sell a part at random: the draw, the value that keeps the shares, the part.
  struct Band {
    uint8_t draw, keep, percent;
  };
  static constexpr auto kBands = [] {
    std::array<Band, MaxLevel + 1> bands{};
    for (int l = 15; l <= 18; ++l) bands[static_cast<std::size_t>(l)] = {2, 0, 10};
    for (int l = 19; l <= 23; ++l) bands[static_cast<std::size_t>(l)] = {2, 0, 40};
    for (int l = 24; l <= 28; ++l) bands[static_cast<std::size_t>(l)] = {3, 2, 80};
    return bands;
  }();
  if (level > MaxLevel) return;
  const Band band = kBands[static_cast<std::size_t>(level)];
  if (band.draw == 0) return;
  const bool sells = rng.Random(band.draw) != band.keep;
  SellAt(state, me, firm, price, sells ? int64_t{me.Shares[firm]} * band.percent / 100 : 0);
}

}  // namespace

void ComputerSell(GameState& state, Rng& rng, int firm) { SellFirm(state, Me(state), rng, firm); }

namespace {

// One stage of purchases: its firms in order, each with Percent per cent of the cash left.
template <int Percent>
inline void BuyStage(GameState& state, TPlayer& me, uint32_t firms) {
  for (; firms != 0; firms &= firms - 1) {
    const int f = std::countr_zero(firms);
    const int64_t price = int64_t{PriceStep} * state.Board.RateLevel[static_cast<std::size_t>(f)];
    // Cash that does not reach one share's price buys nothing; only then is it divided.
    if (int64_t{me.Money} * Percent / 100 >= price) BuyAt(state, me, f, price, Affordable(me.Money, Percent, price));
    if constexpr (Percent == 100) me.LowPrice[static_cast<std::size_t>(f)] = static_cast<uint16_t>(price);
  }
}

}  // namespace

void ComputerBuyStages(GameState& state) {
  // Levels 1..3 buy with all the cash, 4..7 with 30 per cent, 8..9 with 20, 10..13 with 5,
  // the others not at all. The firms of each stage as a bit set, so that the stages visit
  // their firms in order without a guess about the levels (which move at random).
  const Lanes16 levels = FirmLanes(state.Board.RateLevel);
  const uint32_t all = FirmSet(levels - 1 < 3);
  const uint32_t thirty = FirmSet(levels - 4 < 4);
  const uint32_t twenty = FirmSet(levels - 8 < 2);
  const uint32_t five = FirmSet(levels - 10 < 4);
  TPlayer& me = Me(state);
  BuyStage<100>(state, me, all);
  // No share costs less than PriceStep: a stage whose part of the cash is below it buys nothing.
  if (int64_t{me.Money} * 30 / 100 >= PriceStep) BuyStage<30>(state, me, thirty);
  if (int64_t{me.Money} * 20 / 100 >= PriceStep) BuyStage<20>(state, me, twenty);
  if (int64_t{me.Money} * 5 / 100 >= PriceStep) BuyStage<5>(state, me, five);
}

// Both searches compare holdings times step times PriceStep; the factor is the same positive
// number everywhere, so the holdings themselves are compared. The searches keep the first
// firm with the strictly greatest figure, written as selections rather than branches (the
// conditions joined by & so that neither becomes a jump of its own: they go either way at random).
bool ChooseFreeMoveFirm(GameState& state) {
  const TPlayer& me = Me(state);
  const int step = state.FreeStep;
  int32_t best = 0;
  int chosen = state.ChosenFirm;
  if (!state.FreeDown) {
    for (int j = 1; j <= FirmCount; ++j) {
      const bool take = (me.Shares[j] > best) & (state.Board.RateLevel[j] + step <= MaxLevel);
      best = take ? me.Shares[j] : best;
      chosen = take ? j : chosen;
    }
  } else {
    // The greatest holding of another player below the mover's own, for all eight firms at
    // once, four to a vector; the mover's own holding never counts, since it is not below itself.
    using Lanes32 = int32_t __attribute__((vector_size(16)));
    const auto load = [](const TPlayer& p, int first) {
      Lanes32 lanes;
      std::memcpy(&lanes, &p.Shares[static_cast<std::size_t>(first)], sizeof lanes);
      return lanes;
    };
    const Lanes32 ownLow = load(me, 1), ownHigh = load(me, 5);
    Lanes32 mostLow{}, mostHigh{};
    for (const TPlayer& other : state.Players) {
      const Lanes32 low = load(other, 1), high = load(other, 5);
      const Lanes32 belowLow = low < ownLow ? low : 0, belowHigh = high < ownHigh ? high : 0;
      mostLow = belowLow > mostLow ? belowLow : mostLow;
      mostHigh = belowHigh > mostHigh ? belowHigh : mostHigh;
    }
    for (int j = 1; j <= FirmCount; ++j) {
      const int32_t most = j <= 4 ? mostLow[j - 1] : mostHigh[j - 5];
      const bool take = (most > best) & (state.Board.RateLevel[j] > step);
      best = take ? most : best;
      chosen = take ? j : chosen;
    }
  }
  state.ChosenFirm = static_cast<uint8_t>(chosen);
  return state.ChosenFirm != 0;
}

void ComputerTradingPass(GameState& state, Rng& rng, TurnView& view) {
  static const std::string& selling = pager::Selling();
  static const std::string& buying = pager::Buying();
  const bool pager = view.ShowsPager();
  if (pager) ShowPager(state, view, selling);
  rng.Reseed();
  view.Pause();
  TPlayer& me = Me(state);
  // A firm below level 15 whose price is within 90 of its bargain mark neither sells nor
  // draws, so the pass visits, in order, only the others. A sale changes the marks of its
  // own firm alone, and no level moves during the pass, so the set stays right throughout.
  const Lanes16 levels = FirmLanes(state.Board.RateLevel);
  const Lanes16 marks = FirmLanes(me.LowPrice);
  // Below level 15 the price is below 150 and the 16-bit sums are exact; a wrapped sum can
  // only add a firm to the set, and a firm visited needlessly does nothing.
  uint32_t busy = FirmSet((levels >= 15) | (levels * uint16_t{PriceStep} > marks + 90));
  for (; busy != 0; busy &= busy - 1) SellFirm(state, me, rng, std::countr_zero(busy));
  if (pager) ShowPager(state, view, buying);
  view.Pause();
  ComputerBuyStages(state);
  view.Pant();
  view.Pause();
}

void ShowFreeMove(GameState& state, TurnView& view) {
  if (state.FreeDown) {
    view.Pause();
    state.RollShown = false;
    view.Pant();
  } else {
    state.RollShown = false;
    view.Pant();
    view.Pause();
  }
}

void AImoving(GameState& state, Rng& rng, TurnView& view) {
  state.State = TurnState::nm;
  ComputerTradingPass(state, rng, view);
  Roll(state, rng);
  // With no firm chosen yet in this run and none qualifying, there is no free move.
  if (ChooseFreeMoveFirm(state)) MoveRate(state, state.ChosenFirm, state.FreeStep, state.FreeDown);
  ShowFreeMove(state, view);
  state.State = TurnState::three;
  ComputerTradingPass(state, rng, view);
}

}  // namespace torvik
