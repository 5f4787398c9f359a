// The seat protocol's reader and writer, the engine seat against programs that misbehave on
// purpose (tests/engines/scripted_engine.py), and the tournament's ratings.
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

extern char** environ;

namespace torvik::engines {
namespace {

using K = Decision::Kind;

// ---- The reader of a seat's lines -------------------------------------------------------------

struct SeatLineCase {
  std::string line;
  SeatLine::Kind kind;
  Decision decision;
};

TEST(SeatProtocol, ReadsDecisionsAndRefusesEveryKindOfBrokenLine) {
  const std::vector<SeatLineCase> cases = {
      {"sell 3 10", SeatLine::Kind::Decision, {K::Sell, 3, 10}},
      {"buy 8 0", SeatLine::Kind::Decision, {K::Buy, 8, 0}},
      {"buy 1 2147483647", SeatLine::Kind::Decision, {K::Buy, 1, 2147483647}},
      {"done", SeatLine::Kind::Decision, {K::Done, 0, 0}},
      {"free 5", SeatLine::Kind::Decision, {K::Free, 5, 0}},
      {"free none", SeatLine::Kind::Decision, {K::FreeNone, 0, 0}},
      // A firm out of the game's range is a decision the rules refuse, not a broken line.
      {"sell 9 1", SeatLine::Kind::Decision, {K::Sell, 9, 1}},
      {"torvik 1", SeatLine::Kind::Hello, {}},
      {"torvik 2", SeatLine::Kind::Hello, {}},  // read; the host refuses the version
      // nothing at all
      {"", SeatLine::Kind::Broken, {}},
      // overlong
      {std::string(MaxLineBytes + 1, 'd'), SeatLine::Kind::Broken, {}},
      {"sell 3 " + std::string(MaxLineBytes, '1'), SeatLine::Kind::Broken, {}},
      // numbers out of range or not in their one written form
      {"sell 3 2147483648", SeatLine::Kind::Broken, {}},
      {"buy 3 99999999999999999999999", SeatLine::Kind::Broken, {}},
      {"sell -1 5", SeatLine::Kind::Broken, {}},
      {"sell +1 5", SeatLine::Kind::Broken, {}},
      {"sell 03 5", SeatLine::Kind::Broken, {}},
      {"sell 3 1e3", SeatLine::Kind::Broken, {}},
      {"torvik 0", SeatLine::Kind::Broken, {}},
      // another seat's move, or the host's own words
      {"event 1 sell 3 10 120", SeatLine::Kind::Broken, {}},
      {"sell 3 10 1", SeatLine::Kind::Broken, {}},
      {"ask sell", SeatLine::Kind::Broken, {}},
      {"position 1 50 0 before", SeatLine::Kind::Broken, {}},
      // layout
      {"sell 3 10 ", SeatLine::Kind::Broken, {}},
      {" done", SeatLine::Kind::Broken, {}},
      {"sell  3 10", SeatLine::Kind::Broken, {}},
      {"sell\t3 10", SeatLine::Kind::Broken, {}},
      {"DONE", SeatLine::Kind::Broken, {}},
      {"done now", SeatLine::Kind::Broken, {}},
      {"free", SeatLine::Kind::Broken, {}},
      // binary
      {std::string("done\0", 5), SeatLine::Kind::Broken, {}},
      {"\xff\xfe sell \x01", SeatLine::Kind::Broken, {}},
      {"sell 3 1\x7f", SeatLine::Kind::Broken, {}},
  };
  for (const SeatLineCase& c : cases) {
    const SeatLine got = ReadSeatLine(c.line);
    EXPECT_EQ(got.kind, c.kind) << "line: " << c.line.substr(0, 40);
    if (got.kind == SeatLine::Kind::Decision) {
      EXPECT_EQ(got.decision, c.decision) << c.line;
      EXPECT_EQ(WriteDecision(got.decision), c.line);
    }
    if (got.kind == SeatLine::Kind::Broken) {
      EXPECT_FALSE(got.why.empty()) << c.line.substr(0, 40);
    }
  }
  EXPECT_EQ(ReadSeatLine("torvik 2").version, 2);
}

TableView SampleTable(int seats) {
  TableView t;
  t.move = 7;
  t.limit = 25 * seats;
  t.mover = seats - 1;
  t.phase = Phase::After;
  for (int f = 1; f <= FirmCount; ++f) t.levels[static_cast<std::size_t>(f)] = f * 4;
  t.levels[8] = 33;
  t.chosen = 4;
  t.roll = {2, 5, true, 1, false};
  for (int k = 0; k < seats; ++k) {
    SeatView v;
    v.money = k == 0 ? MoneyMax : 5000 + k;
    for (int f = 1; f <= FirmCount; ++f) {
      v.shares[static_cast<std::size_t>(f)] = k == 1 ? ShareCap : f;
      v.low[static_cast<std::size_t>(f)] = 330;
      v.high[static_cast<std::size_t>(f)] = static_cast<int64_t>(f * 10);
    }
    t.seats.push_back(v);
  }
  return t;
}

TEST(SeatProtocol, EveryHostMessageReadsBackToTheSameLine) {
  const std::vector<std::string> lines = {
      WriteHello(),
      WriteGame(8, 7, 25, 2000),
      WriteLimits(),
      WritePlayer(0, Kind::Computer, "Компьютер"),
      WritePlayer(3, Kind::Program, "Программа с пробелом"),
      WriteTurnEvent(1, 200),
      WriteTradeEvent(1, true, 3, 900000, 330),
      WriteTradeEvent(7, false, 8, 1, 10),
      WriteRollEvent(2, {8, 5, true, 1, false}),
      WriteFreeEvent(2, 0),
      WriteFreeEvent(2, 6),
      WritePosition(SampleTable(2)),
      WritePosition(SampleTable(8)),
      WriteAsk(Question::Sell),
      WriteAsk(Question::Buy),
      WriteAsk(Question::Free),
      WriteRefused("cash", "not enough cash"),
      WriteEnd({0, 2147483647, 5}, 1),
      WriteFault("no decision within 2000 ms"),
      WriteQuit(),
  };
  for (const std::string& line : lines) {
    const HostLine m = ReadHostLine(line);
    ASSERT_NE(m.type, HostLine::Type::Broken) << line << ": " << m.why;
    EXPECT_EQ(WriteHostLine(m), line);
    EXPECT_LE(line.size(), MaxLineBytes);
  }
  EXPECT_EQ(ReadHostLine(WritePosition(SampleTable(8))).table, SampleTable(8));
}

TEST(SeatProtocol, RefusesBrokenHostLines) {
  std::string position = WritePosition(SampleTable(2));
  const std::vector<std::string> broken = {
      "",
      "game 9 0 25 2000",        // nine players
      "game 2 2 25 2000",        // a seat beyond the table
      "limits firms 9",          // not this game
      "player 0 robot X",        // no such kind
      "player 0 person",         // no name
      "player 0 person a\x01b",  // a control character in the name
      "player 0 person \xc3",    // not UTF-8
      "event 1 sell 9 1 100",    // no firm 9
      "event 1 roll 1 6 up 1 up",
      "ask later",
      "refused because no",
      "end 5 winner 0",  // one result
      "end 1 2 winner 2",
      position.substr(0, position.size() - 2),  // cut short
      position + " seat 5 money 1",
      std::string(MaxLineBytes + 1, 'q'),
  };
  for (const std::string& line : broken) {
    const HostLine m = ReadHostLine(line);
    EXPECT_EQ(m.type, HostLine::Type::Broken) << line.substr(0, 60);
  }
  // A level out of 1..33 in the position.
  std::string high = position;
  high.replace(high.find("levels 4"), 8, "levels 34");
  EXPECT_EQ(ReadHostLine(high).type, HostLine::Type::Broken);
}

TEST(SeatProtocol, SplitsACommandLineWithoutAShell) {
  struct Case {
    std::string text;
    std::vector<std::string> argv;
  };
  const std::vector<Case> cases = {
      {"selfplay --engine-serve S", {"selfplay", "--engine-serve", "S"}},
      {"  python3   engine.py  ", {"python3", "engine.py"}},
      {"'my engine' \"a b\" c\\ d", {"my engine", "a b", "c d"}},
      {"echo $HOME;rm -rf x|y", {"echo", "$HOME;rm", "-rf", "x|y"}},
      {"a''b \"\"", {"ab", ""}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> argv;
    EXPECT_TRUE(SplitCommand(c.text, argv)) << c.text;
    EXPECT_EQ(argv, c.argv) << c.text;
  }
  std::vector<std::string> argv;
  EXPECT_FALSE(SplitCommand("'unfinished", argv));
  EXPECT_FALSE(SplitCommand("trailing\\", argv));
  EXPECT_FALSE(SplitCommand("   ", argv));
}

// ---- The engine seat against programs that misbehave --------------------------------------------

class CountingClock final : public Clock {
 public:
  uint32_t MillisecondsOfDay() override { return ms_ += 337; }

 private:
  uint32_t ms_ = 1000;
};

class QuietHost final : public TurnHost {
 public:
  void Pager() override {}
  void KeysChanged() override {}
  void Pant() override {}
  void Message(std::string_view) override { ADD_FAILURE() << "a message box in a computer's turn"; }
  void WaitForPerson() override { FAIL() << "waited for a person"; }
  void TurnChange() override { ++turns; }
  void EndGame() override {
    ValueHoldings(*state);
    ended = true;
  }
  GameState* state = nullptr;
  int turns = 0;
  bool ended = false;
};

struct Played {
  bool reachedEnd = false;  // what the turn loop said
  bool left = false;        // the host gave up waiting for the program
  bool ended = false;
  int turns = 0;
  EngineCounts counts;
  std::vector<std::string> faults;
  GameState state;
};

// The seat stays with the test, so that its counts can be read after the game.
class LentForTest final : public Seat {
 public:
  explicit LentForTest(Seat& seat) : seat_(seat) {}
  void PlayTurn(GameState& state, Rng& rng, TurnHost& host) override { seat_.PlayTurn(state, rng, host); }

 private:
  Seat& seat_;
};

const std::string Script = TORVIK_SCRIPTED_ENGINE;

// A game of the classic computer (seat 0) and a program (seat 1); `adjust` changes the seat's
// settings.
Played PlayAgainst(std::vector<std::string> argv, int timeoutMs = 300, int32_t programMoney = StartMoney,
                   const std::function<void(EngineConfig&)>& adjust = {}) {
  Played out;
  EngineConfig config;
  config.argv = std::move(argv);
  config.timeoutMs = timeoutMs;
  config.startTimeoutMs = 5000;
  config.label = "X";
  if (adjust) adjust(config);
  EngineSeat seat(config, [&](const std::string& line) { out.faults.push_back(line); });
  GameState& state = out.state;
  state.Players = {NewComputer(), NewComputer()};
  state.Players[1].Name = ToCp1251("Программа");
  state.Players[1].Money = programMoney;
  ComputeBoard(state.Board);
  CountingClock clock;
  Rng rng(clock);
  QuietHost host;
  host.state = &state;
  Seats seats;
  seats.push_back(MakeComputerSeat());
  seats.push_back(std::make_unique<LentForTest>(seat));
  TableHost table(host, state, {nullptr, &seat});
  uint8_t mark = NewGameMark;
  out.reachedEnd = RunTurns(state, rng, table, seats, mark, 0);
  out.left = seat.Left();
  out.ended = host.ended;
  out.turns = host.turns;
  out.counts = seat.Counts();
  return out;
}

std::vector<std::string> Scripted(const std::string& mode, const std::string& arg = "", const std::string& record = "") {
  std::vector<std::string> argv = {TORVIK_PYTHON, Script, mode};
  if (!arg.empty() || !record.empty()) argv.push_back(arg);
  if (!record.empty()) argv.push_back(record);
  return argv;
}

void ExpectSaneEnd(const Played& p) {
  EXPECT_TRUE(p.ended);
  EXPECT_EQ(p.turns, 2 * TurnsPerPlayer);
  for (const TPlayer& player : p.state.Players) {
    EXPECT_GE(player.Money, 0);
    for (int f = 1; f <= FirmCount; ++f) {
      EXPECT_GE(player.Shares[static_cast<std::size_t>(f)], 0);
      EXPECT_LE(player.Shares[static_cast<std::size_t>(f)], ShareCap);
    }
  }
}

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

// ---- Programs kept in their place: the host's thread, their time, their processes, their files --

// The scripted programs whose command line holds `token` (a zombie's is empty, so it is not
// counted; nor is a host or keeper that carries the token among its own words).
std::vector<pid_t> ProcessesMarked(const std::string& token) {
  std::vector<pid_t> found;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream in(entry.path() / "cmdline");
    const std::string cmdline{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::string program = std::filesystem::path(cmdline.substr(0, cmdline.find('\0'))).filename().string();
    if (program.rfind("python", 0) == 0 && cmdline.find(token) != std::string::npos) {
      found.push_back(static_cast<pid_t>(std::stoi(name)));
    }
  }
  return found;
}

// Whether none of them is left within `limit` (the keeper takes them down as it ends).
bool NoneLeft(const std::string& token, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!ProcessesMarked(token).empty()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

std::string Token(const std::string& what) { return "torvik-test-" + what + "-" + std::to_string(::getpid()); }

TEST(EngineSeat, AProgramSlowOverAWholeTurnIsReplacedAtTheTurnsLimit) {
  // Each answer comes well within the decision's time; three of them pass the turn's.
  const auto started = std::chrono::steady_clock::now();
  const Played p = PlayAgainst(Scripted("slow", "0.4"), 2000, StartMoney, [](EngineConfig& config) { config.turnTimeoutMs = 1000; });
  ExpectSaneEnd(p);
  EXPECT_EQ(p.counts.faults, 1u);
  ASSERT_EQ(p.faults.size(), 1u);
  EXPECT_NE(p.faults[0].find("its turn took more than 1000 ms"), std::string::npos) << p.faults[0];
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
}

TEST(EngineSeat, TheHostGoesOnWhileAProgramDecidesAndCanStopWaiting) {
  // The host's own wait, as a window's event loop would run it: ticks of 5 ms until the answer.
  struct Case {
    bool giveUp;
  };
  for (const Case c : {Case{false}, Case{true}}) {
    SCOPED_TRACE(c.giveUp ? "gives up" : "waits");
    const std::string token = Token(c.giveUp ? "left" : "waited");
    int waits = 0;
    const auto started = std::chrono::steady_clock::now();
    const Played p = PlayAgainst({TORVIK_PYTHON, Script, "slow", "0.05", token}, 2000, StartMoney, [&](EngineConfig& config) {
      config.wait = [&](std::future<void>& answered) {
        ++waits;
        if (c.giveUp && waits == 2) return false;  // the game is left at the first question
        while (answered.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) {
        }
        return true;
      };
    });
    EXPECT_TRUE(p.faults.empty()) << p.faults[0];
    if (c.giveUp) {
      // Left at once, with nothing played for the program and the program closed.
      EXPECT_FALSE(p.reachedEnd);
      EXPECT_TRUE(p.left);
      EXPECT_EQ(p.state.State, TurnState::endg);
      EXPECT_EQ(p.counts.decisions, 0u);
      EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
      EXPECT_TRUE(NoneLeft(token, std::chrono::milliseconds(0)));
    } else {
      ExpectSaneEnd(p);
      EXPECT_FALSE(p.left);
      // The greeting, every question of 25 turns and the end went through the host's wait.
      EXPECT_EQ(p.counts.decisions, 3u * TurnsPerPlayer);
      EXPECT_GE(waits, static_cast<int>(p.counts.decisions) + 2);
    }
  }
}

TEST(EngineSeat, NothingAProgramStartedOutlivesItsSeat) {
  // The program ignores SIGTERM, SIGHUP and the end of its input, and its child has left the
  // process group and the session.
  const std::string token = Token("stubborn");
  {
    const Played p = PlayAgainst(Scripted("stubborn", token), 2000);
    ExpectSaneEnd(p);
    EXPECT_EQ(p.counts.faults, 0u) << p.faults[0];
  }
  EXPECT_TRUE(NoneLeft(token, std::chrono::milliseconds(0))) << ProcessesMarked(token).size() << " left";
  for (pid_t pid : ProcessesMarked(token)) ::kill(pid, SIGKILL);
}

TEST(EngineSeat, NothingAProgramStartedOutlivesAGameThatIsKilled) {
  for (const int sig : {SIGTERM, SIGKILL}) {
    SCOPED_TRACE(sig);
    const std::string token = Token("killed-" + std::to_string(sig));
    const std::string engine = std::string("X=") + TORVIK_PYTHON + " " + Script + " stubborn " + token;
    std::vector<std::string> words = {TORVIK_SELFPLAY, "--games", "100000", "--seats", "CX", "--seed", "5", "--engine", engine};
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t game = -1;
    ASSERT_EQ(::posix_spawn(&game, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // The program and its escaped child are both up before the game is killed.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (ProcessesMarked(token).size() < 2 && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(ProcessesMarked(token).size(), 2u);
    ::kill(game, sig);
    int status = 0;
    ASSERT_EQ(::waitpid(game, &status, 0), game);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_TRUE(NoneLeft(token, std::chrono::seconds(3))) << ProcessesMarked(token).size() << " left";
    // Left behind, they are not this test's to leave running.
    for (pid_t pid : ProcessesMarked(token)) ::kill(pid, SIGKILL);
  }
}

TEST(EngineSeat, AProgramsStandardErrorIsCappedAndDrained) {
  // 1 MB written before the greeting: the program must not block on it, and the game's own
  // standard error gets its first 64 KB and one note.
  const std::filesystem::path caught = std::filesystem::temp_directory_path() / ("torvik-stderr-" + std::to_string(::getpid()));
  std::fflush(stderr);
  const int saved = ::dup(2);
  const int file = ::open(caught.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(file, 0);
  ::dup2(file, 2);
  ::close(file);
  const Played p = PlayAgainst(Scripted("noisy", "1048576"), 2000);
  std::fflush(stderr);
  ::dup2(saved, 2);
  ::close(saved);
  std::ifstream in(caught);
  const std::string seen{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::filesystem::remove(caught);
  ExpectSaneEnd(p);
  EXPECT_EQ(p.counts.faults, 0u) << p.faults[0];
  EXPECT_LT(seen.size(), 64u * 1024 + 1024) << seen.size() << " bytes passed";
  EXPECT_GE(seen.size(), 64u * 1024);
  EXPECT_NE(seen.find("program X: its standard error passed 65536 bytes; the rest is dropped"), std::string::npos);
}

TEST(EngineSeat, AProgramCannotReadOrWriteTheGamesFolder) {
  if (!ChildProcess::SandboxAvailable()) GTEST_SKIP() << "this kernel has no Landlock: programs run without a sandbox";
  const std::filesystem::path game = std::filesystem::temp_directory_path() / ("torvik-game-" + std::to_string(::getpid()));
  std::filesystem::create_directories(game);
  const std::filesystem::path room = game / "Network.tvn";
  const std::filesystem::path save = game / "Save1.tvs";
  std::ofstream(room) << "code SECRETCODE\n";
  struct Case {
    bool sandbox;
  };
  for (const Case c : {Case{true}, Case{false}}) {
    SCOPED_TRACE(c.sandbox ? "sandboxed" : "without the sandbox");
    std::filesystem::remove(save);
    const Played p = PlayAgainst(Scripted("snoop", room.string(), save.string()), 2000, StartMoney, [&](EngineConfig& config) {
      config.gameFolder = game.string();
      config.sandbox = c.sandbox;
    });
    ExpectSaneEnd(p);
    if (c.sandbox) {
      EXPECT_EQ(p.counts.faults, 0u) << p.faults[0];
      EXPECT_FALSE(std::filesystem::exists(save));
    } else {
      // The same program does reach the folder when nothing keeps it out: the probe works.
      ASSERT_EQ(p.faults.size(), 1u);
      EXPECT_NE(p.faults[0].find("SECRETCODE"), std::string::npos) << p.faults[0];
      EXPECT_TRUE(std::filesystem::exists(save));
    }
  }
  std::filesystem::remove_all(game);
}

TEST(EngineSeat, AProgramGivenByARelativePathRunsInItsOwnFolder) {
  // The program works in a fresh folder of its own: its script named from here is still found.
  const std::string relative = std::filesystem::relative(Script).string();
  ASSERT_NE(relative.find('/'), std::string::npos);
  const Played p = PlayAgainst({TORVIK_PYTHON, relative, "script"}, 2000);
  ExpectSaneEnd(p);
  EXPECT_EQ(p.counts.faults, 0u) << p.faults[0];
  EXPECT_EQ(p.counts.decisions, 3u * TurnsPerPlayer);
}

TEST(EngineSeat, AProgramTheGameClosesIsNotReportedAsACrash) {
  // A program that stops answering and ignores its end of input is closed by the game.
  const Played p = PlayAgainst(Scripted("closed"), 300);
  ASSERT_EQ(p.faults.size(), 1u);
  EXPECT_NE(p.faults[0].find("it does not read its input (closed by the game)"), std::string::npos) << p.faults[0];
  EXPECT_EQ(p.faults[0].find("signal"), std::string::npos) << p.faults[0];
}

// ---- Ratings ----------------------------------------------------------------------------------------

TEST(Ratings, BradleyTerryFindsTheStrengthThatMadeTheResults) {
  // Kind 0 beats kind 1 three times in four; kind 2 loses to both.
  std::vector<GameResult> games;
  std::mt19937_64 draw(5);
  std::uniform_real_distribution<double> u(0, 1);
  const double elo[3] = {100, 100 - 400 * std::log10(3.0), -300};
  for (int i = 0; i < 3000; ++i) {
    const int a = i % 3, b = (i + 1 + (i / 3) % 2) % 3;
    if (a == b) continue;
    const double pa = 1 / (1 + std::pow(10, (elo[b] - elo[a]) / 400));
    const bool aWins = u(draw) < pa;
    games.push_back({{a, b}, {aWins ? 2 : 1, aWins ? 1 : 2}});
  }
  const std::vector<Rating> r = RateKinds(games, 3, 100, 1);
  ASSERT_EQ(r.size(), 3u);
  EXPECT_NEAR(r[0].elo - r[1].elo, elo[0] - elo[1], 40);
  EXPECT_NEAR(r[0].elo - r[2].elo, elo[0] - elo[2], 60);
  EXPECT_NEAR(r[0].elo + r[1].elo + r[2].elo, 0, 1e-6);
  for (const Rating& k : r) {
    EXPECT_LT(k.low, k.elo);
    EXPECT_GT(k.high, k.elo);
    EXPECT_LT(k.high - k.low, 120);
  }
}

TEST(Ratings, SequentialTestStopsOnClearResultsAndWaitsOnEvenOnes) {
  EXPECT_EQ(Sprt(std::vector<double>(200, 1.0), 50).outcome, SprtVerdict::Outcome::Stronger);
  EXPECT_EQ(Sprt(std::vector<double>(200, 0.0), 50).outcome, SprtVerdict::Outcome::NotStronger);
  const SprtVerdict even = Sprt(std::vector<double>(20, 0.5), 50);
  EXPECT_EQ(even.outcome, SprtVerdict::Outcome::Undecided);
  EXPECT_EQ(even.at, 20u);
  const SprtVerdict quick = Sprt(std::vector<double>(200, 1.0), 50);
  EXPECT_LT(quick.at, 40u);  // a run of wins decides early
  // Two games of a kind with itself give no meeting; a 4-seat game gives one per ordered pair of kinds.
  const std::vector<GameResult> games = {{{0, 1, 0, 2}, {5, 3, 7, 7}}};
  EXPECT_EQ(Meetings(games, 0, 1), (std::vector<double>{1.0, 1.0}));
  EXPECT_EQ(Meetings(games, 2, 0), (std::vector<double>{1.0, 0.5}));
}

}  // namespace
}  // namespace torvik::engines
