/*
 * Drives a game turn by turn: it sets the counters, lets the current seat play, records the move,
 * shows the turn change and steps on until the limit is passed. A resumed game enters this cycle
 * at the phase its progress gives. State carries the sign to leave, so it is tested after each
 * call that may set it.
 */
#include "seats/turn_loop.h"

#include <stdexcept>

#include "turns/chronicle.h"

namespace torvik {

void StartTurns(GameState& state, uint8_t& resumeMark, uint8_t savedMovesMade) {
  state.MovesMade = 1;
  state.Valued = false;  // a game begins (or resumes) unvalued
  // At 25 turns each, eight players give 200, which still fits the byte.
  state.MovesLimit = static_cast<uint8_t>(TurnsPerPlayer * state.PlayerCount());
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
  // MovesMade numbers the turn about to be played: with a limit of 50, the step to 51 ends the
  // game.
  return state.MovesMade > state.MovesLimit;
}

bool RunTurns(GameState& state, Rng& rng, TurnHost& host, const Seats& seats, uint8_t& resumeMark,
              uint8_t savedMovesMade, const TurnProgress* progress) {
  if (seats.size() != state.Players.size()) throw std::logic_error("one seat a player is needed");
  const bool resuming = resumeMark < 8;
  StartTurns(state, resumeMark, savedMovesMade);
  TurnPhase phase = TurnPhase::Start;
  // Progress of another seat or move is ignored, and the turn starts afresh.
  if (resuming && progress != nullptr && progress->Seat == state.CurrentPlayer && progress->Move == state.MovesMade) {
    ApplyProgress(*progress, state);
    phase = progress->Phase;
  }
  BeginHistory(state, phase == TurnPhase::Done);
  for (;;) {
    if (phase != TurnPhase::Done) {
      if (phase == TurnPhase::Start) BeginJournal(state);
      host.TurnStarting();
      Seat& seat = *seats[state.CurrentPlayer];
      if (phase == TurnPhase::Dialogue) {
        seat.ResumeTurn(state, rng, host);
      } else {
        seat.PlayTurn(state, rng, host);
      }
      if (state.State == TurnState::endg) return false;
      RecordMove(state);
    }
    // The restored phase holds for one pass only; later turns start from the beginning.
    phase = TurnPhase::Start;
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

bool RunTurns(GameState& state, Rng& rng, TurnHost& host, uint8_t& resumeMark, uint8_t savedMovesMade) {
  return RunTurns(state, rng, host, SeatsFor(state), resumeMark, savedMovesMade);
}

}  // namespace torvik
