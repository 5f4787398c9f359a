// A table's seats beyond the players' own: the programs chosen for their seats, and seats another
// layer fills (a player on another computer), with the host that tells them the game. The window
// and self-play decide what goes where; this puts it at the table.
#pragma once

#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "engines/engine_seat.h"
#include "seats/seat.h"
#include "seats/turn_loop.h"

namespace torvik::engines {

struct TablePlan {
  // By seat: the program's file where one was chosen for a program's seat (empty: the classic
  // computer plays it).
  std::vector<std::string> programs;
  // The folder of the saves and the room's tokens, kept from the programs.
  std::string gameFolder;
  // How the table waits for a program's answer (see EngineConfig::wait).
  std::function<bool(std::future<void>& answered)> wait;
  // A program failed at `seat` (from 0), as `line` says (standard error has it already): the
  // classic computer plays the seat from now on.
  std::function<void(int seat, const std::string& line)> onFault;
  // The seat another layer fills at `seat`, or null where it fills none.
  std::function<std::unique_ptr<TableSeat>(int seat)> otherSeat;
};

// Each program's seat still without its program is given one by `choose` (the seat from 0; an
// empty answer leaves the seat to the classic computer). `programs` grows to one per player.
void ChooseMissingPrograms(const std::vector<TPlayer>& players, std::vector<std::string>& programs,
                           const std::function<std::string(int seat)>& choose);

// Puts the plan's seats in place of the players' own in `seats` (the other layer's first, then the
// programs), and returns the host between the turn loop and `inner`, or null when the plan puts
// no seat there.
std::unique_ptr<TurnHost> SeatTable(TurnHost& inner, GameState& game, Seats& seats, const TablePlan& plan);

}  // namespace torvik::engines
