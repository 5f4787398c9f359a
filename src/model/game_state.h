// The one game state: players, board block, roll, dialogue and turn counters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/constants.h"
#include "model/history.h"

namespace torvik {

// One player; Name is code page 1251, at most NameCapacity bytes.
struct TPlayer {
  std::string Name;
  FirmArray<int32_t> Shares{};
  FirmArray<uint16_t> HighPrice{};
  FirmArray<uint16_t> LowPrice{};
  int32_t Money = 0;

  bool operator==(const TPlayer&) const = default;
};

// Marker positions and rate levels; written to save files as one 1072-byte block.
struct TBoard {
  TrackTable TrackX{};
  TrackTable TrackY{};
  FirmArray<uint16_t> RateLevel{};

  bool operator==(const TBoard&) const = default;
};

enum class TurnState : uint8_t {
  None,  // before the first turn of the program's life
  sell, efs, ehs, buy, efb, ehb,
  ch,
  esell, eefs, eehs, ebuy, eefb, eehb,
  all,
  endg,
  nm,     // computer turn, first pass
  three,  // computer turn, second pass ("3")
};

// The text form of a state, as the game's traces print it ("sell", "3", ...).
const char* TurnStateName(TurnState state);

struct GameState {
  std::vector<TPlayer> Players;
  TBoard Board;

  // The roll of the current turn.
  uint8_t RollFirm = 0;
  uint8_t RollStep = 0;
  bool RollDown = false;
  uint8_t FreeStep = 0;
  bool FreeDown = false;
  uint8_t ChosenFirm = 0;  // 0 until the first free move of the run
  bool RollShown = false;

  // A person's dialogue.
  TurnState State = TurnState::None;
  std::string PagerText;  // code page 1251, at most PagerCapacity bytes
  uint8_t TradeFirm = 0;
  int32_t TradeAmount = 0;
  // Enabled flags of the keypad (index 1..10: "1".."9", "0") and of "Да"/"Нет".
  std::array<bool, 11> KeyEnabled{};
  bool YesEnabled = true;
  bool NoEnabled = true;

  // Turn counters.
  uint8_t CurrentPlayer = 0;
  uint8_t MovesMade = 0;
  uint8_t MovesLimit = 0;
  // The end's valuation has added the holdings to the money (the shares stay): the game is over.
  bool Valued = false;

  // Beyond the rules: the trades of the turn in progress and the course of the game so far.
  TurnJournal Journal;
  GameHistory History;
  // Whether the journal and the history are kept: the window always shows them; long self-play
  // runs that print no log skip their cost.
  bool KeepHistory = true;

  uint8_t PlayerCount() const { return static_cast<uint8_t>(Players.size()); }
  // Once the last turn is played nothing may save or value the game again, whatever the end's
  // file writes did: a save of it would be played on past its last move and counted twice.
  bool Over() const { return Valued || MovesMade > TurnsPerPlayer * PlayerCount(); }
  TPlayer& Mover() { return Players.at(CurrentPlayer); }
  const TPlayer& Mover() const { return Players.at(CurrentPlayer); }
};

// The marker of a computer player is its name alone.
const std::string& ComputerName();  // "Компьютер" in code page 1251
bool IsComputer(const TPlayer& player);

// Start values of a registered player (name cut to NameCapacity).
TPlayer NewPerson(std::string_view cp1251Name);
TPlayer NewComputer();

// "Компьютер+", the stronger computer player chosen in the setup: marked by its name, like the
// classic one, so that it survives save and load and shows in the records.
const std::string& StrongComputerName();
bool IsStrongComputer(const TPlayer& player);
TPlayer NewStrongComputer();

// "Программа", a seat an outside program plays (src/engines), marked by its name too. The files
// keep no program, so a seat so named that has none is played by the classic computer; it starts
// with the computer's bargain marks.
const std::string& ProgramName();
bool IsProgram(const TPlayer& player);
TPlayer NewProgram();

// Marker positions of every firm at every level, and every rate at StartLevel.
void ComputeBoard(TBoard& board);

}  // namespace torvik
