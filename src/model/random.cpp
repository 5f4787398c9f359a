#include "model/random.h"

#include <chrono>

namespace torvik {

uint32_t SystemClock::MillisecondsOfDay() {
  using namespace std::chrono;
  const auto now = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  constexpr int64_t kDay = 86'400'000;
  return static_cast<uint32_t>(((now % kDay) + kDay) % kDay);
}

}  // namespace torvik
