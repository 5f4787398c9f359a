// A seat at the table: whoever plays one player's turns. The turn loop asks the seat to play,
// and every kind answers through the same primitives: the dialogue's handlers for a person,
// SellShares/BuyShares, Roll and MoveRate for the computers. A player in another process or on
// another computer is one more implementation.
#pragma once

#include <memory>
#include <vector>

#include "model/game_state.h"
#include "model/random.h"

namespace torvik {

class TurnHost;

class Seat {
 public:
  virtual ~Seat() = default;
  // Plays the mover's turn and returns when it is over; State is then `endg` only when the game
  // was left during the turn.
  virtual void PlayTurn(GameState& state, Rng& rng, TurnHost& host) = 0;
  // Goes on with a turn restored in the middle (a loaded game's dialogue, roll and journal are
  // already in `state`). Only a person's turn is ever restored so; any other seat plays afresh.
  virtual void ResumeTurn(GameState& state, Rng& rng, TurnHost& host) { PlayTurn(state, rng, host); }
};

using Seats = std::vector<std::unique_ptr<Seat>>;

// The person at this screen: the dialogue starts and the host waits for the keypad.
std::unique_ptr<Seat> MakePersonSeat();
// The classic "Компьютер".
std::unique_ptr<Seat> MakeComputerSeat();
// "Компьютер+".
std::unique_ptr<Seat> MakeStrongSeat();
// Self-play's one-ply reference player.
std::unique_ptr<Seat> MakeReferenceSeat();
// Self-play's Monte-Carlo player.
std::unique_ptr<Seat> MakeMonteCarloSeat();

// The seat of every player, decided once when a game is set up or loaded: the files keep no mark
// of a kind but the stored name. A program's seat ("Программа") is the classic computer's here.
Seats SeatsFor(const GameState& state);

}  // namespace torvik
