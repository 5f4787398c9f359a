// The exchange at a glance: the numbers the side panel shows, computed here so that the window
// only draws them. Text is code page 1251, as everywhere in the core.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/game_state.h"
#include "model/rules.h"

namespace torvik {

// The name shown for a seat. The stored name stays as the files need it; on screen several
// computers (every name that begins with "Компьютер") are told apart by a number in seat order,
// and a person without a name is "Игрок" and the seat's number.
std::string DisplayName(const GameState& state, int seat);

// Value of a seat's shares at the current prices, and cash plus that, exact in 64 bits.
int64_t SharesValue(const GameState& state, int seat);
int64_t Worth(const GameState& state, int seat);

// Places of values, best (largest) first; equal values share a place and the next place skips
// (1, 1, 3).
std::vector<int> Places(const std::vector<int64_t>& values);

struct Standing {
  int Seat = 0;
  int32_t Cash = 0;
  int64_t Shares = 0;
  int64_t Worth = 0;
  int Place = 0;
  bool Mover = false;
};
// Every seat in seat order, placed by worth.
std::vector<Standing> Standings(const GameState& state);

struct FinalRow {
  int Seat = 0;
  int32_t Result = 0;
  int Place = 0;
  bool Winner = false;
};
// After the valuation: every seat's result in seat order, placed; the winner as the game names it
// (the first seat of the largest result).
std::vector<FinalRow> FinalTable(const GameState& state);
// The same rows from the first place to the last (seat order within a tie), as a results table
// is read.
std::vector<FinalRow> FinalTableByPlace(const GameState& state);

struct TurnInfo {
  int Move = 0;        // the move of the game, 1..MovesLimit
  int MovesLimit = 0;
  int MoverTurn = 0;   // the mover's own turn, 1..25
  int Mover = 0;
  int Next = -1;       // the seat that moves next, -1 after the last move
};
TurnInfo CurrentTurn(const GameState& state);

// The status line's texts for what the game's boxes leave unsaid.
std::string RefusalStatus(const GameState& state, TradeResult result, int firm, int32_t count);
std::string SavedStatus(int slot);  // "Игра сохранена: Игра 3"

}  // namespace torvik
