// The self-play driver's after-turn check: every broken limit is seen, wherever it sits, and
// the values at the limits themselves pass.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "selfplay/bounds.h"

namespace torvik {
namespace {

GameState EightComputers() {
  GameState s;
  for (int k = 0; k < MaxPlayers; ++k) s.Players.push_back(NewComputer());
  ComputeBoard(s.Board);
  return s;
}

struct Case {
  std::string name;
  std::function<void(GameState&)> change;
  bool within;
};

TEST(SelfplayBounds, EveryLimitAndEveryPlace) {
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  const Case cases[] = {
      {"start of a game", [](GameState&) {}, true},
      {"levels at 1 and 33", [](GameState& s) { s.Board.RateLevel[1] = 1; s.Board.RateLevel[8] = MaxLevel; }, true},
      {"level 0, first firm", [](GameState& s) { s.Board.RateLevel[1] = 0; }, false},
      {"level 34, last firm", [](GameState& s) { s.Board.RateLevel[8] = MaxLevel + 1; }, false},
      {"level 65535", [](GameState& s) { s.Board.RateLevel[4] = 65535; }, false},
      {"level 40000", [](GameState& s) { s.Board.RateLevel[5] = 40000; }, false},
      {"cash 0 and the greatest cash", [](GameState& s) { s.Players[0].Money = 0; s.Players[7].Money = kMax; }, true},
      {"cash -1, last seat", [](GameState& s) { s.Players[7].Money = -1; }, false},
      {"cash at its lowest", [](GameState& s) { s.Players[3].Money = kMin; }, false},
      {"holdings 0 and 900000 everywhere",
       [](GameState& s) {
         for (TPlayer& p : s.Players)
           for (int f = 1; f <= FirmCount; ++f) p.Shares[static_cast<std::size_t>(f)] = f % 2 == 0 ? ShareCap : 0;
       },
       true},
      {"holding 900001, firm 1", [](GameState& s) { s.Players[0].Shares[1] = ShareCap + 1; }, false},
      {"holding 900001, firm 4", [](GameState& s) { s.Players[2].Shares[4] = ShareCap + 1; }, false},
      {"holding 900001, firm 5", [](GameState& s) { s.Players[5].Shares[5] = ShareCap + 1; }, false},
      {"holding 900001, firm 8, last seat", [](GameState& s) { s.Players[7].Shares[8] = ShareCap + 1; }, false},
      {"holding -1", [](GameState& s) { s.Players[1].Shares[6] = -1; }, false},
      {"holding at its greatest", [](GameState& s) { s.Players[4].Shares[2] = kMax; }, false},
      {"holding at its lowest", [](GameState& s) { s.Players[6].Shares[7] = kMin; }, false},
      {"slot 0 is not a firm", [](GameState& s) { s.Players[0].Shares[0] = -5; s.Board.RateLevel[0] = 0; }, true},
  };
  for (const Case& c : cases) {
    GameState s = EightComputers();
    c.change(s);
    EXPECT_EQ(WithinBounds(s), c.within) << c.name;
  }
}

TEST(SelfplayBounds, TwoPlayersLikeEight) {
  GameState s = EightComputers();
  s.Players.resize(2);
  EXPECT_TRUE(WithinBounds(s));
  s.Players[1].Shares[3] = ShareCap + 1;
  EXPECT_FALSE(WithinBounds(s));
}

}  // namespace
}  // namespace torvik
