// Shared pieces of the session's resume tests: a game set up by its players' names, what a
// player sees of the turn in progress, Аня's first turn through every kind of step, and a
// fixture that saves in the middle of it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resume_support.h"
#include "storage_test_support.h"
#include "test_support.h"
#include "turns/dialogue.h"

namespace torvik::testing {

inline void SetUpGame(GameSession& session, const std::vector<std::string>& utf8Names) {
  session.NewGame();
  session.SetPlayerCount(static_cast<int>(utf8Names.size()));
  for (std::size_t i = 0; i < utf8Names.size(); ++i) {
    const std::string name = ToCp1251(utf8Names[i]);
    TPlayer player = name == ComputerName()         ? NewComputer()
                     : name == StrongComputerName() ? NewStrongComputer()
                                                    : NewPerson(name);
    session.SetPlayer(static_cast<int>(i), player);
  }
}

// Everything of the turn in progress a player can see or that decides how it goes on.
inline void ExpectSameTurn(const GameState& seen, const GameState& saved) {
  EXPECT_EQ(seen.Players, saved.Players);
  EXPECT_EQ(seen.Board, saved.Board);
  EXPECT_EQ(seen.CurrentPlayer, saved.CurrentPlayer);
  EXPECT_EQ(seen.MovesMade, saved.MovesMade);
  EXPECT_EQ(TurnStateName(seen.State), std::string(TurnStateName(saved.State)));
  EXPECT_EQ(testing::PagerUtf8(seen), testing::PagerUtf8(saved));
  EXPECT_EQ(seen.KeyEnabled, saved.KeyEnabled);
  EXPECT_EQ(seen.YesEnabled, saved.YesEnabled);
  EXPECT_EQ(seen.NoEnabled, saved.NoEnabled);
  EXPECT_EQ(seen.TradeFirm, saved.TradeFirm);
  EXPECT_EQ(seen.RollShown, saved.RollShown);
  EXPECT_EQ(seen.ChosenFirm, saved.ChosenFirm);
  EXPECT_EQ(seen.Journal, saved.Journal);
  if (saved.Journal.Rolled) {
    EXPECT_EQ(seen.RollFirm, saved.RollFirm);
    EXPECT_EQ(seen.RollStep, saved.RollStep);
    EXPECT_EQ(seen.RollDown, saved.RollDown);
    EXPECT_EQ(seen.FreeStep, saved.FreeStep);
    EXPECT_EQ(seen.FreeDown, saved.FreeDown);
  }
}

constexpr Press Y{Key::Yes};
constexpr Press N{Key::No};
constexpr Press D(int k) { return {Key::Digit, k}; }

// Аня's first turn through every kind of step: a sale, a purchase of 12 typed in two digits,
// the roll, the free move, a sale and a purchase after it.
inline const std::vector<Press> FirstTurn = {
    Y, D(1), Y, D(1), Y,          // sells 1 of firm 1
    N,                            // "Покупаешь?"
    Y, D(2), Y, D(1), D(2), Y,    // buys 12 of firm 2
    N,                            // the roll: "Чей курс изменить?"
    D(3), Y,                      // the free move on firm 3
    Y, D(4), Y, D(1), Y,          // sells 1 of firm 4
    N,                            // "Покупаешь?"
    Y, D(5), Y, D(2), Y,          // buys 2 of firm 5
    N};                           // the turn is over
constexpr std::size_t RollAt = 13;  // presses before the roll is made, and one more

class Resume : public ::testing::Test {
 protected:
  // Plays Аня's first turn up to `presses` presses, saves, leaves; returns the slot.
  int SaveAfter(std::size_t presses, GameState& saved) {
    FixedClock clock(1111);
    GameSession a(clock, dir.path().string());
    HookView view;
    a.Attach(&view);
    a.SaveClock = [] { return int64_t{1700000000}; };
    SetUpGame(a, {"Аня", "Борис"});
    int slot = 0;
    view.onWait = [&] {
      for (std::size_t i = 0; i < presses; ++i) testing::Apply(a, FirstTurn[i]);
      saved = a.Game;
      slot = a.Save();
      a.Leave();
    };
    EXPECT_FALSE(a.Play());
    return slot;
  }

  TempDir dir;
};

}  // namespace torvik::testing
