#include "coach/coach.h"

#include <algorithm>
#include <cmath>

#include "ai/computer.h"
#include "ai/reference.h"
#include "ai/strong.h"
#include "model/rules.h"
#include "model/text.h"
#include "seats/turn_loop.h"
#include "turns/dialogue.h"

namespace torvik::coach {

namespace {

// Every part of the position, so that two positions that differ draw different futures; the
// salt keeps the coach's futures apart from those "Компьютер+" draws for its own choices.
uint64_t Fingerprint(const Position& pos) {
  uint64_t h = 0x636f616368ull ^ 0xcbf29ce484222325ull;
  auto mix = [&h](uint64_t v) { h = (h ^ v) * 0x100000001b3ull; };
  mix(static_cast<uint64_t>(pos.Count));
  mix(static_cast<uint64_t>(pos.Mover));
  mix(static_cast<uint64_t>(pos.MovesMade));
  mix(static_cast<uint64_t>(pos.MovesLimit));
  for (int f = 1; f <= FirmCount; ++f) mix(static_cast<uint64_t>(pos.Level[f]));
  for (int k = 0; k < pos.Count; ++k) {
    const auto seat = static_cast<std::size_t>(k);
    mix(static_cast<uint64_t>(pos.Money[seat]));
    mix(pos.Classic[seat] ? 1 : 0);
    for (int f = 1; f <= FirmCount; ++f) mix(static_cast<uint64_t>(pos.Shares[seat][f]));
  }
  return h;
}

// "Компьютер+" uses its chances only to rank its choices, so their spread was set by hand; shown
// to people as they are they run too even (of the positions estimated at 60-80 %, 73-82 % were
// won). Each seat's averaged chance raised to this power before they are scaled to add up to 1
// brings every tenth within 5 points in self-play's calibration (README).
constexpr double Sharpness = 1.2;

// The trades a Target makes on the position, with the same stops as the real pass.
std::vector<Trade> StepsOf(const Position& pos, const Target& target) {
  Position after = pos;
  ApplyTarget(after, pos.Mover, target);
  const auto me = static_cast<std::size_t>(pos.Mover);
  std::vector<Trade> steps;
  for (int f = 1; f <= FirmCount; ++f) {
    if (after.Shares[me][f] < pos.Shares[me][f]) steps.push_back({f, pos.Shares[me][f] - after.Shares[me][f], true});
  }
  for (int i = 0; i < FirmCount && target.BuyOrder[static_cast<std::size_t>(i)] != 0; ++i) {
    const int f = target.BuyOrder[static_cast<std::size_t>(i)];
    if (after.Shares[me][f] > pos.Shares[me][f]) steps.push_back({f, after.Shares[me][f] - pos.Shares[me][f], false});
  }
  return steps;
}

// Where the futures take up the mover's turn after a way at decision `at` is taken.
TurnPart PartAfter(Decision at) {
  switch (at) {
    case Decision::FreeMove: return TurnPart::LastPass;
    case Decision::AfterRoll: return TurnPart::Done;
    default: return TurnPart::Rolling;
  }
}

// Every seat's chance of winning at the end of each future.
struct Futures {
  int Count = 0;
  int Samples = 0;
  bool Exact = false;
  int Ahead = 0;
  std::vector<double> Raw;  // Samples rows of Count
};

// The futures of `start` up to the end of the round, its mover's turn taken up at `from` (with
// the roll's free step and direction when the roll is made), every turn after it by ModelTurn.
// The rolls come from `seed` alone, so that the ways of one decision meet the same futures.
Futures PlayFutures(const Position& start, uint64_t seed, TurnPart from, int freeStep, bool freeDown, int samples) {
  Futures out;
  const int count = start.Count;
  out.Count = count;
  if (count == 0) return out;
  const int toCome = std::max(0, start.MovesLimit - start.MovesMade + 1);
  if (toCome == 0) {
    out.Exact = true;
    out.Samples = 1;
    for (int k = 0; k < count; ++k) out.Raw.push_back(WinChance(start, k, 0));
    return out;
  }
  const int ahead = std::min(toCome, count);
  out.Ahead = ahead;
  out.Exact = ahead == toCome;
  out.Samples = samples;
  out.Raw.reserve(static_cast<std::size_t>(samples) * static_cast<std::size_t>(count));
  const double rounds = static_cast<double>(toCome - ahead) / count;
  const std::vector<RollOutcome> rolls =
      SampledRolls(seed, static_cast<std::size_t>(samples) * static_cast<std::size_t>(ahead));
  for (int i = 0; i < samples; ++i) {
    Position future = start;
    for (int t = 0; t < ahead; ++t) {
      future.Mover = (start.Mover + t) % count;
      future.MovesMade = start.MovesMade + t;
      RollOutcome roll = rolls[static_cast<std::size_t>(i * ahead + t)];
      if (t > 0) {
        ModelTurn(future, roll);
        continue;
      }
      if (from >= TurnPart::FreeMove) {
        roll.FreeStep = freeStep;
        roll.FreeDown = freeDown;
      }
      ModelRestOfTurn(future, roll, from);
    }
    future.MovesMade = start.MovesMade + ahead - 1;
    for (int k = 0; k < count; ++k) out.Raw.push_back(WinChance(future, k, rounds));
  }
  return out;
}

// The seats' chances from the futures' sums (leaving future `skip` out, for the jackknife): each
// raised to the power and scaled to add up to 1.
std::vector<double> SharesOf(std::vector<double> sum, int count) {
  for (double& c : sum) c = std::pow(c, Sharpness);
  double total = 0;
  for (double c : sum) total += c;
  for (double& c : sum) c = total > 0 ? c / total : 1.0 / count;
  return sum;
}

std::vector<double> Sums(const Futures& f) {
  std::vector<double> sum(static_cast<std::size_t>(f.Count), 0.0);
  for (int i = 0; i < f.Samples; ++i) {
    for (int k = 0; k < f.Count; ++k) sum[static_cast<std::size_t>(k)] += f.Raw[static_cast<std::size_t>(i * f.Count + k)];
  }
  return sum;
}

std::vector<double> Shares(const Futures& f) { return SharesOf(Sums(f), f.Count); }

// The shares with future `i` left out.
std::vector<double> SharesWithout(const Futures& f, const std::vector<double>& sums, int i) {
  std::vector<double> sum = sums;
  for (int k = 0; k < f.Count; ++k) sum[static_cast<std::size_t>(k)] -= f.Raw[static_cast<std::size_t>(i * f.Count + k)];
  return SharesOf(std::move(sum), f.Count);
}

// The jackknife's standard error of a figure worked out from the futures of each estimate, the
// i-th value of `leftOut` being the figure with future i left out.
double Jackknife(const std::vector<double>& leftOut) {
  const auto n = static_cast<double>(leftOut.size());
  if (leftOut.size() < 2) return 0;
  double mean = 0;
  for (double v : leftOut) mean += v;
  mean /= n;
  double squares = 0;
  for (double v : leftOut) squares += (v - mean) * (v - mean);
  return std::sqrt((n - 1) / n * squares);
}

// The standard error of each seat's share.
std::vector<double> ErrorsOf(const Futures& f) {
  std::vector<double> error(static_cast<std::size_t>(f.Count), 0.0);
  if (f.Samples < 2) return error;
  const std::vector<double> sums = Sums(f);
  std::vector<std::vector<double>> leftOut(error.size());
  for (int i = 0; i < f.Samples; ++i) {
    const std::vector<double> s = SharesWithout(f, sums, i);
    for (std::size_t k = 0; k < error.size(); ++k) leftOut[k].push_back(s[k]);
  }
  for (std::size_t k = 0; k < error.size(); ++k) error[k] = Jackknife(leftOut[k]);
  return error;
}

// The standard error of seat `seat`'s share in `a` less its share in `b`, two estimates on the
// same futures: what the futures share cancels out.
double DifferenceError(const Futures& a, const Futures& b, int seat) {
  if (a.Samples != b.Samples || a.Samples < 2) return 0;
  const std::vector<double> sumsA = Sums(a), sumsB = Sums(b);
  std::vector<double> leftOut;
  const auto k = static_cast<std::size_t>(seat);
  for (int i = 0; i < a.Samples; ++i) leftOut.push_back(SharesWithout(a, sumsA, i)[k] - SharesWithout(b, sumsB, i)[k]);
  return Jackknife(leftOut);
}

// "акцию", "акции" or "акций" after a count.
const char* SharesWord(int64_t n) {
  const int64_t last = n % 10, lastTwo = n % 100;
  if (last == 1 && lastTwo != 11) return "акцию";
  if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14)) return "акции";
  return "акций";
}

