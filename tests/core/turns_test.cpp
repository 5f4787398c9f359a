#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

#include "model/rules.h"
#include "test_support.h"
#include "turns/dialogue.h"
#include "turns/game_end.h"
#include "seats/seat.h"
#include "seats/turn_loop.h"

namespace torvik {
namespace {

using testing::NewGame;

// A host that answers every person's turn with the shortest path through the dialogue,
// or with the exit button when told to.
class ScriptedHost : public TurnHost {
 public:
  ScriptedHost(GameState& s, Rng& rng) : s_(s), rng_(rng) {}

  void Pager() override {}
  void KeysChanged() override {}
  void Pant() override {}
  void Message(std::string_view) override { ++messages; }
  void TurnStarting() override {
    seats.push_back(s_.CurrentPlayer);
    moves.push_back(s_.MovesMade);
    if (onTurn) onTurn(static_cast<int>(seats.size()));
  }
  void WaitForPerson() override {
    ++waits;
    if (exitAtTurn == static_cast<int>(seats.size())) {
      s_.State = TurnState::endg;
      return;
    }
    // "Нет" to selling and buying, free move on firm 1, "Нет" twice more.
    NoClick(s_, rng_, *this);
    NoClick(s_, rng_, *this);
    s_.PagerText = "1";
    YesClick(s_, rng_, *this);
    NoClick(s_, rng_, *this);
    NoClick(s_, rng_, *this);
  }
  void TurnChange() override { ++turnChanges; }
  void EndGame() override { ++endGames; }

  std::vector<int> seats;
  std::vector<int> moves;
  int waits = 0;
  int turnChanges = 0;
  int endGames = 0;
  int messages = 0;
  int exitAtTurn = -1;
  std::function<void(int)> onTurn;

 private:
  GameState& s_;
  Rng& rng_;
};

class TurnLoop : public ::testing::Test {
 protected:
  FixedClock clock{123456};
  Rng rng{clock};
};

TEST_F(TurnLoop, TwoPeoplePlayFiftyAlternatingTurns) {
  GameState s = NewGame({"Аня", "Борис"});
  ScriptedHost host(s, rng);
  uint8_t mark = NewGameMark;
  EXPECT_TRUE(RunTurns(s, rng, host, mark, 0));
  ASSERT_EQ(host.seats.size(), 50u);
  for (std::size_t i = 0; i < host.seats.size(); ++i) {
    EXPECT_EQ(host.seats[i], static_cast<int>(i % 2));
    EXPECT_EQ(host.moves[i], static_cast<int>(i + 1));
  }
  EXPECT_EQ(host.waits, 50);
  EXPECT_EQ(host.turnChanges, 50);
  EXPECT_EQ(host.endGames, 1);
  EXPECT_EQ(s.CurrentPlayer, 0);  // wrapped like every other turn change
  EXPECT_EQ(s.MovesLimit, 50);
  EXPECT_EQ(s.MovesMade, 51);
}

TEST_F(TurnLoop, EightComputersPlayTwoHundredTurnsOnTheirOwn) {
  GameState s = NewGame(std::vector<std::string>(8, "Компьютер"));
  ScriptedHost host(s, rng);
  uint8_t mark = NewGameMark;
  EXPECT_TRUE(RunTurns(s, rng, host, mark, 0));
  EXPECT_EQ(host.seats.size(), 200u);
  EXPECT_EQ(host.waits, 0);
  EXPECT_EQ(host.turnChanges, 200);
  EXPECT_EQ(host.endGames, 1);
  EXPECT_EQ(s.MovesLimit, 200);
  EXPECT_EQ(s.CurrentPlayer, 0);
}

TEST_F(TurnLoop, APersonNamedComputerIsPlayedByTheComputer) {
  GameState s = NewGame({"Аня", "Борис"});
  s.Players[1] = NewPerson(ComputerName());
  ScriptedHost host(s, rng);
  uint8_t mark = NewGameMark;
  RunTurns(s, rng, host, mark, 0);
  EXPECT_EQ(host.waits, 25);
}

TEST_F(TurnLoop, ASavedGameResumesAtItsSeatAndTurn) {
  GameState s = NewGame({"Аня", "Борис"});
  ScriptedHost host(s, rng);
  uint8_t mark = 1;
  RunTurns(s, rng, host, mark, 17);
  EXPECT_EQ(mark, NewGameMark);
  ASSERT_EQ(host.seats.size(), 34u);  // turns 17..50
  EXPECT_EQ(host.seats.front(), 1);
  EXPECT_EQ(host.moves.front(), 17);
  EXPECT_EQ(host.seats[1], 0);
  EXPECT_EQ(host.moves.back(), 50);
  EXPECT_EQ(host.endGames, 1);
}

TEST_F(TurnLoop, AMarkOfEightOrMoreStartsANewGame) {
  GameState s = NewGame({"Аня", "Борис", "Вера"});
  s.CurrentPlayer = 2;
  ScriptedHost host(s, rng);
  uint8_t mark = 8;
  RunTurns(s, rng, host, mark, 40);
  EXPECT_EQ(host.seats.front(), 0);
  EXPECT_EQ(host.moves.front(), 1);
  EXPECT_EQ(host.seats.size(), 75u);
}

TEST_F(TurnLoop, ExitDuringAPersonsTurnLeavesAtOnce) {
  GameState s = NewGame({"Аня", "Борис"});
  ScriptedHost host(s, rng);
  host.exitAtTurn = 3;
  uint8_t mark = NewGameMark;
  EXPECT_FALSE(RunTurns(s, rng, host, mark, 0));
  EXPECT_EQ(host.seats.size(), 3u);
  EXPECT_EQ(host.turnChanges, 2);  // no box after the turn that was left
  EXPECT_EQ(host.endGames, 0);
}

// A seat from outside the game's own kinds: it plays every turn through the dialogue's handlers,
// buying one share of firm 1 and pushing firm 2, as a program at the table would.
class ScriptedSeat final : public Seat {
 public:
  explicit ScriptedSeat(int seat) : seat_(seat) {}
  void PlayTurn(GameState& s, Rng& rng, TurnHost& host) override {
    ++turns;
    EXPECT_EQ(s.CurrentPlayer, seat_);
    Plmoving(s, host);
    NoClick(s, rng, host);  // no sale
    YesClick(s, rng, host);  // buys
    s.PagerText = "1";
    YesClick(s, rng, host);
    s.PagerText = "1";
    YesClick(s, rng, host);
    NoClick(s, rng, host);  // no more: the roll
    s.PagerText = "2";
    YesClick(s, rng, host);  // the free move on firm 2
    NoClick(s, rng, host);
    NoClick(s, rng, host);
    EXPECT_EQ(s.State, TurnState::all);
  }
  int turns = 0;

