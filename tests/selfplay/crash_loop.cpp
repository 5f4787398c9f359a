// Kills a saving self-play run with SIGKILL at random moments, many times in one folder. After
// every kill each file of the game is whole and reads back; after the next run's saves no
// temporary file of ours is left. Usage: crash_loop SELFPLAY DIR ROUNDS
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "storage/file_io.h"
#include "storage/io_error.h"
#include "storage/records_table.h"
#include "storage/saves.h"

namespace fs = std::filesystem;
using namespace torvik;

namespace {

int failures = 0;

void Fail(const std::string& what) {
  ++failures;
  std::fprintf(stderr, "crash_loop: %s\n", what.c_str());
}

std::vector<uint8_t> Bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

pid_t Start(const std::string& selfplay, const fs::path& dir, uint64_t games, int players, int seed) {
  const pid_t child = ::fork();
  if (child == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    const std::string g = std::to_string(games), p = std::to_string(players), s = std::to_string(seed);
    ::execl(selfplay.c_str(), selfplay.c_str(), "--games", g.c_str(), "--players", p.c_str(), "--seed", s.c_str(),
            "--dir", dir.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return child;
}

// Every file is one the game could have written, whole; returns how many temporaries lie about.
int CheckFolder(const fs::path& dir, const std::string& when) {
  int temporaries = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (fileio::IsTemporaryName(name)) {
      ++temporaries;
      continue;
    }
    const auto bytes = Bytes(entry.path());
    if (name == "Saves.tvk") {
      if (bytes.size() != 1 || bytes[0] < 1 || bytes[0] > 8) Fail(when + ": Saves.tvk is not one byte 1..8");
    } else if (name == "Records.tvk") {
      if (bytes.size() != RecordsSize) {
        Fail(when + ": Records.tvk has " + std::to_string(bytes.size()) + " bytes");
        continue;
      }
      std::array<uint8_t, RecordsSize> table{};
      std::copy(bytes.begin(), bytes.end(), table.begin());
      const TRecords records = DecodeRecords(table);
      for (int k = 2; k <= 8; ++k) {
        if (records.Scores[k] > records.Scores[k - 1]) Fail(when + ": Records.tvk scores rise");
      }
    } else if (name.size() == 9 && name.rfind("Save", 0) == 0 && name.substr(5) == ".tvk") {
      const int slot = name[4] - '0';
      GameState state;
      TSaveGame record;
      try {
        if (bytes.size() != SaveGameSize || LoadSlot(dir, slot, record, state) != LoadResult::Loaded) {
          Fail(when + ": " + name + " does not load (" + std::to_string(bytes.size()) + " bytes)");
        }
      } catch (const IoError& e) {
        Fail(when + ": " + name + ": " + e.what());
      }
    } else {
      Fail(when + ": a file of no one's: " + name);
    }
  }
  return temporaries;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: crash_loop SELFPLAY DIR ROUNDS\n");
    return 2;
  }
  const std::string selfplay = argv[1];
  const fs::path dir = argv[2];
  const int rounds = std::atoi(argv[3]);
  fs::remove_all(dir);
  fs::create_directories(dir);

  // A fixed seed: the moments differ from kill to kill but a failing run can be repeated.
  std::mt19937 gen(20261215);
  int killedWithTemporary = 0;
  int exitedEarly = 0;
  for (int round = 0; round < rounds; ++round) {
    const int players = 2 + static_cast<int>(gen() % 7);
    const pid_t child = Start(selfplay, dir, 100000000, players, round);
    std::this_thread::sleep_for(std::chrono::microseconds(2000 + gen() % 150000));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFSIGNALED(status)) ++exitedEarly;
    if (CheckFolder(dir, "after kill " + std::to_string(round + 1)) > 0) ++killedWithTemporary;
  }
  if (exitedEarly > 0) Fail(std::to_string(exitedEarly) + " runs ended before they were killed");

  // One whole run: its saves sweep whatever the killed runs left.
  const pid_t last = Start(selfplay, dir, 2, 3, 4242);
  int status = 0;
  ::waitpid(last, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) Fail("the last run failed");
  const int left = CheckFolder(dir, "after the last run");
  if (left > 0) Fail(std::to_string(left) + " temporaries left after the last run's saves");
  for (const char* name : {"Saves.tvk", "Records.tvk"}) {
    if (!fs::exists(dir / name)) Fail(std::string(name) + " was never written");
  }

  std::printf("crash_loop: %d kills, %d left a temporary behind, %d failures\n", rounds, killedWithTemporary,
              failures);
  return failures == 0 ? 0 : 1;
}
