// The turn loop: seats in order, 25 turns each, a resumed game from its saved turn.
#pragma once

#include <cstdint>

#include "model/game_state.h"
#include "model/random.h"
#include "seats/seat.h"
#include "turns/progress.h"
#include "turns/view.h"

namespace torvik {

// What the loop needs from its host besides the turn view.
class TurnHost : public TurnView {
 public:
  // Called before every turn (the self-play trace snapshots here).
  virtual void TurnStarting() {}
  // Wait, handling events, until State is `all` or `endg` (a person's turn).
  virtual void WaitForPerson() = 0;
  // The "Переход хода!" box after every turn.
  virtual void TurnChange() = 0;
  // The end of the game after the last turn (valuation, records, end screen).
  virtual void EndGame() = 0;
};

// The resume mark is the current-player byte of the save buffer: below 8 resumes the
// saved game at that seat and turn; the loop sets it back to 9 once taken over.
inline constexpr uint8_t NewGameMark = 9;

// Runs turns until the game ends (EndGame called) or a turn reports `endg`. `seats` holds one
// seat a player. Returns true when the game reached its end. A resumed game (mark below 8) with
// a `progress` of its seat and move goes on inside that turn: at the dialogue's very question
// (the seat's ResumeTurn), or, when the turn was over, at its turn change; the turn's journal
// and the history are kept. Without one, the resumed turn starts afresh.
bool RunTurns(GameState& state, Rng& rng, TurnHost& host, const Seats& seats, uint8_t& resumeMark,
              uint8_t savedMovesMade, const TurnProgress* progress = nullptr);
// The same with the seats the players' stored names give.
bool RunTurns(GameState& state, Rng& rng, TurnHost& host, uint8_t& resumeMark, uint8_t savedMovesMade);

// Steps 1-2 and 6-7 of the loop, for callers that drive turns themselves.
void StartTurns(GameState& state, uint8_t& resumeMark, uint8_t savedMovesMade);
// Moves to the next seat and turn; returns true when the game is over.
bool NextTurn(GameState& state);

}  // namespace torvik
