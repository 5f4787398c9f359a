// Shared pieces of the resume tests: a clock that gives every move its own roll, a person who
// answers the dialogue by a fixed rule, and a screen that records what the session showed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/rules.h"
#include "session/game_session.h"

namespace torvik::testing {

// The same time for the same move and mover, whichever session asks: a game replayed from a
// save rolls as it did the first time, and a second roll in a move shows on the board.
class MoveClock final : public Clock {
 public:
  const GameState* game = nullptr;
  uint32_t salt = 5;
  uint32_t MillisecondsOfDay() override {
    return game == nullptr ? salt : 7919u * game->MovesMade + 131u * game->CurrentPlayer + salt;
  }
};

enum class Key { Yes, No, Digit, Reset };
struct Press {
  Key key;
  int digit = 0;  // 1..10 ("0" is 10)
};

inline int DigitKey(char c) { return c == '0' ? 10 : c - '0'; }

inline bool AllDigits(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// A person who answers by the move, the step and what the dialogue shows: questions by a hash,
// firms one digit at a time, amounts that are always accepted (half the shares, a third of what
// the cash buys), typed digit by digit so that half-typed entries occur.
inline Press Choose(const GameState& s, int step) {
  uint32_t h = 2166136261u;
  for (uint32_t v : {uint32_t{s.MovesMade}, static_cast<uint32_t>(step)}) h = (h ^ v) * 16777619u;
  h ^= h >> 13;
  const std::string& pager = s.PagerText;
  switch (s.State) {
    case TurnState::sell: case TurnState::esell: case TurnState::buy: case TurnState::ebuy:
      return {h % 10 < 3 ? Key::Yes : Key::No};
    case TurnState::efs: case TurnState::efb: case TurnState::eefs: case TurnState::eefb: case TurnState::ch:
      if (AllDigits(pager)) return pager.size() == 1 ? Press{Key::Yes} : Press{Key::Reset};
      return {Key::Digit, static_cast<int>(1 + h % 8)};
    case TurnState::ehs: case TurnState::eehs: case TurnState::ehb: case TurnState::eehb: {
      const TPlayer& me = s.Mover();
      const bool selling = s.State == TurnState::ehs || s.State == TurnState::eehs;
      const int32_t target = selling ? me.Shares[s.TradeFirm] / 2
                                     : std::min<int32_t>(me.Money / Price(s, s.TradeFirm) / 3, 40);
      const std::string text = std::to_string(target);
      if (pager == text) return {Key::Yes};
      if (!AllDigits(pager)) return {Key::Digit, DigitKey(text[0])};
      if (text.rfind(pager, 0) == 0) return {Key::Digit, DigitKey(text[pager.size()])};
      return {Key::Reset};
    }
    default: return {Key::No};
  }
}

inline void Apply(GameSession& session, const Press& press) {
  switch (press.key) {
    case Key::Yes: session.Yes(); break;
    case Key::No: session.No(); break;
    case Key::Digit: session.Digit(press.digit); break;
    case Key::Reset: session.Reset(); break;
  }
}

// A screen for the session: every call is passed to a hook the test sets; the game's end
// steps are noted.
class HookView : public SessionView {
 public:
  void Pager() override { ++pagers; }
  void KeysChanged() override { ++keys; }
  void Pant() override { ++pants; }
  void Message(std::string_view) override {}
  void Pause() override {
    if (onPause) onPause();
  }
  void TurnStarting() override {
    events.push_back("start");
    if (onStart) onStart();
  }
  void WaitForPerson() override {
    events.push_back("wait");
    if (onWait) onWait();
  }
  void TurnChange() override {
    events.push_back("change");
    if (onChange) onChange();
  }
  void GameEnding() override {}
  void ShowRecordsSheet() override {}
  void ShowFinalStandings() override {}
  void ShowWinner(const std::string&) override {}
  void ShowFirstRecord(const std::string&, int32_t) override {}
  void ShowRecords(const TRecords&) override {}
  void GameOver(const std::string&) override { over = true; }

  std::function<void()> onPause, onStart, onWait, onChange;
  std::vector<std::string> events;
  int pagers = 0;
  int keys = 0;
  int pants = 0;
  bool over = false;
};

}  // namespace torvik::testing
