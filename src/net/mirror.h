// The joined window's table: a game hosted on another computer, shown here as it is played
// there. The host's lines (docs/seat-protocol.md) set the table and replay every other seat's
// turn through the same primitives and pauses a program's turn is shown with; this window's own
// seat is played with the keypad's dialogue, each of its decisions going to the host as the
// protocol's answer, and the dice are the host's. No Qt: the window gives it a `Wire`.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engines/protocol.h"
#include "model/game_state.h"
#include "seats/seat.h"
#include "seats/turn_loop.h"

namespace torvik::net {

// The connection as the table sees it.
class Wire {
 public:
  virtual ~Wire() = default;
  // Waits for the host's next line; false when none will come (the game is left, the host gone).
  virtual bool Next(std::string& line) = 0;
  // A line that has already come, without waiting; false when there is none.
  virtual bool Poll(std::string& line) = 0;
  virtual void Send(const std::string& line) = 0;
};

class MirrorTable {
 public:
  explicit MirrorTable(Wire& wire) : wire_(wire) {}

  // Reads the game's opening (game, limits, players, the table it is at) into `game`, with the
  // seat and move the turns go on from; false with the reason when the host says something else.
  bool Open(GameState& game, uint8_t& mover, uint8_t& move, std::string& why);
  int Seat() const { return seat_; }

  // One seat a player: this window's person at Seat(), every other seat shown from the host.
  Seats MakeSeats();
  // The host the turn loop plays through: it sends the person's decisions, takes the host's dice.
  std::unique_ptr<TurnHost> MakeHost(TurnHost& inner, GameState& game);

  // What the window is told: a refusal or a fault of its seat, in the host's words (UTF-8).
  std::function<void(const std::string&)> onNotice;

  // Whether this window's person is deciding now (the host waits for their keys).
  bool Deciding() const { return dialogue_; }
  // The host has come back at the start of the own turn (started again from its autosave) while
  // the turn here had gone past it: the person's keys are not taken, and the turn is played again
  // from the host's table.
  bool Rewound() const { return rewound_; }
  // A line has come while nothing waits for one: the person's decisions may go out now.
  void Arrived();
  // The next line after the turns (the host's end), the one a turn left unread first.
  bool Next(std::string& line) { return Fetch(line); }

 private:
  friend class MirrorSeat;
  friend class OwnSeat;
  friend class MirrorHost;

  // Nothing asked or answered yet: the own turn's counts start again.
  void BeginOwnTurn();
  bool Fetch(std::string& line);
  void Hold(std::string line) { held_.push_front(std::move(line)); }
  // The own turn: the decisions the dialogue has made since the last look, queued.
  void Collect(const GameState& game);
  // Handles one line of the host during the own turn; false when the seat is no longer asked.
  bool Take(const std::string& line);
  // Sends what the host has asked for.
  void Answer();
  // Blocks until every queued decision is sent; false when the game is left or the seat lost.
  bool Drain();
  // The first pass is over: "done" goes out and the host's roll comes back.
  bool Roll(GameState& game);

  Wire& wire_;
  GameState* game_ = nullptr;
  std::deque<std::string> held_;
  int seat_ = 0;
  int players_ = 0;

  // The own turn.
  bool dialogue_ = false;  // the person decides now
  bool faulted_ = false;   // the host's computer plays this seat from here on in this turn
  bool freeSent_ = false;
  FirmArray<int32_t> sharesSeen_{};  // the own holdings the decisions sent so far account for
  int asks_ = 0;  // questions of this turn
  int sent_ = 0;  // answers of this turn
  std::deque<std::string> queue_;
  std::string lastPosition_;      // the latest position line
  std::string answeredPosition_;  // the position the latest answer was given at
  std::string answered_;          // the latest answer, sent again if the same question comes back
  bool refused_ = false;
  std::string turnStart_;  // the position of the turn's first question
  bool moved_ = false;     // the host's table has gone past it in this turn
  bool reheader_ = false;  // the game's opening came again (a rejoin) since the last question
  bool rewound_ = false;

  // Another seat's turn: its roll, given to the dice.
  std::optional<engines::RollView> roll_;
};

}  // namespace torvik::net
