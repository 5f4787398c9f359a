#include "ai/computer.h"

#include "model/rules.h"
#include "turns/dialogue.h"

namespace torvik {

namespace {

TPlayer& Me(GameState& state) { return state.Mover(); }

}  // namespace

// A computer's sale: no refusals and no price memo. Cash stops at the field's ceiling, so
// only the shares whose proceeds still fit are sold.
void SellShares(GameState& state, int firm, int64_t count) {
  TPlayer& me = Me(state);
  const int64_t price = Price(state, firm);
  const int64_t room = (int64_t{MoneyMax} - me.Money) / price;
  if (count > room) count = room;
  if (count <= 0) return;
  me.Money = static_cast<int32_t>(me.Money + count * price);
  me.Shares[firm] = static_cast<int32_t>(me.Shares[firm] - count);
}

void BuyShares(GameState& state, int firm, int64_t count) {
  TPlayer& me = Me(state);
  if (int64_t{me.Shares[firm]} + count > ShareCap) count = ShareCap - me.Shares[firm];
  if (count <= 0) return;
  me.Money = static_cast<int32_t>(me.Money - count * Price(state, firm));
  me.Shares[firm] = static_cast<int32_t>(me.Shares[firm] + count);
}

namespace {

void ShowPager(GameState& state, TurnView& view, const std::string& text) {
  state.PagerText = text;
  view.Pager();
}

}  // namespace

void ComputerSell(GameState& state, Rng& rng, int firm) {
  TPlayer& me = Me(state);
  const int level = state.Board.RateLevel[firm];
  const int32_t price = Price(state, firm);

  if (level >= 29) SellShares(state, firm, me.Shares[firm]);

  // A bargain that has gained at least 100 since it was bought may be cashed in.
  if (price - int32_t{me.LowPrice[firm]} > 90) {
    rng.Reseed();
    if (rng.Random(3) == 1) {
      SellShares(state, firm, me.Shares[firm]);
      me.LowPrice[firm] = 330;
    }
  }

  if (level >= 24 && level <= 28) {
    if (rng.Random(3) != 2) SellShares(state, firm, int64_t{me.Shares[firm]} * 80 / 100);
  }
  if (level >= 19 && level <= 23) {
    if (rng.Random(2) == 1) SellShares(state, firm, int64_t{me.Shares[firm]} * 40 / 100);
  }
  if (level >= 15 && level <= 18) {
    if (rng.Random(2) == 1) SellShares(state, firm, int64_t{me.Shares[firm]} * 10 / 100);
  }
}

void ComputerBuyStages(GameState& state) {
  struct Stage {
    int low, high, percent;
  };
  static constexpr Stage kStages[] = {{1, 3, 100}, {4, 7, 30}, {8, 9, 20}, {10, 13, 5}};
  for (const Stage& stage : kStages) {
    for (int f = 1; f <= FirmCount; ++f) {
      const int level = state.Board.RateLevel[f];
      if (level < stage.low || level > stage.high) continue;
      const int64_t price = Price(state, f);
      const int64_t money = Me(state).Money;
      const int64_t count = stage.percent == 100 ? money / price : money * stage.percent / (100 * price);
      BuyShares(state, f, count);
      if (stage.percent == 100) Me(state).LowPrice[f] = static_cast<uint16_t>(price);
    }
  }
}

bool ChooseFreeMoveFirm(GameState& state) {
  const TPlayer& me = Me(state);
  const int64_t step = state.FreeStep;
  int64_t best = 0;
  if (!state.FreeDown) {
    for (int j = 1; j <= FirmCount; ++j) {
      const int64_t gain = int64_t{me.Shares[j]} * step * PriceStep;
      if (gain > best && state.Board.RateLevel[j] + step <= MaxLevel) {
        best = gain;
        state.ChosenFirm = static_cast<uint8_t>(j);
      }
    }
  } else {
    for (int j = 1; j <= FirmCount; ++j) {
      const int64_t own = int64_t{me.Shares[j]} * step * PriceStep;
      for (int k = 0; k < state.PlayerCount(); ++k) {
        if (k == state.CurrentPlayer) continue;
        const int64_t theirs = int64_t{state.Players[k].Shares[j]} * step * PriceStep;
        if (theirs > best && own > theirs && state.Board.RateLevel[j] > step) {
          best = theirs;
          state.ChosenFirm = static_cast<uint8_t>(j);
        }
      }
    }
  }
  return state.ChosenFirm != 0;
}

void ComputerTradingPass(GameState& state, Rng& rng, TurnView& view) {
  ShowPager(state, view, pager::Selling());
  rng.Reseed();
  view.Pause();
  for (int f = 1; f <= FirmCount; ++f) ComputerSell(state, rng, f);
  ShowPager(state, view, pager::Buying());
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
