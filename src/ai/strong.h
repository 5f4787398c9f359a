// "Компьютер+": a computer player that looks at the rest of the game. At each trading pass it
// weighs a few ways of holding its worth (all in one firm, cash, what it holds) by playing the
// coming part of the game forward: its own roll with every outcome and its best free move
// before the roll; the rivals' turns, each rival played by a model of its own policy (the
// classic computer's free move for a classic computer, the reference player for anyone else),
// after the free move. Each end position is scored by its chance of winning: the lead in log
// worth over each rival against the spread the remaining turns can still make.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ai/position.h"

namespace torvik {

// The chance that `seat` wins from `pos` when `rounds` rounds of turns are still to come; with
// none to come, 1 or 0 by the game's own valuation (equal results go to the lower seat).
double WinChance(const Position& pos, int seat, double rounds);

// One turn of the player to move as "Компьютер+" models a rival: the classic computer's free move
// for a classic computer, the reference player for anyone else.
void ModelTurn(Position& pos, const RollOutcome& roll);

// `count` rolls drawn from `seed` the way the search draws its futures.
std::vector<RollOutcome> SampledRolls(uint64_t seed, std::size_t count);

// A way of holding the worth at a trading pass, with the mover's chance of winning after it.
struct WeighedTarget {
  Target Trades;
  double Chance = 0;
};

// The ways "Компьютер+" weighs fully at a pass, in the order it weighs them; before the roll only
// the shortlist of its rough look.
std::vector<WeighedTarget> WeighTrades(const Position& pos, bool afterRoll);
// The one it takes: the first of the best.
std::size_t BestWeighed(const std::vector<WeighedTarget>& weighed);

class StrongPlayer final : public Planner {
 public:
  void PlanTrades(const Position& pos, bool afterRoll, Target& target) override;
  int ChooseFree(const Position& pos, int freeStep, bool freeDown) override;
};

// A whole turn of "Компьютер+" for the player to move.
void StrongMoving(GameState& state, Rng& rng, TurnView& view);

}  // namespace torvik
