// The roll's random generator, reseeded from the time of day before every roll.
#pragma once

#include <cstdint>
#include <functional>

namespace torvik {

// Milliseconds since midnight UTC; the game reseeds from it.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual uint32_t MillisecondsOfDay() = 0;
};

class SystemClock final : public Clock {
 public:
  uint32_t MillisecondsOfDay() override;
};

// A fixed or hand-driven time, for tests.
class FixedClock final : public Clock {
 public:
  explicit FixedClock(uint32_t ms = 0) : ms_(ms) {}
  void Set(uint32_t ms) { ms_ = ms; }
  uint32_t MillisecondsOfDay() override { return ms_; }

 private:
  uint32_t ms_;
};

// The classic 32-bit linear congruential generator (seed * 134775813 + 1), whose
// Random(n) takes the high word of seed * n: uniform enough and the same on every machine.
class Rng {
 public:
  explicit Rng(Clock& clock) : clock_(clock) {}

  void Reseed() { seed_ = clock_.MillisecondsOfDay(); }  // the clock's milliseconds of the day
  void SetSeed(uint32_t seed) { seed_ = seed; }
  uint32_t Seed() const { return seed_; }
  // 0..n-1, n >= 1. Inline: self-play draws millions of times a second.
  int Random(int n) {
    seed_ = seed_ * 134775813u + 1u;
    const int value = n <= 0 ? 0 : static_cast<int>((static_cast<uint64_t>(seed_) * static_cast<uint64_t>(n)) >> 32);
    if (OnDraw) OnDraw(n, value);
    return value;
  }

  // Called after every draw with (n, value); the self-play trace listens here.
  std::function<void(int, int)> OnDraw;

 private:
  Clock& clock_;
  uint32_t seed_ = 0;
};

}  // namespace torvik
