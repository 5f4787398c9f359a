// What the game remembers of its own course, beyond the state the rules need: the trades of the
// turn in progress, and the prices and worths after every move. The side panel and the self-play
// log read it; the rules only note their trades and rolls in it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "model/constants.h"

namespace torvik {

// One trade, noted by the share-changing primitives that every kind of player goes through.
struct TradeNote {
  uint8_t Firm = 0;
  bool Sold = false;
  int32_t Count = 0;
  int32_t Price = 0;

  bool operator==(const TradeNote&) const = default;
};

// A person may trade back and forth without end; a move keeps this many notes and counts the rest.
inline constexpr std::size_t TradeNotesPerMove = 32;

// What the move log says of a move besides its trades and roll. The save's side files keep them,
// so that a game played with hints stays visibly so after it is saved and loaded.
enum MoveNote : uint8_t {
  NoteHint = 1,       // the person asked what "Компьютер+" would do
  NoteSeatFault = 2,  // the program at this seat failed and the classic computer took it over
};
inline constexpr uint8_t KnownMoveNotes = NoteHint | NoteSeatFault;

// The turn in progress.
struct TurnJournal {
  std::vector<TradeNote> Trades;
  uint32_t Dropped = 0;  // trades past TradeNotesPerMove
  bool Rolled = false;
  uint8_t RollAt = 0;  // how many of Trades came before the roll
  uint8_t Notes = 0;   // MoveNote bits

  bool operator==(const TurnJournal&) const = default;
};

// One finished move: who moved, what was traded, the roll and the free move.
struct MoveRecord {
  uint8_t Move = 0;  // MovesMade of that move, 1..MovesLimit
  uint8_t Seat = 0;
  uint8_t RollFirm = 0;  // 0: no roll was made
  uint8_t RollStep = 0;
  bool RollDown = false;
  uint8_t FreeFirm = 0;  // 0: no free move
  bool FreePending = false;  // the turn in progress has rolled and not yet made its free move
  uint8_t FreeStep = 0;
  bool FreeDown = false;
  std::vector<TradeNote> Trades;
  uint8_t RollAt = 0;
  uint32_t Dropped = 0;
  uint8_t Notes = 0;  // MoveNote bits

  bool operator==(const MoveRecord&) const = default;
};

// The board and every seat's worth (cash + shares at current prices) after a move; Move 0 is the
// start of the game.
struct HistoryPoint {
  uint8_t Move = 0;
  FirmArray<uint8_t> Levels{};
  std::array<int64_t, MaxPlayers> Worth{};

  bool operator==(const HistoryPoint&) const = default;
};

struct GameHistory {
  std::vector<HistoryPoint> Points;  // consecutive moves, the first one where the history began
  std::vector<MoveRecord> Moves;     // the moves after the first point, in order

  bool operator==(const GameHistory&) const = default;
};

}  // namespace torvik
