// Shared fixtures of the core tests: a game in a known position and a view that records.
#pragma once

#include <string>
#include <vector>

#include "model/game_state.h"
#include "model/random.h"
#include "model/text.h"
#include "turns/view.h"

namespace torvik::testing {

// Players with the start values; names in UTF-8 ("Компьютер" makes a computer player).
inline GameState NewGame(const std::vector<std::string>& utf8Names) {
  GameState s;
  for (const auto& n : utf8Names) {
    const std::string name = ToCp1251(n);
    s.Players.push_back(name == ComputerName() ? NewComputer() : NewPerson(name));
  }
  ComputeBoard(s.Board);
  s.MovesMade = 1;
  s.MovesLimit = static_cast<uint8_t>(TurnsPerPlayer * s.PlayerCount());
  return s;
}

// Records what the turn logic showed, in UTF-8.
class RecordingView : public TurnView {
 public:
  explicit RecordingView(const GameState& s) : state_(s) {}
  void Pager() override { pagerShown.push_back(FromCp1251(state_.PagerText)); }
  void KeysChanged() override { ++keysChanged; }
  void Pant() override { ++pants; }
  void Message(std::string_view text) override { messages.push_back(FromCp1251(text)); }
  void Pause() override { ++pauses; }
  void Status(std::string_view text) override { statuses.push_back(FromCp1251(text)); }

  std::vector<std::string> pagerShown;
  std::vector<std::string> statuses;
  std::vector<std::string> messages;
  int keysChanged = 0;
  int pants = 0;
  int pauses = 0;

 private:
  const GameState& state_;
};

inline std::string PagerUtf8(const GameState& s) { return FromCp1251(s.PagerText); }

}  // namespace torvik::testing
