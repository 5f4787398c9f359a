// The fixture of the person's dialogue tests: Аня's turn opened, her keys, and what the
// dialogue shows her.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "model/rules.h"
#include "test_support.h"
#include "turns/dialogue.h"

namespace torvik::testing {

class Dialogue : public ::testing::Test {
 protected:
  GameState s = NewGame({"Аня", "Борис"});
  FixedClock clock{4242};
  Rng rng{clock};
  RecordingView view{s};

  void SetUp() override { Plmoving(s, view); }

  void Type(const std::string& digits) {
    for (char c : digits) DigitClick(s, view, c == '0' ? 10 : c - '0');
  }
  void Yes() { YesClick(s, rng, view); }
  void No() { NoClick(s, rng, view); }
  // Enabled digits as text, e.g. "12345678" or "1234567890".
  std::string Enabled() const {
    std::string out;
    for (int k = 1; k <= 10; ++k) {
      if (s.KeyEnabled[k]) out += static_cast<char>('0' + k % 10);
    }
    return out;
  }
  TPlayer& me() { return s.Players[0]; }
};

}  // namespace torvik::testing
