// The turn of a seat played from another computer: its questions go through the room, its
// decisions are checked as a program's are.
#include <string>
#include <vector>

#include "ai/computer.h"
#include "model/rules.h"
#include "model/text.h"
#include "net/room.h"
#include "turns/dialogue.h"
#include "turns/game_end.h"

namespace torvik::net {

void RemoteSeat::BeginGame(const GameState& state, int seat, const std::vector<engines::Kind>& kinds) {
  seat_ = seat;
  replaced_ = false;
  std::vector<std::string> lines;
  lines.push_back(engines::WriteGame(state.PlayerCount(), seat, TurnsPerPlayer, room_.DecisionLimitMs()));
  lines.push_back(engines::WriteLimits());
  for (int k = 0; k < state.PlayerCount(); ++k) {
    const auto i = static_cast<std::size_t>(k);
    const engines::Kind kind = i < kinds.size() ? kinds[i] : engines::KindOf(state.Players[i]);
    lines.push_back(engines::WritePlayer(k, kind, FromCp1251(state.Players[i].Name)));
  }
  room_.Header(seat, std::move(lines));
  // The table the game begins (or resumes) at, so that a window can show it before any question.
  engines::TableView t = engines::ViewOf(state, engines::Phase::Before);
  t.roll = engines::RollView{};
  room_.Table(seat, engines::WritePosition(t));
}

void RemoteSeat::TurnOver(const GameState& state) {
  engines::TableView t;
  if (engines::NextTurnView(state, t)) room_.Table(seat_, engines::WritePosition(t));
}

void RemoteSeat::Event(std::string line) { room_.Send(seat_, line); }

void RemoteSeat::EndGame(const GameState& state) {
  std::vector<int64_t> results;
  for (const TPlayer& p : state.Players) results.push_back(p.Money);
  room_.Send(seat_, engines::WriteEnd(results, Winner(state)));
}

bool RemoteSeat::Ask(const GameState& state, engines::Phase phase, engines::Question q, engines::Decision& d) {
  if (replaced_) return false;
  if (!room_.Ask(seat_, engines::WritePosition(engines::ViewOf(state, phase)), engines::WriteAsk(q), d)) {
    replaced_ = true;
    ++counts_.faults;
    return false;
  }
  return true;
}

namespace {

// Refusals running before the player is cut off: a window never sends one, a careless program may.
constexpr int MaxRefusals = 8;

}  // namespace

void RemoteSeat::Refuse(const std::string& word, const std::string& text, int& running) {
  ++counts_.refusals;
  if (++running < MaxRefusals) {
    room_.Send(seat_, engines::WriteRefused(word, text));
    return;
  }
  // The same question waits for the player's next connection.
  room_.Drop(seat_, std::to_string(MaxRefusals) + " refusals running, the last: " + text);
  running = 0;
}

bool RemoteSeat::Pass(GameState& state, TurnView& view, engines::Phase phase) {
  using engines::Decision;
  using engines::Question;
  Question q = Question::Sell;
  int refusals = 0;
  for (int decisions = 0; decisions < engines::MaxDecisionsPerPass;) {
    Decision d;
    if (!Ask(state, phase, q, d)) return false;
    const auto [word, text] = engines::CheckDecision(state, q, d);
    if (!word.empty()) {
      Refuse(word, text, refusals);
      continue;
    }
    refusals = 0;
    ++counts_.decisions;
    ++decisions;
    if (engines::ApplyDecision(state, view, q, d)) return true;
  }
  // A pass has its bound of decisions, as a program's has: past it the pass is over.
  return true;
}

int RemoteSeat::FreeChoice(GameState& state) {
  int refusals = 0;
  for (;;) {
    engines::Decision d;
    if (!Ask(state, engines::Phase::Free, engines::Question::Free, d)) return -1;
    const auto [word, text] = engines::CheckDecision(state, engines::Question::Free, d);
    if (word.empty()) {
      ++counts_.decisions;
      return d.kind == engines::Decision::Kind::Free ? d.firm : 0;
    }
    Refuse(word, text, refusals);
  }
}

void RemoteSeat::PlayTurn(GameState& state, Rng& rng, TurnHost& host) {
  if (replaced_) {
    AImoving(state, rng, host);
    return;
  }
  // Shown like a computer's turn, as a program's seat is.
  PlayDecidedTurn(state, rng, host);
}

}  // namespace torvik::net
