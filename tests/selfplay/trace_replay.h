// The computer's turn replayed by its rules, written apart from the game's (see trace_check.cpp).
#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "trace_state.h"

namespace trace {

// ---- the computer's turn, replayed ----

class Replay {
 public:
  // seat must index state.players, and levels 1 to 8 must be above zero, because Price is used as
  // a divisor.
  Replay(State state, int seat, std::vector<std::pair<int64_t, int64_t>> draws)
      : s_(std::move(state)), seat_(static_cast<std::size_t>(seat)), draws_(std::move(draws)) {}

  // The order is part of the rules. All five draws are taken before either move, so the free step
  // and its direction are used up even when no firm is chosen.
  State Run() {
    Pass();
    // The roll: firm, its step, the free step, then the two directions.
    const int64_t rollFirm = Draw(8) + 1;
    const int64_t rollStep = Draw(5) + 1;
    const int64_t freeStep = Draw(5) + 1;
    const bool rollDown = Draw(2) == 0;
    const bool freeDown = Draw(2) == 0;
    Move(rollFirm, rollStep, rollDown);
    ChooseFree(freeStep, freeDown);
    // ChooseFree leaves chosen alone when no firm qualifies, so a number that came in with the
    // state still moves that firm.
    if (s_.chosen != 0) Move(s_.chosen, freeStep, freeDown);
    Pass();
    if (next_ != draws_.size()) {
      throw std::runtime_error("the trace has " + std::to_string(draws_.size()) + " draws, the rules used " +
                               std::to_string(next_));
    }
    return s_;
  }

 private:
  Player& Me() { return s_.players[seat_]; }
  int64_t Price(int64_t f) const { return 10 * s_.levels[f]; }

  // Checks the limit as well as the value, so a replay that strays stops at the first draw of
  // another kind.
  int64_t Draw(int64_t n) {
    if (next_ >= draws_.size()) {
      throw std::runtime_error("the rules want draw " + std::to_string(next_ + 1) + " of Random(" + std::to_string(n) +
                               "), the trace has no more");
    }
    auto [tn, tv] = draws_[next_++];
    if (tn != n) {
      throw std::runtime_error("draw " + std::to_string(next_) + " is Random(" + std::to_string(tn) +
                               ") in the trace, the rules want Random(" + std::to_string(n) + ")");
    }
    if (tv < 0 || tv >= n) throw std::runtime_error("draw " + std::to_string(next_) + " is out of its range");
    return tv;
  }

  // Clamps to 1..33: level 4 down 5 gives 1, level 30 up 5 gives 33.
  void Move(int64_t f, int64_t step, bool down) {
    int64_t& l = s_.levels[f];
    if (down) {
      l = l > step ? l - step : 1;
    } else {
      l = l + step <= 33 ? l + step : 33;
    }
  }

  // Proceeds never take the cash past the ceiling of its field: only the shares that fit are sold.
  void Sell(int64_t f, int64_t count) {
    const int64_t p = Price(f);
    // Rounds down to whole shares: with 647 of room and a price of 290, two are sold.
    const int64_t room = (MoneyCeiling - Me().money) / p;
    if (count > room) count = room;
    if (count <= 0) return;
    Me().money += count * p;
    Me().shares[f] -= count;
  }

  // Doesn't check the cash: callers must derive count from money and price.
  void Buy(int64_t f, int64_t count) {
    if (Me().shares[f] + count > HoldingCap) count = HoldingCap - Me().shares[f];
    if (count <= 0) return;
    Me().money -= count * Price(f);
    Me().shares[f] += count;
  }

  // Selling comes first so that its proceeds can be spent below. Each purchase lowers the cash the
  // next firm sees, so the order of the firms matters.
  void Pass() {
    for (int64_t f = 1; f <= 8; ++f) {
      const int64_t l = s_.levels[f];
      const int64_t p = Price(f);
      if (l >= 29) Sell(f, Me().shares[f]);
      // The draw is taken even with no shares held. Setting low to 330, the price at level 33,
      // keeps this test false until a purchase sweep at level 3 or below resets it.
      if (p - Me().low[f] > 90) {
        if (Draw(3) == 1) {
          Sell(f, Me().shares[f]);
          Me().low[f] = 330;
        }
      }
      // Draw runs only when the level is in the band, so the number of draws depends on the
      // levels. Percentages round down: 80% of 7 shares is 5.
      if (l >= 24 && l <= 28 && Draw(3) != 2) Sell(f, Me().shares[f] * 80 / 100);
      if (l >= 19 && l <= 23 && Draw(2) == 1) Sell(f, Me().shares[f] * 40 / 100);
      if (l >= 15 && l <= 18 && Draw(2) == 1) Sell(f, Me().shares[f] * 10 / 100);
    }
    for (int64_t f = 1; f <= 8; ++f) {
      if (s_.levels[f] <= 3) {
        Buy(f, Me().money / Price(f));
        Me().low[f] = Price(f);
      }
    }
    const struct {
      int64_t low, high, percent;
    } bands[] = {{4, 7, 30}, {8, 9, 20}, {10, 13, 5}};
    // Bands go outside firms, so the cheapest band is served across the board first. With 1000 in
    // cash and two firms at level 5, the first gets 6 shares for 300, the second 4 from the
    // remaining 700.
    for (const auto& band : bands) {
      for (int64_t f = 1; f <= 8; ++f) {
        const int64_t l = s_.levels[f];
        if (l >= band.low && l <= band.high) Buy(f, Me().money * band.percent / (100 * Price(f)));
      }
    }
  }

  // Going up, picks the largest own holding whose full step fits under 33: with step 5, level 28
  // qualifies and 29 doesn't. Going down, picks the largest rival holding that is smaller than the
  // own one, at a level above the step. Ties keep the earlier firm.
  void ChooseFree(int64_t step, bool down) {
    int64_t best = 0;
    for (int64_t j = 1; j <= 8; ++j) {
      const int64_t own = Me().shares[j] * step * 10;
      if (!down) {
        if (own > best && s_.levels[j] + step <= 33) {
          best = own;
          s_.chosen = j;
        }
        continue;
      }
      for (std::size_t k = 0; k < s_.players.size(); ++k) {
        if (k == seat_) continue;
        const int64_t theirs = s_.players[k].shares[j] * step * 10;
        if (theirs > best && own > theirs && s_.levels[j] > step) {
          best = theirs;
          s_.chosen = j;
        }
      }
    }
  }

  State s_;
  std::size_t seat_;
  std::vector<std::pair<int64_t, int64_t>> draws_;
  std::size_t next_ = 0;
};

}  // namespace trace
