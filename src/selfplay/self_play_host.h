// The host of the turn loop at a table of computers: every turn checked against the limits,
// and the trace and move log it writes, with the totals the summary reports.
#pragma once

#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/game_state.h"
#include "model/random.h"
#include "seats/turn_loop.h"
#include "selfplay/options.h"

namespace torvik::selfplay {

// Lines of the trace go to stdout through one buffer.
class Out {
 public:
  ~Out() { Flush(); }
  Out& operator<<(std::string_view s) {
    buf_.append(s);
    if (buf_.size() > (1u << 16)) Flush();
    return *this;
  }
  Out& operator<<(int64_t v) {
    char tmp[24];
    auto [ptr, ec] = std::to_chars(tmp, tmp + sizeof tmp, v);
    (void)ec;
    buf_.append(tmp, ptr);
    return *this;
  }
  void Flush() {
    if (!buf_.empty()) std::fwrite(buf_.data(), 1, buf_.size(), stdout);
    buf_.clear();
  }

 private:
  std::string buf_;
};

struct Totals {
  uint64_t games = 0;
  uint64_t turns = 0;
  uint64_t violations = 0;
  int64_t bestResult = 0;
  long double winnerResults = 0;
  std::array<uint64_t, 128> winsByKind{};
};

// The host of the turn loop for a table of computers: nothing is shown, every turn is checked.
class SelfPlayHost final : public TurnHost {
 public:
  SelfPlayHost(const Options& options, GameState& state, Rng& rng, Totals& totals, Out& out, uint64_t game);

  void Pager() override {}
  bool ShowsPager() const override { return false; }
  void KeysChanged() override {}
  void Pant() override {}
  void Message(std::string_view) override { Violation("a computer turn showed a message box"); }

  void TurnStarting() override;
  void WaitForPerson() override;
  void TurnChange() override;
  void EndGame() override;

 private:
  char Kind(int seat) const { return options_.seats[static_cast<std::size_t>(seat)]; }

  void Violation(const char* what);
  void CheckInvariants();
  void NameViolations();

  const Options& options_;
  GameState& state_;
  Totals& totals_;
  Out& out_;
  uint64_t game_;
  std::vector<std::pair<int, int>> draws_;
  GameState beforeState_;
  int turn_ = 0;
  int seat_ = 0;
  int reported_ = 0;
};

}  // namespace torvik::selfplay
