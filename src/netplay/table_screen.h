// What a table played here asks of the screen that shows its game (the play screen, while it is
// up): the tables live beside the window, which hands them this.
#pragma once

#include <future>

namespace torvik {

class TableScreen {
 public:
  virtual ~TableScreen() = default;
  // Waits for a program's answer while the window goes on serving its events; false when the
  // game is left first.
  virtual bool WaitForProgram(std::future<void>& answered) = 0;
  // The game is left: a waiting turn stops waiting.
  virtual void Leave() = 0;
  // The person's turn was ended by the table, not by a key: the wait for the person ends.
  virtual void TurnTakenAway() = 0;
};

}  // namespace torvik
