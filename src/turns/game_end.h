// The end of a game: holdings valued at the current prices, and the winner.
#pragma once

#include "model/game_state.h"

namespace torvik {

// Money += shares x price for every seat, summed in 64 bits; a result past the
// field's largest value is stored as that value. Once a game only: the shares stay, so a second
// valuation would count them again; it returns false and changes nothing.
bool ValueHoldings(GameState& state);

// The first seat with the largest Money.
int Winner(const GameState& state);

}  // namespace torvik
