/*
 * Ranks firms by the expected ratio of their coming price to the present one, and picks the free
 * move by comparing worths directly. The ratios depend only on level, pass and number of rival
 * turns, so they are tabulated once and looked up by ReferenceOrder, whose list InvestWorth turns
 * into holdings. Nothing here is random: equal positions give equal choices.
 */
#include "ai/reference.h"

#include <algorithm>
#include <vector>

namespace torvik {

namespace {

constexpr int MaxRivalTurns = MaxPlayers - 1;

// Level distributions as arrays over 1..33.
using Levels = std::array<double, MaxLevel + 1>;

// One forced move of a random firm: 7 in 8 it is another firm; else 1..5 levels up or down.
Levels AfterForcedMove(const Levels& d) {
  Levels out{};
  for (int l = 1; l <= MaxLevel; ++l) {
    if (d[l] == 0) continue;
    out[l] += d[l] * 7.0 / 8.0;
    for (int s = 1; s <= 5; ++s) {
      // 1/8 for the firm, 1/5 for the step and 1/2 for the direction make 1/80. Moves past an end
      // pile up there, so level 33 keeps 7/8 + 5/80 = 15/16.
      out[Moved(l, s, false)] += d[l] / 80.0;
      out[Moved(l, s, true)] += d[l] / 80.0;
    }
  }
  return out;
}

double Mean(const Levels& d) {
  double m = 0;
  for (int l = 1; l <= MaxLevel; ++l) m += l * d[l];
  return m;
}

struct GainTables {
  std::array<double, MaxLevel + 1> beforeRoll{};
  std::array<std::array<double, MaxLevel + 1>, MaxRivalTurns + 1> afterRoll{};

  GainTables() {
    for (int l = 1; l <= MaxLevel; ++l) {
      Levels d{};
      d[l] = 1;
      const Levels forced = AfterForcedMove(d);
      Levels pushed{};
      for (int m = 1; m <= MaxLevel; ++m) {
        // A downward free move is taken to go elsewhere, so half the weight stays; the upward half
        // splits over five steps. From level 1 the mean is 1.1875 after the forced move and 2.6875
        // after this, a gain of 2.6875.
        pushed[m] += forced[m] / 2;
        for (int s = 1; s <= 5; ++s) pushed[Moved(m, s, false)] += forced[m] / 10;
      }
      beforeRoll[l] = Mean(pushed) / l;
      Levels rolled = d;
      for (int k = 0; k <= MaxRivalTurns; ++k) {
        // Stored before the next roll is applied, so row 0 is exactly 1 at every level.
        afterRoll[k][l] = Mean(rolled) / l;
        rolled = AfterForcedMove(rolled);
      }
    }
  }
};

const GainTables& Gains() {
  // Built on the first call and shared by all later ones.
  static const GainTables tables;
  return tables;
}

}  // namespace

double ReferenceGain(int level, bool afterRoll, int rivalTurns) {
  const GainTables& g = Gains();
  if (!afterRoll) return g.beforeRoll[level];
  return g.afterRoll[std::clamp(rivalTurns, 0, MaxRivalTurns)][level];
}

// With 4 players and one turn left after this, the result is 1, not 3; on the last turn it is 0.
int RivalTurnsAhead(const Position& pos) { return std::min(pos.Count - 1, pos.TurnsAfterThis()); }

std::array<int, FirmCount + 1> ReferenceOrder(const Position& pos, bool afterRoll) {
  const int rivals = RivalTurnsAhead(pos);
  std::array<double, FirmCount + 1> gain{};
  std::array<int, FirmCount + 1> order{};
  int n = 0;
  for (int f = 1; f <= FirmCount; ++f) {
    gain[f] = ReferenceGain(pos.Level[f], afterRoll, rivals);
    // The margin keeps rounding noise from passing as a gain. With no rival turns left after the
    // roll, no firm qualifies and everything goes to cash.
    if (gain[f] > 1 + 1e-9) order[static_cast<std::size_t>(n++)] = f;
  }
  // Sorting just the first n entries leaves the ending 0 in place.
  std::stable_sort(order.begin(), order.begin() + n, [&](int a, int b) { return gain[a] > gain[b]; });
  return order;
}

int ReferenceFreeChoice(const Position& pos, int freeStep, bool freeDown) {
  const auto me = static_cast<std::size_t>(pos.Mover);
  std::array<int64_t, MaxPlayers> worth{};
  for (int k = 0; k < pos.Count; ++k) worth[static_cast<std::size_t>(k)] = pos.Worth(k);
  int best = 1;
  int64_t bestLead = 0, bestOwn = 0;
  for (int f = 1; f <= FirmCount; ++f) {
    // Uses the change after the stops, so a firm already at the end contributes 0.
    const int64_t delta = int64_t{PriceStep} * (Moved(pos.Level[f], freeStep, freeDown) - pos.Level[f]);
    const int64_t own = worth[me] + pos.Shares[me][f] * delta;
    // The best rival is found anew for each firm, as the move can change who leads.
    int64_t rival = INT64_MIN;
    for (int k = 0; k < pos.Count; ++k) {
      if (static_cast<std::size_t>(k) == me) continue;
      rival = std::max(rival, worth[static_cast<std::size_t>(k)] + pos.Shares[static_cast<std::size_t>(k)][f] * delta);
    }
    const int64_t lead = own - rival;
    if (f == 1 || lead > bestLead || (lead == bestLead && own > bestOwn)) {
      best = f;
      bestLead = lead;
      bestOwn = own;
    }
  }
  return best;
}

void ReferencePlayer::PlanTrades(const Position& pos, bool afterRoll, Target& target) {
  InvestWorth(pos, pos.Mover, ReferenceOrder(pos, afterRoll), target);
}

int ReferencePlayer::ChooseFree(const Position& pos, int freeStep, bool freeDown) {
  return ReferenceFreeChoice(pos, freeStep, freeDown);
}

void ReferenceMoving(GameState& state, Rng& rng, TurnView& view) {
  ReferencePlayer player;
  PlannedTurn(state, rng, view, player);
}

}  // namespace torvik
