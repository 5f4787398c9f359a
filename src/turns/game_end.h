// The end of a game: holdings valued at the current prices, and the winner.
#pragma once

#include "model/game_state.h"

namespace torvik {

// Money += shares x price for every seat, summed in 64 bits; a result past the
// field's largest value is stored as that value.
void ValueHoldings(GameState& state);

// The first seat with the largest Money.
int Winner(const GameState& state);

}  // namespace torvik
