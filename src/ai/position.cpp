/*
 * Carries a planning player's decisions to the table, both in the real game and on the light copy
 * used for look-ahead. PlannedTurn copies the game into a fresh Position before each of the
 * planner's three decisions, so each sees the levels and holdings the previous step left. A Target
 * is met by selling first and buying after, since the proceeds pay for the purchases; ApplyTarget
 * follows the same order on a Position. InvestWorth builds such a Target from a ranking of firms.
 */
#include "ai/position.h"

#include <algorithm>

#include "ai/computer.h"
#include "model/rules.h"
#include "turns/dialogue.h"

namespace torvik {

int64_t Position::Worth(int seat) const {
  int64_t worth = Money[static_cast<std::size_t>(seat)];
  for (int f = 1; f <= FirmCount; ++f) worth += Shares[static_cast<std::size_t>(seat)][f] * PriceStep * Level[f];
  return worth;
}

Position PositionOf(const GameState& state) {
  Position pos;
  pos.Count = state.PlayerCount();
  pos.Mover = state.CurrentPlayer;
  pos.MovesMade = state.MovesMade;
  pos.MovesLimit = state.MovesLimit;
  for (int f = 1; f <= FirmCount; ++f) pos.Level[f] = state.Board.RateLevel[f];
  for (int k = 0; k < pos.Count; ++k) {
    const TPlayer& p = state.Players[static_cast<std::size_t>(k)];
    const auto seat = static_cast<std::size_t>(k);
    pos.Money[seat] = p.Money;
    for (int f = 1; f <= FirmCount; ++f) pos.Shares[seat][f] = p.Shares[f];
    pos.Classic[seat] = IsComputer(p);
  }
  return pos;
}

// The budget is cash plus all holdings at current prices, as if everything were sold first. A firm
// missing from `order` therefore gets a target of 0 and is sold. With a worth of 1000 and a first
// price of 300, 3 shares are planned and 100 passes to the next firm. Levels must be at least 1,
// or the division fails.
void InvestWorth(const Position& pos, int seat, const std::array<int, FirmCount + 1>& order, Target& target) {
  target = Target{};
  int64_t left = pos.Worth(seat);
  int n = 0;
  for (int i = 0; i < FirmCount && order[static_cast<std::size_t>(i)] != 0; ++i) {
    const int f = order[static_cast<std::size_t>(i)];
    const int64_t price = int64_t{PriceStep} * pos.Level[f];
    const int64_t count = std::min<int64_t>(left / price, ShareCap);
    target.Shares[f] = count;
    target.BuyOrder[static_cast<std::size_t>(n++)] = f;
    left -= count * price;
  }
}

void ApplyTarget(Position& pos, int seat, const Target& target) {
  const auto k = static_cast<std::size_t>(seat);
  for (int f = 1; f <= FirmCount; ++f) {
    const int64_t surplus = pos.Shares[k][f] - target.Shares[f];
    if (surplus <= 0) continue;
    const int64_t price = int64_t{PriceStep} * pos.Level[f];
    // Rounding the room under MoneyMax down to whole shares keeps the cash from passing it; shares
    // that don't fit stay held.
    const int64_t count = std::min(surplus, (int64_t{MoneyMax} - pos.Money[k]) / price);
    if (count <= 0) continue;
    pos.Money[k] += count * price;
    pos.Shares[k][f] -= count;
  }
  for (int i = 0; i < FirmCount && target.BuyOrder[static_cast<std::size_t>(i)] != 0; ++i) {
    const int f = target.BuyOrder[static_cast<std::size_t>(i)];
    const int64_t price = int64_t{PriceStep} * pos.Level[f];
    // Cash is read again for each firm, so earlier entries of BuyOrder have first claim on it.
    int64_t count = std::min(target.Shares[f] - pos.Shares[k][f], pos.Money[k] / price);
    count = std::min(count, ShareCap - pos.Shares[k][f]);
    if (count <= 0) continue;
    pos.Money[k] -= count * price;
    pos.Shares[k][f] += count;
  }
}

namespace {

void ShowPager(GameState& state, TurnView& view, const std::string& text) {
  state.PagerText = text;
  view.Pager();
}

void TradingPass(GameState& state, TurnView& view, Planner& planner, bool afterRoll) {
  Target target;
  // The target is fixed before any sale, from the holdings as the pass begins.
  planner.PlanTrades(PositionOf(state), afterRoll, target);
  ShowPager(state, view, pager::Selling());
  view.Pause();
  for (int f = 1; f <= FirmCount; ++f) {
    const int64_t surplus = state.Mover().Shares[f] - target.Shares[f];
    if (surplus > 0) SellShares(state, f, surplus);
  }
  ShowPager(state, view, pager::Buying());
  view.Pause();
  for (int i = 0; i < FirmCount && target.BuyOrder[static_cast<std::size_t>(i)] != 0; ++i) {
    const int f = target.BuyOrder[static_cast<std::size_t>(i)];
    const int64_t want = target.Shares[f] - state.Mover().Shares[f];
    const int64_t affordable = state.Mover().Money / Price(state, f);
    const int64_t count = std::min(want, affordable);
    if (count > 0) BuyShares(state, f, count);
  }
  view.Pant();
  view.Pause();
}

}  // namespace

void PlannedTurn(GameState& state, Rng& rng, TurnView& view, Planner& planner) {
  state.State = TurnState::nm;
  TradingPass(state, view, planner, false);
  Roll(state, rng);
  // Copied after Roll, because the choice depends on the rolled step and direction.
  const int firm = planner.ChooseFree(PositionOf(state), state.FreeStep, state.FreeDown);
  state.ChosenFirm = static_cast<uint8_t>(firm);
  MoveRate(state, firm, state.FreeStep, state.FreeDown);
  if (state.FreeDown) {
    view.Pause();
    // RollShown must be cleared before the repaint in both branches; only the place of the pause
    // differs.
    state.RollShown = false;
    view.Pant();
  } else {
    state.RollShown = false;
    view.Pant();
    view.Pause();
  }
  state.State = TurnState::three;
  TradingPass(state, view, planner, true);
}

}  // namespace torvik