// The way "Компьютер+" takes and the best other one it weighs, with its own values for them
// (which only rank them: the chances shown are measured afterwards, as the panel's are).
struct Ways {
  Advice advice;
  double bestValue = 0;
  double otherValue = -1;
  Target otherTrades;
};

Ways TradeWays(const Position& pos, bool afterRoll) {
  Ways ways;
  Advice& advice = ways.advice;
  advice.At = afterRoll ? Decision::AfterRoll : Decision::BeforeRoll;
  const std::vector<WeighedTarget> weighed = WeighTrades(pos, afterRoll);
  if (weighed.empty()) return ways;
  const std::size_t best = BestWeighed(weighed);
  advice.Trades = weighed[best].Trades;
  advice.Steps = StepsOf(pos, advice.Trades);
  advice.Text = TradesText(advice.Steps);
  ways.bestValue = weighed[best].Chance;
  // The best other way that trades differently (two ways can come to the same trades).
  for (std::size_t i = 0; i < weighed.size(); ++i) {
    if (i == best) continue;
    const std::vector<Trade> steps = StepsOf(pos, weighed[i].Trades);
    const std::string text = TradesText(steps);
    if (text == advice.Text || weighed[i].Chance <= ways.otherValue) continue;
    ways.otherValue = weighed[i].Chance;
    ways.otherTrades = weighed[i].Trades;
    advice.AlternativeText = text;
    advice.AlternativeSteps = steps;
  }
  return ways;
}

