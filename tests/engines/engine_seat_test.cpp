// The engine seat and the table host against programs that misbehave on purpose
// (tests/engines/scripted_engine.py): every way a program can fail ends in a finished game.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <thread>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "ai/computer.h"
#include "engines/engine_seat.h"
#include "engines/protocol.h"
#include "engines/rating.h"
#include "model/text.h"
#include "seats/turn_loop.h"
#include "turns/progress.h"
#include "turns/game_end.h"

#include "engine_test_support.h"

namespace torvik::engines {
namespace {

// A seat told by the table that keeps what it hears; the classic computer plays its turns.
class ListeningSeat final : public TableSeat {
 public:
  void BeginGame(const GameState&, int, const std::vector<Kind>&) override { ++begun; }
  void Event(std::string line) override { events.push_back(std::move(line)); }
  void EndGame(const GameState&) override { ended = true; }
  void PlayTurn(GameState& state, Rng& rng, TurnHost& host) override { AImoving(state, rng, host); }
  int begun = 0;
  bool ended = false;
  std::vector<std::string> events;

 private:
  bool Pass(GameState&, TurnView&, Phase) override { return false; }
  int FreeChoice(GameState&) override { return -1; }
};

TEST(TableHost, AGameTakenUpAtAFinishedTurnTellsTheSeatsFromTheNextTurnOn) {
  GameState state;
  state.Players = {NewComputer(), NewComputer()};
  ComputeBoard(state.Board);
  CountingClock clock;
  Rng rng(clock);
  QuietHost host;
  host.state = &state;
  ListeningSeat listener;
  Seats seats;
  seats.push_back(MakeComputerSeat());
  seats.push_back(std::make_unique<LentForTest>(listener));
  TableHost table(host, state, {nullptr, &listener});
  // Seat 0's move 7 was over, its turn change up, when the game was left.
  state.CurrentPlayer = 0;
  state.MovesMade = 7;
  const TurnProgress done = CaptureProgress(state, TurnPhase::Done, TurnState::None);
  uint8_t mark = 0;
  ASSERT_TRUE(RunTurns(state, rng, table, seats, mark, 7, &done));
  EXPECT_TRUE(host.ended);
  EXPECT_TRUE(listener.ended);
  EXPECT_EQ(listener.begun, 1);
  // Move 7 was told in the run that played it; here the first news is seat 0's next move.
  ASSERT_FALSE(listener.events.empty());
  EXPECT_EQ(listener.events.front(), WriteTurnEvent(0, 9));
}

// A seat whose player's question is left unanswered because the game was left at that moment
// (the host quit or went back to the menu): the session marks the game left while the seat waits.
class LeftWhileAsked final : public TableSeat {
 public:
  enum class At { Before, Free, After };
  explicit LeftWhileAsked(At at) : at_(at) {}
  void BeginGame(const GameState&, int, const std::vector<Kind>&) override {}
  void Event(std::string) override {}
  void EndGame(const GameState&) override {}
  void PlayTurn(GameState& state, Rng& rng, TurnHost& host) override { PlayDecidedTurn(state, rng, host); }
  int asked = 0;

