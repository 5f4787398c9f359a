#include "ai/computer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

#include "model/rules.h"
#include "turns/dialogue.h"

namespace torvik {

namespace {

TPlayer& Me(GameState& state) { return state.Mover(); }

// A computer's sale: no refusals and no price memo. Cash stops at the field's ceiling, so
// only the shares whose proceeds still fit are sold. The division that finds how many fit is
// only done when they do not all fit.
void SellShares(TPlayer& me, int firm, int64_t price, int64_t count) {
  if (count <= 0) return;
  const int64_t room = int64_t{MoneyMax} - me.Money;
  if (count * price > room) {
    count = room / price;
    if (count <= 0) return;
  }
  me.Money = static_cast<int32_t>(me.Money + count * price);
  me.Shares[firm] = static_cast<int32_t>(me.Shares[firm] - count);
}

void BuyShares(TPlayer& me, int firm, int64_t price, int64_t count) {
  if (int64_t{me.Shares[firm]} + count > ShareCap) count = ShareCap - me.Shares[firm];
  if (count <= 0) return;
  me.Money = static_cast<int32_t>(me.Money - count * price);
  me.Shares[firm] = static_cast<int32_t>(me.Shares[firm] + count);
}

// money * percent / (100 * price), rounded down. Cash is never negative, so the quotient is
// taken in two steps of which the second fits 32 bits: floor(floor(a / b) / c) = floor(a / (b c)).
int64_t Affordable(int64_t money, int percent, int64_t price) {
  if (money < 0) return percent == 100 ? money / price : money * percent / (100 * price);
  const auto part = static_cast<uint32_t>(static_cast<uint64_t>(money) * static_cast<uint64_t>(percent) / 100u);
  return static_cast<int64_t>(part / static_cast<uint32_t>(price));
}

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

  if (level >= 29) SellShares(me, firm, price, me.Shares[firm]);

  // A bargain that has gained at least 100 since it was bought may be cashed in.
  if (price - int32_t{me.LowPrice[firm]} > 90) {
    rng.Reseed();
    if (rng.Random(3) == 1) {
      SellShares(me, firm, price, me.Shares[firm]);
      me.LowPrice[firm] = 330;
    }
  }

  if (level >= 24 && level <= 28) {
    if (rng.Random(3) != 2) SellShares(me, firm, price, int64_t{me.Shares[firm]} * 80 / 100);
  } else if (level >= 19 && level <= 23) {
    if (rng.Random(2) == 1) SellShares(me, firm, price, int64_t{me.Shares[firm]} * 40 / 100);
  } else if (level >= 15 && level <= 18) {
    if (rng.Random(2) == 1) SellShares(me, firm, price, int64_t{me.Shares[firm]} * 10 / 100);
  }
}

}  // namespace

void ComputerSell(GameState& state, Rng& rng, int firm) { SellFirm(state, Me(state), rng, firm); }

void ComputerBuyStages(GameState& state) {
  // The stage of every level: 1..4 buy with 100, 30, 20 and 5 per cent of the cash, 0 not at all.
  static constexpr auto kStageOf = [] {
    std::array<uint8_t, MaxLevel + 1> stage{};
    for (int level = 1; level <= 13; ++level) stage[level] = level <= 3 ? 1 : level <= 7 ? 2 : level <= 9 ? 3 : 4;
    return stage;
  }();
  static constexpr int kPercent[] = {0, 100, 30, 20, 5};
  // The firms of each stage as a bit set, so that the stages visit their firms in order
  // without a guess about the levels (which move at random) for each of the 32 pairs.
  std::array<uint32_t, 5> members{};
  for (int f = 1; f <= FirmCount; ++f) {
    const int level = state.Board.RateLevel[f];
    const int stage = level >= 1 && level <= MaxLevel ? kStageOf[static_cast<std::size_t>(level)] : 0;
    members[static_cast<std::size_t>(stage)] |= 1u << f;
  }
  TPlayer& me = Me(state);
  for (int stage = 1; stage <= 4; ++stage) {
    const int percent = kPercent[stage];
    for (uint32_t set = members[static_cast<std::size_t>(stage)]; set != 0; set &= set - 1) {
      const int f = std::countr_zero(set);
      const int64_t price = int64_t{PriceStep} * state.Board.RateLevel[f];
      // Cash that does not reach one share's price buys nothing; only then is it divided.
      const int64_t budget = percent == 100 ? me.Money : int64_t{me.Money} * percent / 100;
      if (budget >= price) BuyShares(me, f, price, Affordable(me.Money, percent, price));
      if (percent == 100) me.LowPrice[f] = static_cast<uint16_t>(price);
    }
  }
}

// Both searches compare holdings times step times PriceStep; the factor is the same positive
// number everywhere, so the holdings themselves are compared. The searches keep the first
// firm with the strictly greatest figure, written as selections rather than branches.
bool ChooseFreeMoveFirm(GameState& state) {
  const TPlayer& me = Me(state);
  const int step = state.FreeStep;
  int32_t best = 0;
  int chosen = state.ChosenFirm;
  if (!state.FreeDown) {
    for (int j = 1; j <= FirmCount; ++j) {
      const bool take = me.Shares[j] > best && state.Board.RateLevel[j] + step <= MaxLevel;
      best = take ? me.Shares[j] : best;
      chosen = take ? j : chosen;
    }
  } else {
    // The greatest holding of another player below the mover's own; the mover's own holding
    // never counts, since it is not below itself.
    // A holding below the mover's own can beat the best so far only when the mover's own
    // exceeds it by 2 or more; other firms are not looked at.
    for (int j = 1; j <= FirmCount; ++j) {
      const int32_t own = me.Shares[j];
      if (own <= best + 1 || state.Board.RateLevel[j] <= step) continue;
      int32_t most = 0;
      for (const TPlayer& other : state.Players) {
        const int32_t theirs = other.Shares[j];
        most = std::max(most, theirs < own ? theirs : 0);
      }
      const bool take = most > best;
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
  ShowPager(state, view, selling);
  rng.Reseed();
  view.Pause();
  TPlayer& me = Me(state);
  // A firm below level 15 whose price is within 90 of its bargain mark neither sells nor
  // draws, so the pass visits, in order, only the others. A sale changes the marks of its
  // own firm alone, and no level moves during the pass, so the set stays right throughout.
  uint32_t busy = 0;
  for (int f = 1; f <= FirmCount; ++f) {
    const int level = state.Board.RateLevel[static_cast<std::size_t>(f)];
    const bool acts = level >= 15 || PriceStep * level - int{me.LowPrice[static_cast<std::size_t>(f)]} > 90;
    busy |= static_cast<uint32_t>(acts) << f;
  }
  for (; busy != 0; busy &= busy - 1) SellFirm(state, me, rng, std::countr_zero(busy));
  ShowPager(state, view, buying);
  view.Pause();
  ComputerBuyStages(state);
  view.Pant();
  view.Pause();
}

void AImoving(GameState& state, Rng& rng, TurnView& view) {
  state.State = TurnState::nm;
  ComputerTradingPass(state, rng, view);
  Roll(state, rng);
  // With no firm chosen yet in this run and none qualifying, there is no free move.
  if (ChooseFreeMoveFirm(state)) MoveRate(state, state.ChosenFirm, state.FreeStep, state.FreeDown);
  if (state.FreeDown) {
    view.Pause();
    state.RollShown = false;
    view.Pant();
  } else {
    state.RollShown = false;
    view.Pant();
    view.Pause();
  }
  state.State = TurnState::three;
  ComputerTradingPass(state, rng, view);
}

}  // namespace torvik