Ways FreeWays(const Position& pos, int step, bool down) {
  Ways ways;
  Advice& advice = ways.advice;
  advice.At = Decision::FreeMove;
  StrongPlayer strong;
  advice.Firm = strong.ChooseFree(pos, step, down);
  advice.Down = down;
  advice.Text = FreeMoveText(advice.Firm, down);
  // Each move as "Компьютер+" weighs it when it chooses.
  const FirmArray<double> value = WeighFreeMoves(pos, step, down);
  ways.bestValue = value[advice.Firm];
  for (int f = 1; f <= FirmCount; ++f) {
    if (f != advice.Firm && value[f] > ways.otherValue) {
      ways.otherValue = value[f];
      advice.AlternativeText = FreeMoveText(f, down);
      advice.AlternativeFirm = f;
    }
  }
  return ways;
}

}  // namespace

namespace {

ChanceEstimate EstimateOf(const Futures& futures, bool withError) {
  ChanceEstimate out;
  out.Exact = futures.Exact;
  out.TurnsAhead = futures.Ahead;
  if (futures.Count == 0) return out;
  out.Chance = Shares(futures);
  if (withError) out.Error = ErrorsOf(futures);
  return out;
}

// The futures of the position after a way at decision `at`, on the decision's own rolls.
Futures FuturesAfter(const Position& pos, Decision at, int step, bool down, const Target& trades, int firm,
                     int samples) {
  Position then = pos;
  if (at == Decision::FreeMove) {
    then.Level[firm] = Moved(then.Level[firm], step, down);
  } else {
    ApplyTarget(then, pos.Mover, trades);
  }
  return PlayFutures(then, Fingerprint(pos), PartAfter(at), step, down, samples);
}

Ways WaysAt(const GameState& state, Decision at, const Position& pos) {
  return at == Decision::FreeMove ? FreeWays(pos, state.FreeStep, state.FreeDown)
                                  : TradeWays(pos, at == Decision::AfterRoll);
}

}  // namespace