 private:
  int seat_;
};

TEST_F(TurnLoop, ScriptedSeatsPlayAWholeGameBesideTheComputer) {
  GameState s = NewGame({"Аня", "Компьютер", "Борис"});
  ScriptedHost host(s, rng);
  Seats seats;
  seats.push_back(std::make_unique<ScriptedSeat>(0));
  seats.push_back(MakeComputerSeat());
  seats.push_back(std::make_unique<ScriptedSeat>(2));
  auto* first = static_cast<ScriptedSeat*>(seats[0].get());
  auto* third = static_cast<ScriptedSeat*>(seats[2].get());
  uint8_t mark = NewGameMark;
  EXPECT_TRUE(RunTurns(s, rng, host, seats, mark, 0));
  EXPECT_EQ(first->turns, 25);
  EXPECT_EQ(third->turns, 25);
  EXPECT_EQ(host.waits, 0);  // the host never waited for the person: the seats played
  EXPECT_EQ(host.turnChanges, 75);
  EXPECT_EQ(host.endGames, 1);
  // Each of the scripted seats bought a share in every turn while its money lasted.
  EXPECT_GT(s.Players[0].Shares[1], 3);
  EXPECT_GT(s.Players[2].Shares[1], 3);
}

TEST_F(TurnLoop, SeatsFollowTheStoredNamesOnceAtTheStart) {
  GameState s = NewGame({"Аня", "Компьютер"});
  s.Players.push_back(NewStrongComputer());
  const Seats seats = SeatsFor(s);
  ASSERT_EQ(seats.size(), 3u);
  ScriptedHost host(s, rng);
  uint8_t mark = NewGameMark;
  // A name changed during the game does not change who plays: the seats were decided.
  host.onTurn = [&](int turn) {
    if (turn == 4) s.Players[0].Name = ComputerName();
  };
  EXPECT_TRUE(RunTurns(s, rng, host, seats, mark, 0));
  EXPECT_EQ(host.waits, 25);
}

TEST_F(TurnLoop, ASeatForEveryPlayerIsNeeded) {
  GameState s = NewGame({"Аня", "Борис"});
  ScriptedHost host(s, rng);
  Seats seats;
  seats.push_back(MakePersonSeat());
  uint8_t mark = NewGameMark;
  EXPECT_THROW(RunTurns(s, rng, host, seats, mark, 0), std::logic_error);
}

TEST(GameEnd, HoldingsAreValuedAtTheCurrentPrices) {
  GameState s = NewGame({"Аня", "Борис"});
  ValueHoldings(s);
  EXPECT_EQ(s.Players[0].Money, 7400);
  EXPECT_EQ(s.Players[0].Shares[1], 3);  // holdings are not cleared

  GameState t = NewGame({"Аня", "Борис"});
  t.Board.RateLevel[2] = 33;
  t.Players[1].Shares[2] = 1000;
  ValueHoldings(t);
  EXPECT_EQ(t.Players[1].Money, 5000 + 7 * 300 + 1000 * 330);
}

TEST(GameEnd, EqualResultsGoToTheLowerSeat) {
  GameState s = NewGame({"Аня", "Борис", "Вера"});
  s.Players[0].Money = 10;
  s.Players[1].Money = 20;
  s.Players[2].Money = 20;
  EXPECT_EQ(Winner(s), 1);
  s.Players[2].Money = 21;
  EXPECT_EQ(Winner(s), 2);
  s.Players[0].Money = 21;
  EXPECT_EQ(Winner(s), 0);
}

TEST(GameEnd, AResultPastTheFieldStopsAtItsLargestValue) {
  GameState s = NewGame({"Аня", "Борис"});
  for (int f = 1; f <= FirmCount; ++f) {
    s.Board.RateLevel[f] = 33;
    s.Players[0].Shares[f] = ShareCap;
  }
  s.Players[0].Money = MoneyMax;
  ValueHoldings(s);
  EXPECT_EQ(s.Players[0].Money, MoneyMax);
  EXPECT_EQ(s.Players[1].Money, 5000 + 8 * 3 * 330);
}

}  // namespace
}  // namespace torvik
