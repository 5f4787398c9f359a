/*
 * Plays a game from its first move, or from a saved one, to its end. RunTurns opens the journal,
 * lets the mover act according to its kind, records the move, announces the turn change and
 * advances the seat. It returns true once the move limit is passed and false when State becomes
 * endg.
 */
#include "turns/sequencer.h"

#include "ai/computer.h"
#include "ai/strong.h"
#include "turns/chronicle.h"
#include "turns/dialogue.h"

namespace torvik {

void StartTurns(GameState& state, uint8_t& resumeMark, uint8_t savedMovesMade) {
  state.MovesMade = 1;
  state.MovesLimit = static_cast<uint8_t>(TurnsPerPlayer * state.PlayerCount());
  // A mark below 8 is the seat to resume from; it is reset at once, so that the next start is a
  // new game.
  if (resumeMark < 8) {
    state.CurrentPlayer = resumeMark;
    state.MovesMade = savedMovesMade;
    resumeMark = NewGameMark;
  } else {
    state.CurrentPlayer = 0;
  }
}

bool NextTurn(GameState& state) {
  state.CurrentPlayer = static_cast<uint8_t>(state.CurrentPlayer + 1);
  if (state.CurrentPlayer >= state.PlayerCount()) state.CurrentPlayer = 0;
  state.MovesMade = static_cast<uint8_t>(state.MovesMade + 1);
  return state.MovesMade > state.MovesLimit;
}

bool RunTurns(GameState& state, Rng& rng, TurnHost& host, uint8_t& resumeMark, uint8_t savedMovesMade) {
  StartTurns(state, resumeMark, savedMovesMade);
  BeginHistory(state);
  for (;;) {
    BeginJournal(state);
    host.TurnStarting();
    if (IsComputer(state.Mover())) {
      AImoving(state, rng, host);
    } else if (IsStrongComputer(state.Mover())) {
      StrongMoving(state, rng, host);
    } else if (!host.PlaySeat(state, rng)) {
      Plmoving(state, host);
      while (state.State != TurnState::all && state.State != TurnState::endg) host.WaitForPerson();
      // Leaving here skips RecordMove, because the person's turn is unfinished.
      if (state.State == TurnState::endg) return false;
    }
    RecordMove(state);
    host.TurnChange();
    if (state.State == TurnState::endg) return false;
    if (NextTurn(state)) {
      host.Pause();
      host.Pause();
      host.EndGame();
      return true;
    }
  }
}

}  // namespace torvik
