#include "ai/strong.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

#include "ai/reference.h"

namespace torvik {

namespace {

// Spread of the log of a worth ratio that one round of turns can make; set by hand, about what
// one round of all-in play does to it. The coach's chances keep it.
constexpr double RoundSpread = 0.8;

// splitmix64: the futures are drawn from the position itself, so a seed replays a game.
class Sampler {
 public:
  explicit Sampler(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }

 private:
  uint64_t state_;
};

uint64_t Fingerprint(const Position& pos) {
  uint64_t h = 0xcbf29ce484222325ull;
  auto mix = [&h](uint64_t v) { h = (h ^ v) * 0x100000001b3ull; };
  mix(static_cast<uint64_t>(pos.MovesMade));
  for (int f = 1; f <= FirmCount; ++f) mix(static_cast<uint64_t>(pos.Level[f]));
  for (int k = 0; k < pos.Count; ++k) mix(static_cast<uint64_t>(pos.Worth(k)));
  return h;
}

double Rounds(const Position& pos, int turnsDone) {
  return static_cast<double>(pos.MovesLimit - turnsDone) / pos.Count;
}

void MoveFirm(Position& pos, int firm, int step, bool down) { pos.Level[firm] = Moved(pos.Level[firm], step, down); }

// The classic computer's free move, as its rules pick it; 0 when no firm qualifies.
int ClassicFree(const Position& pos, int step, bool down) {
  const auto me = static_cast<std::size_t>(pos.Mover);
  int64_t best = 0;
  int chosen = 0;
  for (int f = 1; f <= FirmCount; ++f) {
    if (!down) {
      if (pos.Shares[me][f] > best && pos.Level[f] + step <= MaxLevel) {
        best = pos.Shares[me][f];
        chosen = f;
      }
      continue;
    }
    for (int k = 0; k < pos.Count; ++k) {
      if (static_cast<std::size_t>(k) == me) continue;
      const int64_t theirs = pos.Shares[static_cast<std::size_t>(k)][f];
      if (theirs > best && pos.Shares[me][f] > theirs && pos.Level[f] > step) {
        best = theirs;
        chosen = f;
      }
    }
  }
  return chosen;
}

}  // namespace

void ModelTurn(Position& pos, const RollOutcome& roll) { ModelRestOfTurn(pos, roll, TurnPart::Start); }

void ModelRestOfTurn(Position& pos, const RollOutcome& roll, TurnPart from) {
  const bool classic = pos.Classic[static_cast<std::size_t>(pos.Mover)];
  ReferencePlayer reference;
  Target target;
  if (!classic && from == TurnPart::Start) {
    reference.PlanTrades(pos, false, target);
    ApplyTarget(pos, pos.Mover, target);
  }
  if (from <= TurnPart::Rolling) MoveFirm(pos, roll.Firm, roll.Step, roll.Down);
  if (from <= TurnPart::FreeMove) {
    const int free = classic ? ClassicFree(pos, roll.FreeStep, roll.FreeDown)
                             : ReferenceFreeChoice(pos, roll.FreeStep, roll.FreeDown);
    if (free != 0) MoveFirm(pos, free, roll.FreeStep, roll.FreeDown);
  }
  if (!classic && from <= TurnPart::LastPass) {
    reference.PlanTrades(pos, true, target);
    ApplyTarget(pos, pos.Mover, target);
  }
}

std::vector<RollOutcome> SampledRolls(uint64_t seed, std::size_t count) {
  Sampler sampler(seed);
  std::vector<RollOutcome> rolls(count);
  for (RollOutcome& r : rolls) {
    r.Firm = sampler.Below(FirmCount) + 1;
    r.Step = sampler.Below(5) + 1;
    r.FreeStep = sampler.Below(5) + 1;
    r.Down = sampler.Below(2) == 0;
    r.FreeDown = sampler.Below(2) == 0;
  }
  return rolls;
}

namespace {

// Worths of every seat, to be moved by rate changes without a pass over the holdings.
struct Worths {
  std::array<double, MaxPlayers> w{};
};

Worths WorthsOf(const Position& pos) {
  Worths out;
  for (int k = 0; k < pos.Count; ++k) out.w[static_cast<std::size_t>(k)] = static_cast<double>(pos.Worth(k));
  return out;
}

// 2^x within about 2e-5, at a fraction of std::exp's cost: the search calls it often.
double Exp2(double x) {
  x = std::clamp(x, -1000.0, 1000.0);
  const double whole = std::floor(x);
  const double f = x - whole;
  const auto bits = static_cast<uint64_t>(static_cast<int64_t>(whole) + 1023) << 52;
  const double p =
      1 + f * (0.6931471805599453 +
               f * (0.2402265069591007 +
                    f * (0.0555041086648216 + f * (0.0096181291076285 + f * (0.0013333558146428 + f * 0.0001540353039338)))));
  return p * std::bit_cast<double>(bits);
}

// The normal distribution function, by its logistic approximation (off by less than 2e-4).
double NormalBelow(double x) {
  return 1 / (1 + Exp2(-x * (1.5976 + 0.070566 * x * x) * 1.4426950408889634));
}

// WinChance on worths already known.
double ChanceOf(const Worths& worths, int count, int seat, double rounds, double spread = RoundSpread) {
  const double mine = worths.w[static_cast<std::size_t>(seat)];
  if (rounds <= 0) {
    // The end valuation stores a result past the cash ceiling as the ceiling itself.
    const double ceiling = MoneyMax;
    for (int k = 0; k < count; ++k) {
      const double theirs = std::min(worths.w[static_cast<std::size_t>(k)], ceiling);
      if (k == seat) continue;
      if (theirs > std::min(mine, ceiling) || (theirs == std::min(mine, ceiling) && k < seat)) return 0;
    }
    return 1;
  }
  const double scale = 1 / (spread * std::sqrt(rounds));
  double chance = 1;
  for (int k = 0; k < count; ++k) {
    if (k == seat) continue;
    const double lead = std::log(std::max(mine, 1.0) / std::max(worths.w[static_cast<std::size_t>(k)], 1.0));
    chance *= NormalBelow(lead * scale);
  }
  return chance;
}

// Moves the worths by a rate change of `firm` from `from` to `to` levels.
void MoveWorths(const Position& pos, Worths& worths, int firm, int from, int to) {
  if (from == to) return;
  const double delta = static_cast<double>(PriceStep) * (to - from);
  for (int k = 0; k < pos.Count; ++k) {
    worths.w[static_cast<std::size_t>(k)] += delta * static_cast<double>(pos.Shares[static_cast<std::size_t>(k)][firm]);
  }
}

bool Held(const Position& pos, int firm) {
  for (int k = 0; k < pos.Count; ++k) {
    if (pos.Shares[static_cast<std::size_t>(k)][firm] != 0) return true;
  }
  return false;
}

// The free move that leaves the best chance of winning, from `levels` and the worths at them;
// among equals the lower firm. Firms that nobody holds change no worth, so one stands for all.
int BestFreeOn(const Position& pos, const FirmArray<int>& levels, const Worths& worths, int step, bool down,
               double rounds, double spread, double& chance) {
  int best = 0;
  chance = -1;
  bool idleTried = false;
  for (int f = 1; f <= FirmCount; ++f) {
    const int to = Moved(levels[f], step, down);
    const bool idle = to == levels[f] || !Held(pos, f);
    if (idle && idleTried) continue;
    idleTried = idleTried || idle;
    Worths moved = worths;
    MoveWorths(pos, moved, f, levels[f], to);
    const double c = ChanceOf(moved, pos.Count, pos.Mover, rounds, spread);
    if (c > chance + 1e-12) {
      chance = c;
      best = f;
    }
  }
  return best;
}

// Before the roll: every outcome of the own roll, each with its best free move. A forced move
// of a firm nobody holds changes no worth, so those outcomes are weighed once. A rough look
// takes only the middle step 3 for the forced move and the steps 2 and 4 for the free one.
double OwnRollValue(const Position& pos, bool rough, double spread) {
  const double rounds = Rounds(pos, pos.MovesMade);
  const Worths start = WorthsOf(pos);
  auto freeMoves = [&](const FirmArray<int>& levels, const Worths& worths) {
    double total = 0, c = 0;
    for (int step = 1; step <= 5; ++step) {
      if (rough && step % 2 != 0) continue;
      for (bool down : {false, true}) {
        BestFreeOn(pos, levels, worths, step, down, rounds, spread, c);
        total += c;
      }
    }
    return total / (rough ? 4 : 10);
  };
  double total = 0;
  int idleFirms = 0;
  FirmArray<int> levels = pos.Level;
  for (int f = 1; f <= FirmCount; ++f) {
    if (!Held(pos, f)) {
      ++idleFirms;
      continue;
    }
    for (int step = 1; step <= 5; ++step) {
      if (rough && step != 3) continue;
      for (bool down : {false, true}) {
        levels[f] = Moved(pos.Level[f], step, down);
        Worths worths = start;
        MoveWorths(pos, worths, f, pos.Level[f], levels[f]);
        total += freeMoves(levels, worths) / (rough ? 2 : 10);
      }
    }
    levels[f] = pos.Level[f];
  }
  if (idleFirms > 0) total += idleFirms * freeMoves(pos.Level, start);
  return total / FirmCount;
}

std::vector<Target> Candidates(const Position& pos, bool afterRoll);

// The pass before the roll of the player to move as "Компьютер+"'s rough look makes it.
Target LikeSelfBeforeRoll(const Position& pos, double spread) {
  Target chosen;
  double best = -1;
  for (const Target& t : Candidates(pos, false)) {
    Position after = pos;
    ApplyTarget(after, pos.Mover, t);
    const double v = OwnRollValue(after, true, spread);
    if (v > best + 1e-12) {
      best = v;
      chosen = t;
    }
  }
  return chosen;
}

// After the free move: the rivals' turns up to the own next pass, over the sampled rolls. A rival
// other than a classic computer may be modelled as playing as "Компьютер+" does: its pass before
// the roll as its rough look makes it on the table as it is now (for the next rival that is the
// table it will see), its free move for the best chance; the others by ModelTurn.
double RivalsValue(const Position& pos, const std::vector<RollOutcome>& rolls, int rivalTurns, const StrongTuning& tuning) {
  const int me = pos.Mover;
  const double spread = tuning.spread;
  const double rounds = Rounds(pos, pos.MovesMade + rivalTurns);
  const int modelled = tuning.rivalsLikeSelf;
  std::array<Target, MaxPlayers> before{};
  std::array<bool, MaxPlayers> likeSelf{};
  std::array<double, MaxPlayers> roundsThen{};
  for (int t = 1; t <= std::min(rivalTurns, modelled); ++t) {
    const auto k = static_cast<std::size_t>(t);
    Position rival = pos;
    rival.Mover = (me + t) % pos.Count;
    if (pos.Classic[static_cast<std::size_t>(rival.Mover)]) continue;
    rival.MovesMade = pos.MovesMade + t;
    likeSelf[k] = true;
    roundsThen[k] = Rounds(rival, rival.MovesMade);
    before[k] = LikeSelfBeforeRoll(rival, spread);
  }
  double total = 0;
  const int samples = static_cast<int>(rolls.size()) / std::max(rivalTurns, 1);
  for (int i = 0; i < samples; ++i) {
    Position future = pos;
    for (int t = 1; t <= rivalTurns; ++t) {
      const auto k = static_cast<std::size_t>(t);
      future.Mover = (me + t) % pos.Count;
      const RollOutcome& roll = rolls[static_cast<std::size_t>(i * rivalTurns + t - 1)];
      if (!likeSelf[k]) {
        ModelTurn(future, roll);
        continue;
      }
      ApplyTarget(future, future.Mover, before[k]);
      MoveFirm(future, roll.Firm, roll.Step, roll.Down);
      double c = 0;
      const int free = BestFreeOn(future, future.Level, WorthsOf(future), roll.FreeStep, roll.FreeDown, roundsThen[k], spread, c);
      MoveFirm(future, free, roll.FreeStep, roll.FreeDown);
      if (t < rivalTurns) {
        Target after;
        ReferencePlayer().PlanTrades(future, true, after);
        ApplyTarget(future, future.Mover, after);
      }
    }
    future.Mover = me;
    total += ChanceOf(WorthsOf(future), future.Count, me, rounds, spread);
  }
  return samples == 0 ? ChanceOf(WorthsOf(pos), pos.Count, me, rounds, spread) : total / samples;
}

// The ways of holding the worth that are weighed: all in one firm (the rest, past the cap, in
// the reference order), cash, and what is held now.
std::vector<Target> Candidates(const Position& pos, bool afterRoll) {
  std::vector<Target> out;
  const auto order = ReferenceOrder(pos, afterRoll);
  Target t;
  InvestWorth(pos, pos.Mover, std::array<int, FirmCount + 1>{}, t);
  out.push_back(t);
  auto othersHold = [&pos](int f) {
    for (int k = 0; k < pos.Count; ++k) {
      if (k != pos.Mover && pos.Shares[static_cast<std::size_t>(k)][f] != 0) return true;
    }
    return false;
  };
  for (int f = 1; f <= FirmCount; ++f) {
    // A firm at the level of a lower one that no rival holds either is the same choice.
    bool same = false;
    for (int g = 1; g < f && !othersHold(f); ++g) same = same || (pos.Level[g] == pos.Level[f] && !othersHold(g));
    if (same) continue;
    std::array<int, FirmCount + 1> first{};
    first[0] = f;
    int n = 1;
    for (int g : order) {
      if (g != 0 && g != f) first[static_cast<std::size_t>(n++)] = g;
    }
    InvestWorth(pos, pos.Mover, first, t);
    out.push_back(t);
  }
  Target keep;
  int n = 0;
  for (int f = 1; f <= FirmCount; ++f) {
    keep.Shares[f] = pos.Shares[static_cast<std::size_t>(pos.Mover)][f];
    if (keep.Shares[f] > 0) keep.BuyOrder[static_cast<std::size_t>(n++)] = f;
  }
  out.push_back(keep);
  return out;
}

}  // namespace

double WinChance(const Position& pos, int seat, double rounds) {
  return ChanceOf(WorthsOf(pos), pos.Count, seat, rounds);
}

std::vector<WeighedTarget> WeighTrades(const Position& pos, bool afterRoll, const StrongTuning& tuning) {
  const std::vector<Target> candidates = Candidates(pos, afterRoll);
  std::vector<RollOutcome> rolls;
  const int rivalTurns = RivalTurnsAhead(pos);
  if (afterRoll && rivalTurns > 0) rolls = SampledRolls(Fingerprint(pos), static_cast<std::size_t>(tuning.rivalSamples * rivalTurns));
  // Before the roll a rough look keeps the few most promising candidates for the full one.
  std::vector<std::pair<double, std::size_t>> shortlist;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    if (afterRoll) {
      shortlist.emplace_back(0.0, i);
      continue;
    }
    Position after = pos;
    ApplyTarget(after, pos.Mover, candidates[i]);
    shortlist.emplace_back(-OwnRollValue(after, true, tuning.spread), i);
  }
  if (!afterRoll && shortlist.size() > tuning.shortlist) {
    std::stable_sort(shortlist.begin(), shortlist.end());
    shortlist.resize(tuning.shortlist);
    std::sort(shortlist.begin(), shortlist.end(), [](auto& a, auto& b) { return a.second < b.second; });
  }
  std::vector<WeighedTarget> out;
  for (const auto& [rough, i] : shortlist) {
    Position after = pos;
    ApplyTarget(after, pos.Mover, candidates[i]);
    const double v = afterRoll ? RivalsValue(after, rolls, rivalTurns, tuning) : OwnRollValue(after, false, tuning.spread);
    out.push_back({candidates[i], v});
  }
  return out;
}

