// What the planning computer players look at: a light copy of the table (levels, holdings,
// cash) that they can play forward many times a turn, and the turn they make in the real game.
#pragma once

#include <array>
#include <cstdint>

#include "model/game_state.h"
#include "model/random.h"
#include "turns/view.h"

namespace torvik {

// Shares the player should hold of each firm after a trading pass, and the order in which
// purchases are made (the firms it wants most first, 0 ends the list).
struct Target {
  FirmArray<int64_t> Shares{};
  std::array<int, FirmCount + 1> BuyOrder{};
};

struct Position {
  int Count = 0;      // players
  int Mover = 0;      // the seat to move
  int MovesMade = 0;  // the turn in progress, from 1
  int MovesLimit = 0;
  FirmArray<int> Level{};
  std::array<FirmArray<int64_t>, MaxPlayers> Shares{};
  std::array<int64_t, MaxPlayers> Money{};
  std::array<bool, MaxPlayers> Classic{};  // played by the classic computer's rules

  int64_t Worth(int seat) const;
  // Turns still to come after the one in progress.
  int TurnsAfterThis() const { return MovesLimit - MovesMade; }
};

Position PositionOf(const GameState& state);

// A rate move with the game's stops at levels 1 and 33.
inline int Moved(int level, int step, bool down) {
  if (down) return level > step ? level - step : 1;
  return level + step <= MaxLevel ? level + step : MaxLevel;
}

// One roll: the forced move and the free move's size and direction.
struct RollOutcome {
  int Firm = 1;
  int Step = 1;
  bool Down = false;
  int FreeStep = 1;
  bool FreeDown = false;
};

// Fills `target` with the whole worth of `seat` put into the firms of `order` (best first, 0
// ends), each up to ShareCap; what is left stays in cash.
void InvestWorth(const Position& pos, int seat, const std::array<int, FirmCount + 1>& order, Target& target);

// The trades of a Target made on a Position, with the same stops as the real game's: a sale
// stops where the cash would pass its ceiling, a purchase at ShareCap or at the cash.
void ApplyTarget(Position& pos, int seat, const Target& target);

// A planning player: what it holds through each part of the turn and where its free move goes.
class Planner {
 public:
  virtual ~Planner() = default;
  // `afterRoll` is false for the pass before the roll, true for the one after the free move.
  virtual void PlanTrades(const Position& pos, bool afterRoll, Target& target) = 0;
  virtual int ChooseFree(const Position& pos, int freeStep, bool freeDown) = 0;
};

// The whole turn of a planning player in the real game, shown like the classic computer's
// (pager "Продаю"/"Покупаю", the same pauses and repaints); its trades go through
// SellShares/BuyShares, the board through Roll and MoveRate.
void PlannedTurn(GameState& state, Rng& rng, TurnView& view, Planner& planner);

}  // namespace torvik
