// The move log: every kind of player's turn in words, its notes, and each move shown once.
#include <gtest/gtest.h>

#include "ai/computer.h"
#include "ai/strong.h"
#include "model/rules.h"
#include "test_support.h"
#include "turns/chronicle.h"
#include "turns/dialogue.h"
#include "turns/game_end.h"
#include "turns/overview.h"
#include "seats/turn_loop.h"

namespace torvik {
namespace {

using testing::NewGame;
using testing::RecordingView;

// A clock time whose reseed makes the roll come out as firm, step, free step, down, free down.
uint32_t TimeForRoll(int firm, int step, int free, bool down, bool freeDown) {
  for (uint32_t ms = 0;; ++ms) {
    FixedClock c(ms);
    Rng r(c);
    r.Reseed();
    if (r.Random(8) + 1 == firm && r.Random(5) + 1 == step && r.Random(5) + 1 == free && (r.Random(2) == 0) == down &&
        (r.Random(2) == 0) == freeDown) {
      return ms;
    }
  }
}

TEST(MoveLog, APersonsTurnInWords) {
  GameState s = NewGame({"Аня", "Компьютер", "Компьютер"});
  FixedClock clock(TimeForRoll(4, 3, 5, true, false));
  Rng rng(clock);
  RecordingView view(s);
  BeginJournal(s);
  Plmoving(s, view);
  const auto answer = [&](const char* pager) {
    s.PagerText = pager;
    YesClick(s, rng, view);
  };
  YesClick(s, rng, view);  // sell
  answer("3");
  answer("2");              // 2 of firm 3 at 100
  NoClick(s, rng, view);    // no more sales
  YesClick(s, rng, view);   // buy
  answer("1");
  answer("10");             // 10 of firm 1 at 100
  NoClick(s, rng, view);    // the roll: firm 4 down 30
  EXPECT_EQ(FromCp1251(MoveLine(s, CurrentMove(s))),
            "1. Аня: продал 2 ф.3 по 100; купил 10 ф.1 по 100; бросок: фирма 4: -30");
  answer("2");              // the free move: firm 2 up 50
  YesClick(s, rng, view);   // sell again
  answer("2");
  answer("3");              // 3 of firm 2 at 150
  NoClick(s, rng, view);
  NoClick(s, rng, view);
  ASSERT_EQ(s.State, TurnState::all);
  RecordMove(s);
  EXPECT_EQ(FromCp1251(MoveLine(s, s.History.Moves.back())),
            "1. Аня: продал 2 ф.3 по 100; купил 10 ф.1 по 100; бросок: фирма 4: -30; выбор: фирма 2: +50; "
            "продал 3 ф.2 по 150");
}

TEST(MoveLog, AComputersTurnInWordsFromTheSamePrimitives) {
  GameState s = NewGame({"Аня", "Компьютер", "Компьютер"});
  s.CurrentPlayer = 1;
  s.MovesMade = 2;
  s.Board.RateLevel[8] = 30;  // sold out at once, 3 at 300
  // Up 20 on firm 5 by the roll, and the free move up 10 goes to the largest holding with room.
  FixedClock clock(TimeForRoll(5, 2, 1, false, false));
  Rng rng(clock);
  RecordingView view(s);
  BeginJournal(s);
  AImoving(s, rng, view);
  RecordMove(s);
  ASSERT_EQ(s.ChosenFirm, 1);
  EXPECT_EQ(FromCp1251(MoveLine(s, s.History.Moves.back())),
            "2. Компьютер 1: продал 3 ф.8 по 300; купил 2 ф.1 по 100, 2 ф.2 по 100, 2 ф.3 по 100, 2 ф.4 по 100, "
            "2 ф.5 по 100, 2 ф.6 по 100, 2 ф.7 по 100; бросок: фирма 5: +20; выбор: фирма 1: +10; "
            "купил 2 ф.1 по 110, 2 ф.2 по 100, 2 ф.3 по 100, 1 ф.4 по 100, 1 ф.5 по 120, 1 ф.6 по 100, 1 ф.7 по 100");
}

TEST(MoveLog, NoFreeMoveAndOverflowAreSaid) {
  GameState s = NewGame({"Аня", "Борис"});
  MoveRecord move;
  move.Move = 7;
  move.Seat = 1;
  move.RollFirm = 8;
  move.RollStep = 1;
  move.Dropped = 5;
  EXPECT_EQ(FromCp1251(MoveLine(s, move)), "7. Борис: бросок: фирма 8: +10; выбора нет; ещё сделок: 5");
  MoveRecord empty;
  empty.Move = 3;
  EXPECT_EQ(FromCp1251(MoveLine(s, empty)), "3. Аня: -");
}

TEST(MoveLog, NotesAreSaidAndTravelFromTheJournal) {
  GameState s = NewGame({"Аня", "Борис"});
  struct Case {
    uint8_t notes;
    const char* line;
  };
  const std::vector<Case> cases = {
      {0, "1. Аня: -"},
      {NoteHint, "1. Аня: подсказка"},
      {NoteSeatFault, "1. Аня: сбой программы, играет Компьютер"},
      {NoteHint | NoteSeatFault, "1. Аня: подсказка; сбой программы, играет Компьютер"},
  };
  for (const Case& c : cases) {
    BeginJournal(s);
    s.Journal.Notes = c.notes;
    // A turn that has only asked for a hint so far is already in the log.
    const std::vector<MoveRecord> recent = RecentMoves(s, 4);
    ASSERT_EQ(recent.size(), c.notes != 0 ? 1u : 0u) << c.line;
    EXPECT_EQ(FromCp1251(MoveLine(s, CurrentMove(s))), c.line);
  }
  // The record keeps the note; the next turn's journal starts without one.
  s.KeepHistory = true;
  BeginHistory(s);
  BeginJournal(s);
  s.Journal.Notes = NoteHint;
  RecordMove(s);
  EXPECT_EQ(s.History.Moves.back().Notes, NoteHint);
  BeginJournal(s);
  EXPECT_EQ(s.Journal.Notes, 0);
}

// The move log: a finished turn shows once while the turn-change box is up, whoever played it;
// a turn in progress shows what it has done so far.
TEST(MoveLog, EachMoveShowsOnceWhateverTheKindOfPlayer) {
  for (const auto& names : {std::vector<std::string>{"Аня", "Борис"}, std::vector<std::string>{"Компьютер", "Аня"}}) {
    GameState s = NewGame(names);
    if (names[0] == "Аня") s.Players[1] = NewStrongComputer();
    FixedClock clock(77);
    Rng rng(clock);
    RecordingView view(s);
    BeginHistory(s);
    for (int turn = 1; turn <= 6; ++turn) {
      BeginJournal(s);
      EXPECT_TRUE(RecentMoves(s, 4).size() == std::min<std::size_t>(s.History.Moves.size(), 4));
      if (IsComputer(s.Mover())) {
        AImoving(s, rng, view);
      } else if (IsStrongComputer(s.Mover())) {
        StrongMoving(s, rng, view);
      } else {
        Plmoving(s, view);
        YesClick(s, rng, view);
        s.PagerText = "1";
        YesClick(s, rng, view);
        s.PagerText = "1";
        YesClick(s, rng, view);  // sold one share of firm 1: the turn shows in progress
        const auto during = RecentMoves(s, 4);
        ASSERT_FALSE(during.empty());
        EXPECT_EQ(during.back().Move, s.MovesMade);
        NoClick(s, rng, view);
        NoClick(s, rng, view);
        s.PagerText = "2";
        YesClick(s, rng, view);
        NoClick(s, rng, view);
        NoClick(s, rng, view);
      }
      RecordMove(s);
      // The box is up: the move is recorded, and the log holds it once.
      const auto shown = RecentMoves(s, 4);
      ASSERT_FALSE(shown.empty());
      EXPECT_EQ(shown.back().Move, s.MovesMade);
      int times = 0;
      for (const MoveRecord& m : shown) times += m.Move == s.MovesMade ? 1 : 0;
      EXPECT_EQ(times, 1) << "turn " << turn;
      NextTurn(s);
    }
  }
}

}  // namespace
}  // namespace torvik
