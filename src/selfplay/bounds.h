// The limits self-play checks after every turn: every rate level 1..33, no cash below 0,
// every holding 0..900000.
#pragma once

#include <cstdint>
#include <cstring>

#include "model/constants.h"
#include "model/game_state.h"

namespace torvik {

// Without a branch per value, since it runs after every one of millions of turns: a value v is
// inside lo..hi exactly when neither v - lo nor hi - v wraps below 0 in 32 bits, so the top
// bits of all those differences are folded into one word.
inline bool WithinBounds(const GameState& state) {
  // The eight levels side by side: level - 1 wraps in 16 bits, so a level in 1..33 is exactly
  // one whose level - 1 is below 33.
  static_assert(FirmCount == 8);
  using Levels = uint16_t __attribute__((vector_size(16)));
  Levels levels;
  std::memcpy(&levels, &state.Board.RateLevel[1], sizeof levels);
  const auto outside = (levels - uint16_t{1}) >= uint16_t{MaxLevel};
  uint64_t halves[2];
  std::memcpy(halves, &outside, sizeof halves);
  uint32_t folded = (halves[0] | halves[1]) != 0 ? 0x80000000u : 0u;
  // The holdings of firms 1..8 side by side, four at a time.
  using Lanes = uint32_t __attribute__((vector_size(16)));
  Lanes lanes{};
  for (const TPlayer& p : state.Players) {
    folded |= static_cast<uint32_t>(p.Money);
    Lanes low, high;
    std::memcpy(&low, &p.Shares[1], sizeof low);
    std::memcpy(&high, &p.Shares[5], sizeof high);
    lanes |= low | (static_cast<uint32_t>(ShareCap) - low) | high | (static_cast<uint32_t>(ShareCap) - high);
  }
  folded |= lanes[0] | lanes[1] | lanes[2] | lanes[3];
  return (folded >> 31) == 0;
}

}  // namespace torvik
