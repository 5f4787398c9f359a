// What the turn logic asks of a screen; the window implements it and tests fake it.
#pragma once

#include <string_view>

#include "model/game_state.h"
#include "model/random.h"
#include "model/rules.h"

namespace torvik {

class TurnView {
 public:
  virtual ~TurnView() = default;
  // Show GameState::PagerText in the pager display.
  virtual void Pager() = 0;
  // False for a view with no pager at all: the computer's passes then leave PagerText as it is
  // and call no Pager (self-play would copy their two texts into the state four times a turn).
  virtual bool ShowsPager() const { return true; }
  // The enabled flags of the keypad or of "Да"/"Нет" in GameState changed.
  virtual void KeysChanged() = 0;
  // Repaint the play screen's changing content.
  virtual void Pant() = 0;
  // A plain modal box with one OK button; text in code page 1251, "\r" breaks the line.
  virtual void Message(std::string_view cp1251) = 0;
  // The computer's short busy pause; handles no events.
  virtual void Pause() {}
  // A line for the status line beside the play area (why a trade was refused); code page 1251.
  virtual void Status(std::string_view /*cp1251*/) {}
  // The dice of a turn. A table that shows a game played elsewhere takes the roll its host threw.
  virtual void ThrowDice(GameState& state, Rng& rng) { Roll(state, rng); }
};

}  // namespace torvik
