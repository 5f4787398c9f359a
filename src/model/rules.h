// Exchange rules: price, rate moves, the roll, the free move, trades and the price memo.
#pragma once

#include <cstdint>
#include <string>

#include "model/game_state.h"
#include "model/random.h"

namespace torvik {

enum class TradeResult {
  Done,
  NotEnoughShares,  // silent
  TooMuchMoney,     // "Куда Вам столько денег?\rУбьют ещё!"
  OverCap,          // "Нельзя иметь больше 900000\rакций одной фирмы"
  NotEnoughCash,    // the dialogue asks for the number again
};

// Message texts (code page 1251) of the two refusals that show a box; empty for the others.
const std::string& RefusalText(TradeResult result);

// Inline: the computer asks for prices in its innermost loops.
inline int32_t Price(const GameState& state, int firm) { return PriceStep * state.Board.RateLevel.at(firm); }
void MoveRate(GameState& state, int firm, int step, bool down);
void Roll(GameState& state, Rng& rng);
// The roll's outcome put on the table as Roll puts a drawn one: the firm moved, the free move's
// step and way kept, the journal marked. A table that only shows another's game takes the draw so.
void ApplyRoll(GameState& state, int firm, int step, bool down, int freeStep, bool freeDown);
void FreeMove(GameState& state, int firm);  // does not touch RollShown; the callers order that
TradeResult Sell(GameState& state, int player, int firm, int32_t count);
TradeResult Buy(GameState& state, int player, int firm, int32_t count);
void minmax(GameState& state, int firm, int player);

// The journal's side of NoteTrade, for a trade of some shares while the history is kept.
void JournalTrade(GameState& state, int firm, bool sold, int64_t count, int32_t price);

// Notes a trade of the mover in the turn's journal; every share-changing primitive calls it, so
// the move log reads the same for every kind of player. A count of 0 notes nothing. Inline, as
// the computers' trading loops call it for every decision, mostly with nothing to note.
inline void NoteTrade(GameState& state, int firm, bool sold, int64_t count, int32_t price) {
  if (state.KeepHistory && count > 0) JournalTrade(state, firm, sold, count, price);
}

}  // namespace torvik
