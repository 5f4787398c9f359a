// The Monte-Carlo player ("M"), a yardstick for self-play only: at each decision it weighs a
// few whole-pass plans (cash, all in one firm, what it holds, the reference player's choice; at
// the free move every firm) by playing the game out to its end from each, many times, every seat
// played by a fast policy (the reference player, the classic computer's free move for a classic
// computer), and takes the plan that won most often. Its futures are drawn from the position
// itself, never from the game's generator, so a seed replays a game.
#pragma once

#include <cstdint>
#include <vector>

#include "ai/position.h"

namespace torvik {

// Turns played forward, summed over every plan's rollouts, that one decision may spend: about
// 5-7 ms of one core. Every plan gets at least MonteCarloMinRollouts rollouts even when that is
// more, so that a choice early in a long game is not made on one future.
inline constexpr int MonteCarloPlies = 20000;
inline constexpr int MonteCarloMinRollouts = 8;

class MonteCarloPlayer final : public Planner {
 public:
  explicit MonteCarloPlayer(int plies = MonteCarloPlies) : plies_(plies) {}
  void PlanTrades(const Position& pos, bool afterRoll, Target& target) override;
  int ChooseFree(const Position& pos, int freeStep, bool freeDown) override;

 private:
  int plies_;
};

// The plans the Monte-Carlo player weighs at a trading pass, each making a different table.
std::vector<Target> MonteCarloPlans(const Position& pos, bool afterRoll);

// A whole turn of the Monte-Carlo player for the player to move.
void MonteCarloMoving(GameState& state, Rng& rng, TurnView& view);

}  // namespace torvik
