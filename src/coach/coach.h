// The coach at the table: each player's chance of winning, what "Компьютер+" would do now, and
// where a finished game was won and lost. Everything here reads the game and never changes it:
// the futures are drawn from the position itself, never from the game's generator, so a seed
// replays the same game whether the chances are shown or not.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ai/position.h"
#include "model/game_state.h"
#include "model/random.h"
#include "seats/seat.h"
#include "turns/view.h"

namespace torvik::coach {

// Futures sampled for one estimate of the panel; each plays one round of turns.
inline constexpr int FutureSamples = 64;
// Futures the hint weighs its ways on, off the interface thread. The panel's futures are the
// first of them, so the hint's chance at a decision refines the panel's rather than drawing anew.
inline constexpr int HintSamples = 128;

struct ChanceEstimate {
  std::vector<double> Chance;  // by seat, adding up to 1
  // The game is over, or its last round is played out in every future: the game's own
  // valuation decides each future, so with the game over the chances are 1 and 0.
  bool Exact = false;
  int TurnsAhead = 0;  // turns played forward in each future
  // By seat, the standard error of Chance from the spread of the futures (jackknife); filled
  // only when asked for, and 0 for an exact estimate.
  std::vector<double> Error;
};

// The chances from a position between turns: CurrentPlayer is about to play turn MovesMade (the
// state the turn loop shows before a turn), or the game is over (MovesMade past MovesLimit). How:
// FutureSamples futures of the next round of turns, each player moved by ModelTurn, the cheap
// model of a rival (the classic computer's free move for "Компьютер", the reference player for
// anyone else): modelling every seat as "Компьютер+" models its rivals would cost tens of
// milliseconds at eight players on the interface thread; each future is scored by "Компьютер+"'s own chance of winning (the lead in log
// worth over each rival against the spread of the rounds still to come, or, with none to come,
// the game's valuation); the seats' chances are averaged over the futures, sharpened by a power
// fitted on self-play, and scaled to add up to 1.
// `samples` futures are played (the first FutureSamples of them are always the same ones); with
// `withError` each chance's standard error comes with it.
ChanceEstimate Chances(const GameState& state, int samples = FutureSamples, bool withError = false);
// The chances at the decision the player to move is at (DecisionOf), when the player takes the
// way "Компьютер+" would take there: the position after it as Chances measures one in the
// middle of a turn (what is done of the turn stays done, the futures play the rest of it and of
// the round by the same model), on the decision's own futures. It is what the hint's chance
// after its way is measured with, and what the panel shows while the hint is up. Between turns,
// Chances.
ChanceEstimate ChancesAt(const GameState& state, int samples = FutureSamples, bool withError = false);

// One point of the chances' history, after turn `Turn` by seat `Mover` (Turn 0 and Mover -1 for
// the start of the game).
struct ChancePoint {
  int Turn = 0;
  int Mover = -1;
  std::vector<double> Chance;
};

// The point for the move just made, from the state between turns (as Chances takes it).
ChancePoint PointAfterLastMove(const GameState& state);
// The same from the state at the turn change, when the mover's move is made and recorded and the
// next seat is not yet up (the window shows it while "Переход хода!" is up). The last move's
// point is exact: the game's own valuation decides it.
ChancePoint PointAfterFinishedMove(const GameState& state);

// The decision a turn is at.
enum class Decision {
  None,        // between turns, or the game is over
  BeforeRoll,  // the trading pass before the roll
  FreeMove,    // the free move's firm
  AfterRoll,   // the trading pass after the free move
};
Decision DecisionOf(const GameState& state);
// Whether a hint worked out from `asked` still answers `now`: the same seat at the same decision
// of the same move, with the same board, holdings and roll. The window works a hint out from a
// copy of the game and drops it when the player has moved on meanwhile.
bool SameDecision(const GameState& asked, const GameState& now);

struct Trade {
  int Firm = 0;
  int64_t Count = 0;
  bool Sell = false;
};

struct Advice {
  Decision At = Decision::None;
  // A trading pass: the holdings "Компьютер+" would go to, and the trades that take the player
  // there (sales in firm order, then purchases in buying order).
  Target Trades;
  std::vector<Trade> Steps;
  // The free move: the firm to move (its size and direction are the roll's).
  int Firm = 0;
  bool Down = false;
  std::string Text;  // code page 1251, as the game writes
  // The player's chance of winning after it, as ChancesAt measures it on HintSamples futures,
  // and its standard error.
  double Chance = 0;
  double ChanceError = 0;
  // Every seat's chance at the decision when the player takes this way (ChancesAt, on the same
  // futures): what the panel shows while the hint is up.
  std::vector<double> Now;
  // The best of the other ways "Компьютер+" looks at; -1 when there is none. Its trades or its
  // firm are kept beside its words, so that a window can say it in another language.
  // Both ways are weighed on the same futures, so their difference is known far better than
  // either chance: it counts only when it is above twice its own standard error.
  double AlternativeChance = -1;
  double DifferenceError = 0;  // the standard error of Chance less AlternativeChance
  bool AlternativeDiffers = false;
  std::string AlternativeText;
  std::vector<Trade> AlternativeSteps;
  int AlternativeFirm = 0;
};

// What "Компьютер+" would do at the current decision of the player to move; At is None when
// there is no decision to make.
Advice Hint(const GameState& state);

// The decimals of a point a hint's two chances are shown with: none, unless the two differ and
// would read the same in whole points; at most two. Two chances that do not differ by more than
// twice the error of their difference, or by a hundredth of a point, are said to be the same.
inline constexpr double SmallestShown = 0.0001;
int ShownDecimals(const Advice& advice);

// The words of a pass's trades and of a free move, as Hint writes them (code page 1251).
std::string TradesText(const std::vector<Trade>& steps);
std::string FreeMoveText(int firm, bool down);

// How a finished game went for one player, from the history of its chances.
struct Turning {
  // The turn from which the chance stayed within DecisiveBand of its final value; -1 when the
  // history never settles.
  int DecidedAt = -1;
  // The own move after which the chance fell the most, and by how much; -1 and 0 when none fell.
  int CostliestTurn = -1;
  double CostliestLoss = 0;
};
inline constexpr double DecisiveBand = 0.1;
std::vector<Turning> Review(const std::vector<ChancePoint>& history, int players);

// A seat that plays exactly the hint at every decision (self-play's H).
std::unique_ptr<Seat> MakeHintedSeat();
void HintedMoving(GameState& state, Rng& rng, TurnView& view);

}  // namespace torvik::coach