FirmArray<double> WeighFreeMoves(const Position& pos, int freeStep, bool freeDown, const StrongTuning& tuning) {
  FirmArray<double> chance{};
  const Worths start = WorthsOf(pos);
  for (int f = 1; f <= FirmCount; ++f) {
    Worths moved = start;
    MoveWorths(pos, moved, f, pos.Level[f], Moved(pos.Level[f], freeStep, freeDown));
    chance[f] = ChanceOf(moved, pos.Count, pos.Mover, Rounds(pos, pos.MovesMade), tuning.spread);
  }
  return chance;
}

std::size_t BestWeighed(const std::vector<WeighedTarget>& weighed) {
  double best = -1;
  std::size_t chosen = 0;
  for (std::size_t i = 0; i < weighed.size(); ++i) {
    if (weighed[i].Chance > best + 1e-12) {
      best = weighed[i].Chance;
      chosen = i;
    }
  }
  return chosen;
}

void StrongPlayer::PlanTrades(const Position& pos, bool afterRoll, Target& target) {
  const std::vector<WeighedTarget> weighed = WeighTrades(pos, afterRoll, tuning_);
  if (!weighed.empty()) target = weighed[BestWeighed(weighed)].Trades;
}

int StrongPlayer::ChooseFree(const Position& pos, int freeStep, bool freeDown) {
  double chance = 0;
  return BestFreeOn(pos, pos.Level, WorthsOf(pos), freeStep, freeDown, Rounds(pos, pos.MovesMade), tuning_.spread, chance);
}

void StrongMoving(GameState& state, Rng& rng, TurnView& view) { TunedStrongMoving(state, rng, view, StrongTuning{}); }

void TunedStrongMoving(GameState& state, Rng& rng, TurnView& view, const StrongTuning& tuning) {
  StrongPlayer player(tuning);
  PlannedTurn(state, rng, view, player);
}

}  // namespace torvik
