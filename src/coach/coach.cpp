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

// "акцию", "акции" or "акций" after a count.
const char* SharesWord(int64_t n) {
  const int64_t last = n % 10, lastTwo = n % 100;
  if (last == 1 && lastTwo != 11) return "акцию";
  if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14)) return "акции";
  return "акций";
}

Advice TradeAdvice(const Position& pos, bool afterRoll) {
  Advice advice;
  advice.At = afterRoll ? Decision::AfterRoll : Decision::BeforeRoll;
  const std::vector<WeighedTarget> weighed = WeighTrades(pos, afterRoll);
  if (weighed.empty()) return advice;
  const std::size_t best = BestWeighed(weighed);
  advice.Trades = weighed[best].Trades;
  advice.Steps = StepsOf(pos, advice.Trades);
  advice.Text = TradesText(advice.Steps);
  advice.Chance = weighed[best].Chance;
  // The best other way that trades differently (two ways can come to the same trades).
  for (std::size_t i = 0; i < weighed.size(); ++i) {
    if (i == best) continue;
    const std::vector<Trade> steps = StepsOf(pos, weighed[i].Trades);
    const std::string text = TradesText(steps);
    if (text == advice.Text || weighed[i].Chance <= advice.AlternativeChance) continue;
    advice.AlternativeChance = weighed[i].Chance;
    advice.AlternativeText = text;
    advice.AlternativeSteps = steps;
  }
  return advice;
}

Advice FreeAdvice(const Position& pos, int step, bool down) {
  Advice advice;
  advice.At = Decision::FreeMove;
  StrongPlayer strong;
  advice.Firm = strong.ChooseFree(pos, step, down);
  advice.Down = down;
  advice.Text = FreeMoveText(advice.Firm, down);
  // The chance after each move as "Компьютер+" weighs it when it chooses.
  const FirmArray<double> chance = WeighFreeMoves(pos, step, down);
  advice.Chance = chance[advice.Firm];
  for (int f = 1; f <= FirmCount; ++f) {
    if (f != advice.Firm && chance[f] > advice.AlternativeChance) {
      advice.AlternativeChance = chance[f];
      advice.AlternativeText = FreeMoveText(f, down);
      advice.AlternativeFirm = f;
    }
  }
  return advice;
}

}  // namespace

ChanceEstimate Chances(const GameState& state) {
  const Position start = PositionOf(state);
  ChanceEstimate out;
  const int count = start.Count;
  const auto seats = static_cast<std::size_t>(count);
  out.Chance.assign(seats, 0.0);
  if (count == 0) return out;
  const int toCome = std::max(0, start.MovesLimit - start.MovesMade + 1);
  if (toCome == 0) {
    out.Exact = true;
    for (int k = 0; k < count; ++k) out.Chance[static_cast<std::size_t>(k)] = WinChance(start, k, 0);
    return out;
  }
  const int ahead = std::min(toCome, count);
  out.TurnsAhead = ahead;
  out.Exact = ahead == toCome;
  const double rounds = static_cast<double>(toCome - ahead) / count;
  const std::vector<RollOutcome> rolls =
      SampledRolls(Fingerprint(start), static_cast<std::size_t>(FutureSamples) * static_cast<std::size_t>(ahead));
  for (int i = 0; i < FutureSamples; ++i) {
    Position future = start;
    for (int t = 0; t < ahead; ++t) {
      future.Mover = (start.Mover + t) % count;
      future.MovesMade = start.MovesMade + t;
      ModelTurn(future, rolls[static_cast<std::size_t>(i * ahead + t)]);
    }
    future.MovesMade = start.MovesMade + ahead - 1;
    for (int k = 0; k < count; ++k) out.Chance[static_cast<std::size_t>(k)] += WinChance(future, k, rounds);
  }
  for (double& c : out.Chance) c = std::pow(c, Sharpness);
  double total = 0;
  for (double c : out.Chance) total += c;
  for (double& c : out.Chance) c = total > 0 ? c / total : 1.0 / count;
  return out;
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
  if (at == Decision::FreeMove) return FreeAdvice(pos, state.FreeStep, state.FreeDown);
  return TradeAdvice(pos, at == Decision::AfterRoll);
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
