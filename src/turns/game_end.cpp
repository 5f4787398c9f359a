/*
 * Closes a game by turning shares into money and comparing the seats. Winner looks at Money alone,
 * so ValueHoldings has to run first for the shares to count.
 */
#include "turns/game_end.h"

#include "model/rules.h"

namespace torvik {

bool ValueHoldings(GameState& state) {
  if (state.Valued) return false;
  state.Valued = true;
  for (TPlayer& p : state.Players) {
    int64_t total = p.Money;
    for (int f = 1; f <= FirmCount; ++f) total += int64_t{p.Shares[f]} * (PriceStep * state.Board.RateLevel[f]);
    p.Money = total > MoneyMax ? MoneyMax : static_cast<int32_t>(total);
  }
  return true;
}

int Winner(const GameState& state) {
  int winner = 0;
  for (int k = 1; k < state.PlayerCount(); ++k) {
    // Strictly greater keeps the earlier seat on a tie: 500, 700, 700 gives seat 1.
    if (state.Players[k].Money > state.Players[winner].Money) winner = k;
  }
  return winner;
}

}  // namespace torvik
