// The seats a table puts in place of the players' own: which program's seats are asked for a
// program, and where the programs and the other layer's seats sit, told the game by one host.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ai/computer.h"
#include "engines/table_seats.h"
#include "model/rules.h"

namespace torvik::engines {
namespace {

TEST(TableSeats, OnlyAProgramsSeatWithoutItsProgramIsAskedFor) {
  struct Case {
    const char* name;
    std::vector<TPlayer> players;
    std::vector<std::string> programs;
    std::vector<int> asked;
    std::vector<std::string> after;
    bool answers = true;  // the player gives a program when asked
  };
  const std::vector<Case> cases = {
      {"a loaded game: none chosen yet",
       {NewProgram(), NewPerson("A"), NewProgram()}, {}, {0, 2}, {"/p/answer-0", "", "/p/answer-2"}},
      {"a chosen program stays", {NewProgram(), NewProgram()}, {"/p/kept"}, {1}, {"/p/kept", "/p/answer-1"}},
      {"no program's seat", {NewComputer(), NewStrongComputer(), NewPerson("B")}, {}, {}, {"", "", ""}},
      {"a program of a seat that is no program's is not asked again",
       {NewPerson("C"), NewProgram()}, {"/p/old", ""}, {1}, {"/p/old", "/p/answer-1"}},
      {"given none: the computer plays it", {NewProgram(), NewComputer()}, {}, {0}, {"", ""}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> programs = c.programs;
    std::vector<int> asked;
    ChooseMissingPrograms(c.players, programs, [&](int seat) {
      asked.push_back(seat);
      return c.answers ? "/p/answer-" + std::to_string(seat) : std::string();
    });
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(programs, c.after);
  }
}

class QuietHost final : public TurnHost {
 public:
  void Pager() override {}
  void KeysChanged() override {}
  void Pant() override {}
  void Message(std::string_view) override {}
  void WaitForPerson() override { ADD_FAILURE() << "waited for a person"; }
  void TurnChange() override {}
  void EndGame() override { ended = true; }
  bool ended = false;
};

// The other layer's seat (a player on another computer): plays as the classic computer and keeps
// what the table tells it.
class OtherSeat final : public TableSeat {
 public:
  void BeginGame(const GameState&, int seat, const std::vector<Kind>&) override { begunAt = seat; }
  void Event(std::string line) override { events.push_back(std::move(line)); }
  void EndGame(const GameState&) override { ended = true; }
  void PlayTurn(GameState& state, Rng& rng, TurnHost& host) override { AImoving(state, rng, host); }
  Kind TableKind() const override { return Kind::Person; }
  int begunAt = -1;
  bool ended = false;
  std::vector<std::string> events;

 private:
  bool Pass(GameState&, TurnView&, Phase) override { return false; }
  int FreeChoice(GameState&) override { return -1; }
};

GameState Table(std::vector<TPlayer> players) {
  GameState state;
  state.Players = std::move(players);
  ComputeBoard(state.Board);
  state.MovesLimit = static_cast<uint8_t>(TurnsPerPlayer * state.PlayerCount());
  return state;
}

TEST(TableSeats, NothingToPutThereLeavesThePlayersSeatsAndNoHost) {
  GameState state = Table({NewPerson("A"), NewProgram(), NewComputer()});
  Seats seats = SeatsFor(state);
  std::vector<const Seat*> before;
  for (const auto& seat : seats) before.push_back(seat.get());
  QuietHost inner;
  TablePlan plan;
  // A program named for a seat that is no program's, none for the program's seat.
  plan.programs = {"/p/person-seat", "", "/p/computer-seat"};
  plan.otherSeat = [](int) { return std::unique_ptr<TableSeat>(); };
  EXPECT_EQ(SeatTable(inner, state, seats, plan), nullptr);
  for (std::size_t k = 0; k < seats.size(); ++k) EXPECT_EQ(seats[k].get(), before[k]) << k;
}

TEST(TableSeats, TheOtherLayersSeatAndAFailingProgramPlayTheGameToItsEnd) {
  GameState state = Table({NewComputer(), NewPerson("Remote"), NewProgram(), NewProgram()});
  Seats seats = SeatsFor(state);
  const Seat* computer = seats[0].get();
  const Seat* unchosen = seats[3].get();
  OtherSeat* other = nullptr;
  std::vector<std::pair<int, std::string>> faults;
  TablePlan plan;
  // A program that cannot be started: its seat falls to the classic computer, and is said so.
  plan.programs = {"", "", "/nonexistent/folder/prog-x", ""};
  plan.onFault = [&](int seat, const std::string& line) { faults.emplace_back(seat, line); };
  plan.otherSeat = [&](int seat) -> std::unique_ptr<TableSeat> {
    if (seat != 1) return nullptr;
    auto made = std::make_unique<OtherSeat>();
    other = made.get();
    return made;
  };
  QuietHost inner;
  std::unique_ptr<TurnHost> host = SeatTable(inner, state, seats, plan);
  ASSERT_NE(host, nullptr);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(seats[1].get(), other);
  EXPECT_NE(dynamic_cast<EngineSeat*>(seats[2].get()), nullptr);
  EXPECT_EQ(seats[0].get(), computer);
  EXPECT_EQ(seats[3].get(), unchosen);

  // The last round only: every seat plays once through the table's host.
  state.MovesMade = static_cast<uint8_t>(state.MovesLimit - 3);
  FixedClock clock(4321);
  Rng rng(clock);
  uint8_t mark = NewGameMark;
  ASSERT_TRUE(RunTurns(state, rng, *host, seats, mark, state.MovesMade));
  EXPECT_TRUE(inner.ended);
  EXPECT_EQ(other->begunAt, 1);
  EXPECT_TRUE(other->ended);
  EXPECT_FALSE(other->events.empty());
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_EQ(faults[0].first, 2);
  // The fault names the program by its file's name and the seat from 1.
  EXPECT_NE(faults[0].second.find("program prog-x at seat 3"), std::string::npos) << faults[0].second;
}

}  // namespace
}  // namespace torvik::engines
