// Programs kept in their place: the host's thread goes on while they decide, their time is
// bounded, nothing they start outlives their seat, and the game's folder is not theirs.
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

extern char** environ;

namespace torvik::engines {
namespace {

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

}  // namespace
}  // namespace torvik::engines
