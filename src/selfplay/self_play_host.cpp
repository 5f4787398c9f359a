// The self-play host's checks after every turn and at the game's end, and its trace lines: one
// JSON object a turn with the state before and after and the draws between, one a game end.
#include "selfplay/self_play_host.h"

#include <cstdlib>

#include "model/text.h"
#include "selfplay/bounds.h"
#include "storage/records_table.h"
#include "storage/saves.h"
#include "turns/chronicle.h"
#include "turns/game_end.h"

namespace torvik::selfplay {
namespace {

template <typename Array>
void WriteFirmArray(Out& out, const Array& a) {
  out << "[";
  for (int f = 1; f <= FirmCount; ++f) {
    if (f > 1) out << ", ";
    out << int64_t{a[static_cast<std::size_t>(f)]};
  }
  out << "]";
}

void WriteSnapshot(Out& out, const GameState& s) {
  out << "{\"levels\": ";
  WriteFirmArray(out, s.Board.RateLevel);
  out << ", \"chosen\": " << int64_t{s.ChosenFirm} << ", \"players\": [";
  for (std::size_t k = 0; k < s.Players.size(); ++k) {
    const TPlayer& p = s.Players[k];
    if (k > 0) out << ", ";
    out << "{\"money\": " << int64_t{p.Money} << ", \"shares\": ";
    WriteFirmArray(out, p.Shares);
    out << ", \"low\": ";
    WriteFirmArray(out, p.LowPrice);
    out << ", \"high\": ";
    WriteFirmArray(out, p.HighPrice);
    out << "}";
  }
  out << "]}";
}

}  // namespace

SelfPlayHost::SelfPlayHost(const Options& options, GameState& state, Rng& rng, Totals& totals, Out& out, uint64_t game)
    : options_(options), state_(state), totals_(totals), out_(out), game_(game) {
  if (options_.trace) rng.OnDraw = [this](int n, int v) { draws_.emplace_back(n, v); };
}

void SelfPlayHost::TurnStarting() {
  // Each game is saved as its last turn begins: a game that is over can no longer be saved,
  // and this one resumes at that turn.
  if (options_.dir && state_.MovesMade == state_.MovesLimit) {
    TSaveGame record;
    uint8_t lastSlot = 0;
    SaveGame(*options_.dir, state_, record, lastSlot);
  }
  if (!options_.trace) return;
  draws_.clear();
  turn_ = state_.MovesMade;
  seat_ = state_.CurrentPlayer;
  beforeState_ = state_;  // written with the turn's line once the turn is over
}

void SelfPlayHost::WaitForPerson() {
  std::fprintf(stderr, "selfplay: the turn loop waited for a person at a table of computers\n");
  std::abort();
}

void SelfPlayHost::TurnChange() {
  ++totals_.turns;
  CheckInvariants();
  if (options_.log && !state_.History.Moves.empty()) {
    out_ << std::to_string(game_) << " " << FromCp1251(MoveLine(state_, state_.History.Moves.back())) << "\n";
  }
  if (!options_.trace) return;
  out_ << "{\"game\": " << int64_t(game_) << ", \"turn\": " << int64_t{turn_} << ", \"seat\": " << int64_t{seat_};
  // A planning player's turn names its kind; the classic computer's lines stay as they were.
  if (Kind(seat_) != 'C') out_ << ", \"kind\": \"" << std::string(1, Kind(seat_)) << "\"";
  out_ << ", \"before\": ";
  WriteSnapshot(out_, beforeState_);
  out_ << ", \"draws\": [";
  for (std::size_t i = 0; i < draws_.size(); ++i) {
    if (i > 0) out_ << ", ";
    out_ << "[" << int64_t{draws_[i].first} << ", " << int64_t{draws_[i].second} << "]";
  }
  out_ << "], \"after\": ";
  WriteSnapshot(out_, state_);
  out_ << "}\n";
}

void SelfPlayHost::EndGame() {
  ValueHoldings(state_);
  const int winner = Winner(state_);
  for (const TPlayer& p : state_.Players) {
    if (p.Money < 0) Violation("a final result below 0");
  }
  const int32_t result = state_.Players[static_cast<std::size_t>(winner)].Money;
  ++totals_.games;
  ++totals_.winsByKind[static_cast<unsigned char>(Kind(winner))];
  if (totals_.games == 1 || result > totals_.bestResult) totals_.bestResult = result;
  totals_.winnerResults += result;

  if (options_.dir) {
    TRecords table;
    UpdateRecords(*options_.dir, state_.Players[static_cast<std::size_t>(winner)].Name, result, table);
  }

  if (!options_.trace) return;
  out_ << "{\"game\": " << int64_t(game_) << ", \"end\": {\"results\": [";
  for (std::size_t k = 0; k < state_.Players.size(); ++k) {
    if (k > 0) out_ << ", ";
    out_ << int64_t{state_.Players[k].Money};
  }
  out_ << "], \"winner\": " << int64_t{winner} << "}}\n";
}

void SelfPlayHost::Violation(const char* what) {
  ++totals_.violations;
  if (reported_ < 20) {
    ++reported_;
    std::fprintf(stderr, "selfplay: game %llu turn %d seat %d: %s\n", static_cast<unsigned long long>(game_),
                 int{state_.MovesMade}, int{state_.CurrentPlayer}, what);
  }
}

// Every value is checked after every turn at the cost of a few instructions; only a turn
// that broke a limit is looked at again to name it.
void SelfPlayHost::CheckInvariants() {
  if (!WithinBounds(state_)) NameViolations();
}

void SelfPlayHost::NameViolations() {
  for (int f = 1; f <= FirmCount; ++f) {
    const int level = state_.Board.RateLevel[static_cast<std::size_t>(f)];
    if (level < 1 || level > MaxLevel) Violation("a rate level outside 1..33");
  }
  for (const TPlayer& p : state_.Players) {
    // Money is a signed 32-bit field, so its upper limit holds by its type; below 0 it must not go.
    if (p.Money < 0) Violation("money below 0");
    for (int f = 1; f <= FirmCount; ++f) {
      const int32_t shares = p.Shares[static_cast<std::size_t>(f)];
      if (shares < 0 || shares > ShareCap) Violation("a holding outside 0..900000");
    }
  }
}

}  // namespace torvik::selfplay
