// The reference player ("E"), a yardstick for self-play only: at every trading pass it puts its
// whole worth into the firms with the highest expected price at its next decision, and its free
// move goes where its worth gains most against the best rival. One ply, no look further.
#pragma once

#include "ai/position.h"

namespace torvik {

// Expected level after the coming part of the game divided by the level now, for each level:
// before the roll, the own roll and an upward free move half the time (the player pushes what
// it holds); after the free move, the forced moves of `rivalTurns` rivals' rolls.
double ReferenceGain(int level, bool afterRoll, int rivalTurns);

// Firms whose expected gain is above 1, best first (lower firm first among equals); 0 ends.
std::array<int, FirmCount + 1> ReferenceOrder(const Position& pos, bool afterRoll);

// Rival turns until the mover's next trading pass (or the game's end).
int RivalTurnsAhead(const Position& pos);

class ReferencePlayer final : public Planner {
 public:
  void PlanTrades(const Position& pos, bool afterRoll, Target& target) override;
  int ChooseFree(const Position& pos, int freeStep, bool freeDown) override;
};

// The free move for the best worth against the best rival; then the best own worth; then the
// lower firm.
int ReferenceFreeChoice(const Position& pos, int freeStep, bool freeDown);

// A whole turn of the reference player for the player to move.
void ReferenceMoving(GameState& state, Rng& rng, TurnView& view);

}  // namespace torvik
