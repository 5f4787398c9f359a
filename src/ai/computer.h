// A computer player's whole turn.
#pragma once

#include "model/game_state.h"
#include "model/random.h"
#include "turns/view.h"

namespace torvik {

void AImoving(GameState& state, Rng& rng, TurnView& view);

// A computer player's trades for the player to move: no refusals and no price memo. A sale
// stops where the cash would pass its ceiling, a purchase at ShareCap; the cash must cover it.
void SellShares(GameState& state, int firm, int64_t count);
void BuyShares(GameState& state, int firm, int64_t count);

// The pieces of the turn, exposed for tests.
void ComputerTradingPass(GameState& state, Rng& rng, TurnView& view);
void ComputerSell(GameState& state, Rng& rng, int firm);
void ComputerBuyStages(GameState& state);
// Picks ChosenFirm for the free move; returns false when no firm has ever been chosen.
bool ChooseFreeMoveFirm(GameState& state);

}  // namespace torvik
