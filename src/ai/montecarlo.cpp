/*
 * Decides a computer's trades and free move by simulation. Each candidate decision is applied to a
 * copy of the position, and BestPlan has PlayOut finish the game from there many times, with the
 * reference player trading for the mover during the rest of the turn. PlanTrades takes its
 * candidates from MonteCarloPlans, while ChooseFree makes its own from the firms; both seed the
 * rolls through Fingerprint, so the seed depends only on the position and the decision.
 */
#include "ai/montecarlo.h"

#include <algorithm>

#include "ai/reference.h"
#include "ai/strong.h"

namespace torvik {

namespace {

// What is left of the mover's own turn once the decision is made.
enum class Rest { RollAndAfter, AfterPass, Nothing };

// Every part of the position and of the decision, so that two decisions draw different futures;
// the salt keeps them apart from those "Компьютер+" and the coach draw.
uint64_t Fingerprint(const Position& pos, uint64_t decision) {
  // Each value is xored in before the multiplication, so the order of the mix calls matters:
  // reordering them changes the seeds.
  uint64_t h = 0x4d6f6e7465ull ^ 0xcbf29ce484222325ull;
  auto mix = [&h](uint64_t v) { h = (h ^ v) * 0x100000001b3ull; };
  mix(decision);
  mix(static_cast<uint64_t>(pos.Count));
  mix(static_cast<uint64_t>(pos.Mover));
  mix(static_cast<uint64_t>(pos.MovesMade));
  mix(static_cast<uint64_t>(pos.MovesLimit));
  for (int f = 1; f <= FirmCount; ++f) mix(static_cast<uint64_t>(pos.Level[f]));
  for (int k = 0; k < pos.Count; ++k) {
    const auto seat = static_cast<std::size_t>(k);
    mix(static_cast<uint64_t>(pos.Money[seat]));
    for (int f = 1; f <= FirmCount; ++f) mix(static_cast<uint64_t>(pos.Shares[seat][f]));
  }
  return h;
}

// The game played out from `pos` to its end with the rolls from `rolls`; 1 when the mover wins.
double PlayOut(Position pos, Rest rest, const RollOutcome* rolls) {
  // Kept apart because pos.Mover passes to other seats below; pos is a copy, so the caller's table
  // stays as it was.
  const int me = pos.Mover;
  ReferencePlayer reference;
  Target target;
  if (rest == Rest::RollAndAfter) {
    const RollOutcome& r = *rolls++;
    pos.Level[r.Firm] = Moved(pos.Level[r.Firm], r.Step, r.Down);
    const int free = ReferenceFreeChoice(pos, r.FreeStep, r.FreeDown);
    pos.Level[free] = Moved(pos.Level[free], r.FreeStep, r.FreeDown);
  }
  // After the roll and free move, or when only the free move was being decided, the second trading
  // pass is still due.
  if (rest != Rest::Nothing) {
    reference.PlanTrades(pos, true, target);
    ApplyTarget(pos, me, target);
  }
  const int start = pos.MovesMade;
  const int turns = pos.TurnsAfterThis();
  // Seats follow the mover in a circle: with 4 seats and me = 2, they run 3, 0, 1, 2. Each turn
  // uses one roll.
  for (int t = 1; t <= turns; ++t) {
    pos.Mover = (me + t) % pos.Count;
    pos.MovesMade = start + t;
    ModelTurn(pos, *rolls++);
  }
  return WinChance(pos, me, 0);
}

// Rollouts for each of `count` plans: the budget shared out, each plan the same futures.
int RolloutsPerPlan(const Position& pos, int plans, int plies) {
  const int perRollout = pos.TurnsAfterThis() + 1;
  // With 8 plans, 50 rolls a rollout and 40000 plies, the share is 100 rollouts; the minimum may
  // exceed the budget.
  return std::max(MonteCarloMinRollouts, plies / std::max(1, plans * perRollout));
}

// The plan whose rollouts won most often, the first among equals.
std::size_t BestPlan(const std::vector<Position>& after, Rest rest, uint64_t seed, int plies) {
  if (after.size() <= 1) return 0;
  const int plans = static_cast<int>(after.size());
  const int rollouts = RolloutsPerPlan(after[0], plans, plies);
  const std::size_t perRollout = static_cast<std::size_t>(after[0].TurnsAfterThis()) + 1;
  // Rollout i reads its own block of perRollout rolls. The extra one covers the mover's own roll,
  // and goes unused when that is already past.
  const std::vector<RollOutcome> rolls = SampledRolls(seed, perRollout * static_cast<std::size_t>(rollouts));
  std::size_t best = 0;
  // Below any possible count, so the first plan is taken even if it wins nothing.
  double bestWins = -1;
  for (std::size_t p = 0; p < after.size(); ++p) {
    double wins = 0;
    for (int i = 0; i < rollouts; ++i) wins += PlayOut(after[p], rest, rolls.data() + perRollout * static_cast<std::size_t>(i));
    if (wins > bestWins) {
      bestWins = wins;
      best = p;
    }
  }
  return best;
}

bool SameTable(const Position& a, const Position& b) {
  const auto k = static_cast<std::size_t>(a.Mover);
  return a.Money[k] == b.Money[k] && a.Shares[k] == b.Shares[k] && a.Level == b.Level;
}

}  // namespace

// Candidates are dropped when they lead to a table already seen, even if their targets differ.
// Keeping everything is added first, so the result is never empty.
std::vector<Target> MonteCarloPlans(const Position& pos, bool afterRoll) {
  std::vector<Target> plans;
  std::vector<Position> tables;
  auto add = [&](const Target& t) {
    Position after = pos;
    ApplyTarget(after, pos.Mover, t);
    for (const Position& seen : tables) {
      if (SameTable(seen, after)) return;
    }
    tables.push_back(after);
    plans.push_back(t);
  };
  const auto order = ReferenceOrder(pos, afterRoll);
  Target t;
  // What is held now: no trade at all.
  Target keep;
  int n = 0;
  for (int f = 1; f <= FirmCount; ++f) {
    keep.Shares[f] = pos.Shares[static_cast<std::size_t>(pos.Mover)][f];
    if (keep.Shares[f] > 0) keep.BuyOrder[static_cast<std::size_t>(n++)] = f;
  }
  add(keep);
  InvestWorth(pos, pos.Mover, order, t);
  add(t);
  InvestWorth(pos, pos.Mover, std::array<int, FirmCount + 1>{}, t);
  add(t);
  // Moves each firm in turn to the front: order 3, 5, 1 with f = 5 becomes 5, 3, 1, and zeros fill
  // the rest.
  for (int f = 1; f <= FirmCount; ++f) {
    std::array<int, FirmCount + 1> first{};
    first[0] = f;
    int m = 1;
    for (int g : order) {
      if (g != 0 && g != f) first[static_cast<std::size_t>(m++)] = g;
    }
    InvestWorth(pos, pos.Mover, first, t);
    add(t);
  }
  return plans;
}

void MonteCarloPlayer::PlanTrades(const Position& pos, bool afterRoll, Target& target) {
  const std::vector<Target> plans = MonteCarloPlans(pos, afterRoll);
  std::vector<Position> after;
  for (const Target& t : plans) {
    after.push_back(pos);
    ApplyTarget(after.back(), pos.Mover, t);
  }
  const std::size_t best =
      BestPlan(after, afterRoll ? Rest::Nothing : Rest::RollAndAfter, Fingerprint(pos, afterRoll ? 2 : 1), plies_);
  target = plans[best];
}

int MonteCarloPlayer::ChooseFree(const Position& pos, int freeStep, bool freeDown) {
  std::vector<int> firms;
  std::vector<Position> after;
  for (int f = 1; f <= FirmCount; ++f) {
    Position moved = pos;
    moved.Level[f] = Moved(pos.Level[f], freeStep, freeDown);
    // Firms whose move gives equal levels share one candidate, under the lowest number.
    if (std::any_of(after.begin(), after.end(), [&](const Position& p) { return p.Level == moved.Level; })) continue;
    firms.push_back(f);
    after.push_back(moved);
  }
  // Trades use 1 and 2, so free moves start at 3: step 3 gives 9 up and 10 down.
  const uint64_t decision = 3 + static_cast<uint64_t>(freeStep) * 2 + (freeDown ? 1 : 0);
  return firms[BestPlan(after, Rest::AfterPass, Fingerprint(pos, decision), plies_)];
}

void MonteCarloMoving(GameState& state, Rng& rng, TurnView& view) {
  MonteCarloPlayer player;
  PlannedTurn(state, rng, view, player);
}

}  // namespace torvik