ChanceEstimate Chances(const GameState& state, int samples, bool withError) {
  const Position start = PositionOf(state);
  return EstimateOf(PlayFutures(start, Fingerprint(start), TurnPart::Start, 1, false, std::max(samples, 1)), withError);
}

ChanceEstimate ChancesAt(const GameState& state, int samples, bool withError) {
  const Decision at = DecisionOf(state);
  if (at == Decision::None) return Chances(state, samples, withError);
  const Position pos = PositionOf(state);
  const Ways ways = WaysAt(state, at, pos);
  return EstimateOf(FuturesAfter(pos, at, state.FreeStep, state.FreeDown, ways.advice.Trades, ways.advice.Firm,
                                 std::max(samples, 1)),
                    withError);
}

ChancePoint PointAfterLastMove(const GameState& state) {
  ChancePoint point;
  const int count = state.PlayerCount();
  if (state.MovesMade > 1 && count > 0) {
    point.Turn = state.MovesMade - 1;
    point.Mover = (state.CurrentPlayer + count - 1) % count;
  }
  point.Chance = Chances(state).Chance;
  return point;
}

ChancePoint PointAfterFinishedMove(const GameState& state) {
  // Only what the estimate reads, without the history and the journal, moved on to the next seat.
  GameState next;
  next.Players = state.Players;
  next.Board = state.Board;
  next.MovesMade = state.MovesMade;
  next.MovesLimit = state.MovesLimit;
  next.CurrentPlayer = state.CurrentPlayer;
  next.ChosenFirm = state.ChosenFirm;
  NextTurn(next);
  return PointAfterLastMove(next);
}

Decision DecisionOf(const GameState& state) {
  if (state.MovesMade < 1 || state.MovesMade > state.MovesLimit) return Decision::None;
  switch (state.State) {
    case TurnState::sell:
    case TurnState::efs:
    case TurnState::ehs:
    case TurnState::buy:
    case TurnState::efb:
    case TurnState::ehb:
    case TurnState::nm: return Decision::BeforeRoll;
    case TurnState::ch: return Decision::FreeMove;
    case TurnState::esell:
    case TurnState::eefs:
    case TurnState::eehs:
    case TurnState::ebuy:
    case TurnState::eefb:
    case TurnState::eehb:
    case TurnState::three: return Decision::AfterRoll;
    default: return Decision::None;
  }
}

bool SameDecision(const GameState& asked, const GameState& now) {
  const Decision at = DecisionOf(now);
  return at != Decision::None && at == DecisionOf(asked) && asked.MovesMade == now.MovesMade &&
         asked.MovesLimit == now.MovesLimit && asked.CurrentPlayer == now.CurrentPlayer &&
         asked.Board == now.Board && asked.Players == now.Players && asked.FreeStep == now.FreeStep &&
         asked.FreeDown == now.FreeDown;
}

Advice Hint(const GameState& state) {
  const Decision at = DecisionOf(state);
  if (at == Decision::None) return Advice{};
  const Position pos = PositionOf(state);
  Ways ways = WaysAt(state, at, pos);
  Advice& advice = ways.advice;
  const auto after = [&](const Target& trades, int firm) {
    return FuturesAfter(pos, at, state.FreeStep, state.FreeDown, trades, firm, HintSamples);
  };
  const Futures best = after(advice.Trades, advice.Firm);
  const auto me = static_cast<std::size_t>(pos.Mover);
  advice.Now = Shares(best);
  advice.Chance = advice.Now[me];
  advice.ChanceError = ErrorsOf(best)[me];
  if (ways.otherValue >= 0) {
    const Futures other = after(ways.otherTrades, advice.AlternativeFirm);
    advice.AlternativeChance = Shares(other)[me];
    const double difference = std::abs(advice.Chance - advice.AlternativeChance);
    advice.DifferenceError = DifferenceError(best, other, pos.Mover);
    advice.AlternativeDiffers = difference > 2 * advice.DifferenceError && difference >= SmallestShown;
  }
  return advice;
}

