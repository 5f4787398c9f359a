// How far the turn in progress has gone, beyond what a save slot holds: the person's dialogue,
// the roll, the free move and the trades of the turn. A game saved in the middle of a turn goes
// on from here, so that loading it never gives the mover a second roll.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/game_state.h"

namespace torvik {

enum class TurnPhase : uint8_t {
  Start = 0,     // nothing of the turn is done: it is played from its start
  Dialogue = 1,  // a person's dialogue is under way: it goes on at the very question
  Done = 2,      // the turn is over and its move recorded: the turn change comes next
};
inline constexpr uint8_t LastTurnPhase = 2;

struct TurnProgress {
  TurnPhase Phase = TurnPhase::Start;
  uint8_t Seat = 0;  // the mover and the move this belongs to, as the slot names them
  uint8_t Move = 0;
  uint8_t ChosenFirm = 0;

  TurnState State = TurnState::None;
  std::string PagerText;
  uint8_t TradeFirm = 0;
  int32_t TradeAmount = 0;
  std::array<bool, 11> KeyEnabled{};
  bool YesEnabled = true;
  bool NoEnabled = true;

  uint8_t RollFirm = 0;
  uint8_t RollStep = 0;
  bool RollDown = false;
  uint8_t FreeStep = 0;
  bool FreeDown = false;
  bool RollShown = false;

  TurnJournal Journal;

  // The notes waiting for seats whose turn has not begun (MoveNote bits, by seat): a hint asked or
  // a program's fault noted for a seat's next turn. Empty when none waits; else one per seat.
  std::vector<uint8_t> PendingNotes;

  bool operator==(const TurnProgress&) const = default;
};

// The progress of `state`'s turn (its mover and move) in the given phase. `dialogueState` stands
// for State when the game was left (State is then `endg`) during the dialogue.
TurnProgress CaptureProgress(const GameState& state, TurnPhase phase, TurnState dialogueState);

// True when the progress is one the game can be in: the seat and move are the slot's, the move
// lies within the game, a dialogue belongs to a person and is a state the dialogue reaches (its
// question, keys, roll and free move agree), and every number is within the game's limits.
// `game` holds the loaded players; `seat` and `move` are the slot's.
bool IsPossibleProgress(const TurnProgress& progress, const GameState& game, int seat, int move);

// Puts a possible progress into the game whose mover and move it names: the whole dialogue,
// roll and journal for Dialogue and Done, only the run's chosen firm for Start.
void ApplyProgress(const TurnProgress& progress, GameState& state);

// The players the person's dialogue plays for: neither kind of computer.
bool IsPerson(const TPlayer& player);

}  // namespace torvik
