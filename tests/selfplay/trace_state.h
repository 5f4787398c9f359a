// The game state as the self-play trace shows it, before and after each turn.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "trace_json.h"

namespace trace {

constexpr int64_t MoneyCeiling = 2147483647;
constexpr int64_t HoldingCap = 900000;

// ---- the state the trace shows ----

struct Player {
  int64_t money = 0;
  int64_t shares[9] = {};
  int64_t low[9] = {};
  int64_t high[9] = {};
  bool operator==(const Player&) const = default;
};

struct State {
  int64_t levels[9] = {};
  int64_t chosen = 0;
  std::vector<Player> players;
  bool operator==(const State&) const = default;
};

// Reads the eight firms' numbers into out[1..8].
void ReadFirms(const Json& j, int64_t (&out)[9]);
State ReadState(const Json& j);
// The state on one line, for the messages that show where a replay went apart.
std::string Describe(const State& s);

}  // namespace trace
