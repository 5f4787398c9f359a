#include "model/game_state.h"

#include "model/board_tracks.h"
#include "model/text.h"

namespace torvik {

const char* TurnStateName(TurnState state) {
  switch (state) {
    case TurnState::None: return "";
    case TurnState::sell: return "sell";
    case TurnState::efs: return "efs";
    case TurnState::ehs: return "ehs";
    case TurnState::buy: return "buy";
    case TurnState::efb: return "efb";
    case TurnState::ehb: return "ehb";
    case TurnState::ch: return "ch";
    case TurnState::esell: return "esell";
    case TurnState::eefs: return "eefs";
    case TurnState::eehs: return "eehs";
    case TurnState::ebuy: return "ebuy";
    case TurnState::eefb: return "eefb";
    case TurnState::eehb: return "eehb";
    case TurnState::all: return "all";
    case TurnState::endg: return "endg";
    case TurnState::nm: return "nm";
    case TurnState::three: return "3";
  }
  return "";
}

const std::string& ComputerName() {
  static const std::string name = ToCp1251("Компьютер");
  return name;
}

bool IsComputer(const TPlayer& player) { return player.Name == ComputerName(); }

namespace {

TPlayer StartValues(std::string name, uint16_t memo) {
  TPlayer p;
  p.Name = std::move(name);
  p.Money = StartMoney;
  for (int f = 1; f <= FirmCount; ++f) {
    p.Shares[f] = StartShares;
    p.HighPrice[f] = memo;
    p.LowPrice[f] = memo;
  }
  return p;
}

}  // namespace

TPlayer NewPerson(std::string_view cp1251Name) { return StartValues(CutTo(cp1251Name, NameCapacity), 100); }

TPlayer NewComputer() { return StartValues(ComputerName(), 330); }

const std::string& StrongComputerName() {
  static const std::string name = ToCp1251("Компьютер+");
  return name;
}

bool IsStrongComputer(const TPlayer& player) { return player.Name == StrongComputerName(); }

TPlayer NewStrongComputer() { return StartValues(StrongComputerName(), 330); }

const std::string& ProgramName() {
  static const std::string name = ToCp1251("Программа");
  return name;
}

bool IsProgram(const TPlayer& player) { return player.Name == ProgramName(); }

TPlayer NewProgram() { return StartValues(ProgramName(), 330); }

void ComputeBoard(TBoard& board) {
  board = TBoard{};
  board.TrackX = Tracks.X;
  board.TrackY = Tracks.Y;
  for (int f = 1; f <= FirmCount; ++f) board.RateLevel[f] = StartLevel;
}

}  // namespace torvik