 private:
  bool Pass(GameState& state, TurnView&, Phase phase) override {
    ++asked;
    if ((phase == Phase::Before && at_ == At::Before) || (phase == Phase::After && at_ == At::After)) {
      state.State = TurnState::endg;
      return false;
    }
    return true;
  }
  int FreeChoice(GameState& state) override {
    ++asked;
    if (at_ != At::Free) return 0;
    state.State = TurnState::endg;
    return -1;
  }
  At at_;
};

// Fault shown: the seat played on by the classic computer's rule and marked the turn running
// again, so the left game went on and waited for the seat's player once more.
TEST(TableSeat, AGameLeftWhileASeatDecidesEndsThere) {
  for (const auto at : {LeftWhileAsked::At::Before, LeftWhileAsked::At::Free, LeftWhileAsked::At::After}) {
    GameState state;
    state.Players = {NewComputer(), NewComputer()};
    ComputeBoard(state.Board);
    CountingClock clock;
    Rng rng(clock);
    QuietHost host;
    host.state = &state;
    LeftWhileAsked seat(at);
    Seats seats;
    seats.push_back(std::make_unique<LentForTest>(seat));
    seats.push_back(MakeComputerSeat());
    TableHost table(host, state, {&seat, nullptr});
    uint8_t mark = NewGameMark;
    const GameState before = state;
    EXPECT_FALSE(RunTurns(state, rng, table, seats, mark, 0));
    EXPECT_EQ(state.State, TurnState::endg);
    EXPECT_FALSE(host.ended);
    EXPECT_EQ(host.turns, 0);
    EXPECT_EQ(seat.asked, at == LeftWhileAsked::At::Before ? 1 : at == LeftWhileAsked::At::Free ? 2 : 3);
    // Nothing was bought or sold for the seat by another rule after it was left.
    EXPECT_EQ(state.Players[0].Money, before.Players[0].Money);
    EXPECT_EQ(state.Players[0].Shares, before.Players[0].Shares);
  }
}

TEST(EngineSeat, SurvivesEveryWayAProgramCanFailAndFinishesTheGame) {
  struct Case {
    std::vector<std::string> argv;
    std::string fault;  // part of the fault's line
  };
  const std::vector<Case> cases = {
      {Scripted("sleep"), "no decision within 300 ms"},
      {Scripted("crash"), "killed by signal 11"},
      {Scripted("exit"), "exited with 3"},
      {Scripted("overlong"), "longer than 4096 bytes"},
      {Scripted("flood"), "wrote when it was not asked"},
      {Scripted("garbage"), "is not the protocol"},
      {Scripted("unasked"), "wrote when it was not asked"},
      {Scripted("closed"), "does not read its input"},
      {Scripted("deaf"), "no decision within 300 ms"},
      {Scripted("spawn"), "no decision within 300 ms"},
      {Scripted("version"), "instead of \"torvik 1\""},
      {Scripted("script", "sell 9 1|sell 9 1|sell 9 1"), "three refusals running, the last: firms are 1 to 8"},
      {Scripted("script", "ask sell"), "is not the protocol"},
      {Scripted("script", "event 0 buy 1 1 100"), "is not the protocol"},
      {{"/nonexistent/engine"}, "cannot start /nonexistent/engine"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argv.back());
    const Played p = PlayAgainst(c.argv);
    ExpectSaneEnd(p);
    EXPECT_EQ(p.counts.faults, 1u);
    ASSERT_EQ(p.faults.size(), 1u);
    EXPECT_NE(p.faults[0].find(c.fault), std::string::npos) << p.faults[0];
    EXPECT_NE(p.faults[0].find("the classic computer plays this seat"), std::string::npos);
  }
}

TEST(EngineSeat, AProgramThatNeverGreetsIsReplacedAfterItsStartTime) {
  EngineConfig config;
  config.argv = Scripted("silent");
  config.timeoutMs = 100;
  config.startTimeoutMs = 100;
  std::vector<std::string> faults;
  EngineSeat seat(config, [&](const std::string& line) { faults.push_back(line); });
  GameState state;
  state.Players = {NewComputer(), NewComputer()};
  ComputeBoard(state.Board);
  seat.BeginGame(state, 1, {Kind::Computer, Kind::Program});
  EXPECT_TRUE(seat.Replaced());
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_NE(faults[0].find("no greeting in time"), std::string::npos) << faults[0];
}

TEST(EngineSeat, RefusesADecisionThatBreaksARuleWithItsReasonAndAsksAgain) {
  struct Case {
    std::string script;
    std::string reason;
    int32_t money = StartMoney;
  };
  const std::vector<Case> cases = {
      {"sell 9 1", "refused firm firms are 1 to 8"},
      {"sell 0 1", "refused firm"},
      {"sell 1 4", "refused shares not that many shares of firm 1"},
      {"buy 1 900000", "refused cap no more than 900000 shares"},
      {"buy 1 51", "refused cash not enough cash"},
      {"free 3", "refused asked a trade or done is asked, not a free move"},
      {"buy 1 1|sell 1 1", "refused order sales come before purchases in a pass"},
      {"done|done", "refused asked the free move is asked"},
      {"done|free 9", "refused firm"},
      {"sell 1 3", "refused money cash would pass 2147483647", MoneyMax - 50},
  };
  const std::filesystem::path record = std::filesystem::temp_directory_path() / ("torvik-refusals-" + std::to_string(::getpid()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    std::filesystem::remove(record);
    // The program tells the test what it heard in a file of the test's, which a sandbox would keep
    // it from writing.
    const Played p = PlayAgainst(Scripted("script", c.script, record.string()), 2000, c.money,
                                 [](EngineConfig& config) { config.sandbox = false; });
    ExpectSaneEnd(p);
    EXPECT_EQ(p.counts.faults, 0u);
    EXPECT_EQ(p.counts.refusals, 1u);
    std::ifstream in(record);
    const std::string seen{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(seen.rfind(c.reason, 0), 0u) << seen;
    EXPECT_EQ(std::count(seen.begin(), seen.end(), '\n'), 1) << seen;
  }
  std::filesystem::remove(record);
}

TEST(EngineSeat, AcceptedTradesChangeTheTableAsTheComputersDo) {
  // Buys one share of firm 1 before the roll, moves firm 2 freely, sells it after the roll.
  const Played p = PlayAgainst(Scripted("script", "buy 1 1|done|free 2|sell 1 1"), 2000);
  ExpectSaneEnd(p);
  EXPECT_EQ(p.counts.faults, 0u);
  EXPECT_EQ(p.counts.refusals, 0u);
  // Three decisions a turn (done, the free move, done) and the two trades.
  EXPECT_EQ(p.counts.decisions, 3u * TurnsPerPlayer + 2);
}

TEST(EngineSeat, AProgramInheritsNoDescriptorOfTheGame) {
  // A descriptor the game opened without close-on-exec, as a file kept open would be.
  const int fd = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(fd, 3);
  const Played p = PlayAgainst(Scripted("fds", std::to_string(fd)), 2000);
  ::close(fd);
  ExpectSaneEnd(p);
  EXPECT_EQ(p.counts.faults, 0u) << (p.faults.empty() ? "" : p.faults[0]);
}

}  // namespace
}  // namespace torvik::engines
