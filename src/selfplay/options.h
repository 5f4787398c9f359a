// The self-play driver's command line: what it takes, its usage text, and the checks that refuse
// a run before it starts.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engines/engine_seat.h"

namespace torvik::selfplay {

struct Options {
  uint64_t games = 0;
  int players = 0;
  // One letter a seat: C the classic computer, E the reference player, S "Компьютер+", M the
  // Monte-Carlo player, P the previous "Компьютер+".
  std::string seats;
  uint64_t seed = 0;
  std::optional<std::filesystem::path> dir;
  bool trace = false;
  bool log = false;
  // Programs by their seat letter.
  std::map<char, engines::EngineConfig> engines;
  // --engine-serve: the kind to serve over standard input and output.
  char serve = 0;
  // --tournament: the entrants' letters in the order given.
  std::string entrants;
  // --sizes: the tournament's table sizes.
  std::vector<int> sizes{2, 4};
  int jobs = 1;
  // Network play: --host [ADDRESS:]PORT hosts the R seats; --join HOST:PORT plays one seat.
  std::string host;
  std::string join;
  std::string code;
  int seat = -1;
  char as = 'S';
  std::string token;
  bool echo = false;
  int awaySeconds = 300;     // how long a network seat's question waits for its player
  int patienceSeconds = 60;  // how long a client keeps coming back to a lost host
};

// The options of a run, or nothing after the usage went to stderr.
std::optional<Options> ParseArguments(int argc, char** argv);

}  // namespace torvik::selfplay
