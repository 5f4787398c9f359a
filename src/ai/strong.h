// "Компьютер+": a computer player that looks at the rest of the game. At each trading pass it
// weighs a few ways of holding its worth (all in one firm, cash, what it holds) by playing the
// coming part of the game forward: its own roll with every outcome and its best free move
// before the roll; the rivals' turns, each rival played by a model of its own policy (the
// classic computer's free move for a classic computer; anyone else as it plays itself, by its
// rough look before the roll and its free move for the best chance), after the free move. Each end position is scored by its chance of winning: the lead in log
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

// One turn of the player to move by the cheap model of a rival: the classic computer's free move
// for a classic computer, the reference player for anyone else. "Компьютер+" plays a classic
// rival so; the coach's futures play every seat so.
void ModelTurn(Position& pos, const RollOutcome& roll);
// The same turn taken up part of the way through: `from` says what of it is done already. After
// the forced move the roll's free step and direction are still `roll`'s.
enum class TurnPart { Start, Rolling, FreeMove, LastPass, Done };
void ModelRestOfTurn(Position& pos, const RollOutcome& roll, TurnPart from);

// `count` rolls drawn from `seed` the way the search draws its futures.
std::vector<RollOutcome> SampledRolls(uint64_t seed, std::size_t count);

// What "Компьютер+" spends on a decision and how it models its rivals.
struct StrongTuning {
  double spread = 0.8;        // of the log worth ratio over one round of turns
  int rivalSamples = 96;      // sampled futures of the rivals' turns after the free move
  std::size_t shortlist = 2;  // candidates a rough look before the roll keeps for the full one
  // Of the rivals' turns after the free move, how many (the nearest first) are played as it
  // plays itself rather than by the reference player; a classic computer is always played by its
  // own free move.
  int rivalsLikeSelf = MaxPlayers - 1;

  // "Компьютер+" before it modelled any rival as itself: self-play's yardstick P.
  static StrongTuning Previous() {
    StrongTuning t;
    t.rivalsLikeSelf = 0;
    return t;
  }
};

// A way of holding the worth at a trading pass, with the mover's chance of winning after it.
struct WeighedTarget {
  Target Trades;
  double Chance = 0;
};

// The ways "Компьютер+" weighs fully at a pass, in the order it weighs them; before the roll only
// the shortlist of its rough look.
std::vector<WeighedTarget> WeighTrades(const Position& pos, bool afterRoll, const StrongTuning& tuning = {});
// The mover's chance after each free move, by firm, as the free move is chosen.
FirmArray<double> WeighFreeMoves(const Position& pos, int freeStep, bool freeDown, const StrongTuning& tuning = {});
// The one it takes: the first of the best.
std::size_t BestWeighed(const std::vector<WeighedTarget>& weighed);

class StrongPlayer final : public Planner {
 public:
  explicit StrongPlayer(const StrongTuning& tuning = {}) : tuning_(tuning) {}
  void PlanTrades(const Position& pos, bool afterRoll, Target& target) override;
  int ChooseFree(const Position& pos, int freeStep, bool freeDown) override;

 private:
  StrongTuning tuning_;
};

// A whole turn of "Компьютер+" for the player to move.
void StrongMoving(GameState& state, Rng& rng, TurnView& view);
// The same with other settings (self-play's yardstick of the previous "Компьютер+").
void TunedStrongMoving(GameState& state, Rng& rng, TurnView& view, const StrongTuning& tuning);

}  // namespace torvik
