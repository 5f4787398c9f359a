// A program's seat in a session: marked by its name, played by the classic computer while no
// program is put there, and a host of programs between the turn loop and the session that sees
// the person's keys too; notes for the move log on the seat's own move.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <algorithm>

#include "model/text.h"
#include "resume_support.h"
#include "seats/seat.h"
#include "storage_test_support.h"
#include "turns/progress.h"

namespace torvik {
namespace {

using testing::HookView;
using testing::MoveClock;
using testing::TempDir;

// Passes everything to the session and counts what came through it.
class CountingHost final : public TurnHost {
 public:
  explicit CountingHost(TurnHost& inner) : inner_(inner) {}
  void Pager() override {
    ++pagers;
    inner_.Pager();
  }
  void KeysChanged() override { inner_.KeysChanged(); }
  void Pant() override { inner_.Pant(); }
  void Message(std::string_view text) override { inner_.Message(text); }
  void Pause() override { inner_.Pause(); }
  void Status(std::string_view text) override { inner_.Status(text); }
  void TurnStarting() override {
    ++starts;
    inner_.TurnStarting();
  }
  void WaitForPerson() override { inner_.WaitForPerson(); }
  void TurnChange() override { inner_.TurnChange(); }
  void EndGame() override { inner_.EndGame(); }
  int pagers = 0;
  int starts = 0;

 private:
  TurnHost& inner_;
};

TEST(ProgramSeat, IsAComputerByItsName) {
  const TPlayer program = NewProgram();
  EXPECT_TRUE(IsProgram(program));
  EXPECT_FALSE(IsPerson(program));  // a restored dialogue is never a program's
  EXPECT_FALSE(IsComputer(program));
  EXPECT_EQ(program.Money, NewComputer().Money);
  EXPECT_EQ(program.LowPrice, NewComputer().LowPrice);  // the computer's bargain marks
  EXPECT_LE(program.Name.size(), NameCapacity);
  EXPECT_TRUE(IsProgram(NewPerson(ToCp1251("Программа"))));  // as "Компьютер" typed by a person
}

TEST(ProgramSeat, WithoutAProgramTheClassicComputerPlaysItToTheEnd) {
  // The same game with the seat named "Программа" and named "Компьютер": the same moves.
  std::vector<std::vector<TPlayer>> ends;
  for (const TPlayer& second : {NewProgram(), NewComputer()}) {
    TempDir dir;
    MoveClock clock;
    GameSession session(clock, dir.path().string());
    clock.game = &session.Game;
    HookView view;
    session.Attach(&view);
    session.NewGame();
    session.SetPlayerCount(2);
    session.SetPlayer(0, NewComputer());
    session.SetPlayer(1, second);
    ASSERT_TRUE(session.Play());
    EXPECT_EQ(std::count(view.events.begin(), view.events.end(), "wait"), 0);
    std::vector<TPlayer> players = session.Game.Players;
    for (TPlayer& p : players) p.Name.clear();
    ends.push_back(players);
  }
  EXPECT_EQ(ends[0], ends[1]);
}

TEST(ProgramSeat, TheTableStandsBetweenAndNotesGoToTheSeatsOwnMove) {
  TempDir dir;
  MoveClock clock;
  GameSession session(clock, dir.path().string());
  clock.game = &session.Game;
  HookView view;
  session.Attach(&view);
  session.NewGame();
  session.SetPlayerCount(2);
  session.SetPlayer(0, NewPerson(ToCp1251("Аня")));
  session.SetPlayer(1, NewProgram());
  CountingHost* table = nullptr;
  int made = 0;
  session.MakeTable = [&](GameSession& s, Seats& seats) -> std::unique_ptr<TurnHost> {
    ++made;
    EXPECT_EQ(seats.size(), 2u);
    auto host = std::make_unique<CountingHost>(s);
    table = host.get();
    return host;
  };
  int step = 0;
  int pagersBeforeKeys = 0;
  view.onWait = [&] {
    if (session.Game.MovesMade == 1) {
      // A hint on the person's own move is noted on it at once; a fault of the program's seat
      // waits for that seat's move.
      session.NoteMove(0, NoteHint);
      session.NoteMove(1, NoteSeatFault);
      EXPECT_EQ(session.Game.Journal.Notes, NoteHint);
      pagersBeforeKeys = table->pagers;
    }
    while (!session.TurnOver()) testing::Apply(session, testing::Choose(session.Game, step++));
    if (session.Game.MovesMade == 1) {
      EXPECT_GT(table->pagers, pagersBeforeKeys);  // the keys went through it
    }
  };
  view.onChange = [&] {
    if (session.Game.MovesMade == 3) session.Leave();
  };
  EXPECT_FALSE(session.Play());
  EXPECT_EQ(made, 1);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->starts, 3);
  const std::vector<MoveRecord>& moves = session.Game.History.Moves;
  ASSERT_EQ(moves.size(), 3u);
  EXPECT_EQ(moves[0].Notes, NoteHint);
  EXPECT_EQ(moves[1].Notes, NoteSeatFault);
  EXPECT_EQ(moves[2].Notes, 0);
}

}  // namespace
}  // namespace torvik