int ShownDecimals(const Advice& advice) {
  if (advice.AlternativeChance < 0 || !advice.AlternativeDiffers) return 0;
  int decimals = 0;
  for (double scale = 100; decimals < 2; scale *= 10, ++decimals) {
    if (std::llround(advice.Chance * scale) != std::llround(advice.AlternativeChance * scale)) break;
  }
  return decimals;
}

std::string TradesText(const std::vector<Trade>& steps) {
  if (steps.empty()) return ToCp1251("Не продавай и не покупай");
  std::string text;
  for (const Trade& t : steps) {
    if (!text.empty()) text += ", ";
    text += text.empty() ? (t.Sell ? "Продай " : "Купи ") : (t.Sell ? "продай " : "купи ");
    text += std::to_string(t.Count) + " " + SharesWord(t.Count) + " фирмы " + std::to_string(t.Firm);
  }
  return ToCp1251(text);
}

std::string FreeMoveText(int firm, bool down) {
  return ToCp1251("Двигай фирму " + std::to_string(firm) + (down ? " вниз" : " вверх"));
}

std::vector<Turning> Review(const std::vector<ChancePoint>& history, int players) {
  std::vector<Turning> out(static_cast<std::size_t>(std::max(players, 0)));
  if (history.empty()) return out;
  for (int k = 0; k < players; ++k) {
    const auto seat = static_cast<std::size_t>(k);
    auto chanceAt = [&](std::size_t i) { return seat < history[i].Chance.size() ? history[i].Chance[seat] : 0.0; };
    Turning& t = out[seat];
    const double final = chanceAt(history.size() - 1);
    // Walk back from the end while the chance stays near its final value.
    std::size_t settled = history.size();
    while (settled > 0 && std::abs(chanceAt(settled - 1) - final) <= DecisiveBand) --settled;
    if (settled < history.size()) t.DecidedAt = history[settled].Turn;
    for (std::size_t i = 1; i < history.size(); ++i) {
      if (history[i].Mover != k) continue;
      const double loss = chanceAt(i - 1) - chanceAt(i);
      if (loss > t.CostliestLoss) {
        t.CostliestLoss = loss;
        t.CostliestTurn = history[i].Turn;
      }
    }
  }
  return out;
}

namespace {

void PlayTrades(GameState& state, TurnView& view, const Target& target) {
  state.PagerText = pager::Selling();
  view.Pager();
  view.Pause();
  for (int f = 1; f <= FirmCount; ++f) {
    const int64_t surplus = state.Mover().Shares[f] - target.Shares[f];
    if (surplus > 0) SellShares(state, f, surplus);
  }
  state.PagerText = pager::Buying();
  view.Pager();
  view.Pause();
  for (int i = 0; i < FirmCount && target.BuyOrder[static_cast<std::size_t>(i)] != 0; ++i) {
    const int f = target.BuyOrder[static_cast<std::size_t>(i)];
    const int64_t want = target.Shares[f] - state.Mover().Shares[f];
    const int64_t affordable = state.Mover().Money / Price(state, f);
    const int64_t n = std::min(want, affordable);
    if (n > 0) BuyShares(state, f, n);
  }
  view.Pant();
  view.Pause();
}

class HintedSeat final : public Seat {
 public:
  void PlayTurn(GameState& state, Rng& rng, TurnHost& host) override { HintedMoving(state, rng, host); }
};

}  // namespace

void HintedMoving(GameState& state, Rng& rng, TurnView& view) {
  state.State = TurnState::nm;
  PlayTrades(state, view, Hint(state).Trades);
  Roll(state, rng);
  state.State = TurnState::ch;
  const Advice free = Hint(state);
  state.ChosenFirm = static_cast<uint8_t>(free.Firm);
  MoveRate(state, free.Firm, state.FreeStep, state.FreeDown);
  ShowFreeMove(state, view);
  state.State = TurnState::three;
  PlayTrades(state, view, Hint(state).Trades);
}

std::unique_ptr<Seat> MakeHintedSeat() { return std::make_unique<HintedSeat>(); }

}  // namespace torvik::coach
