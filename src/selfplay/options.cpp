// The self-play driver's command line, checked word by word; every refusal prints the usage.
#include "selfplay/options.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string_view>
#include <utility>
#include <vector>

#include "model/constants.h"
#include "net/gate.h"

namespace torvik::selfplay {
namespace {

// Turns the command line into one Options value, or prints the reason with the usage to stderr and
// gives back nothing, on which main exits with 2. ParseArguments walks the words from left to
// right, sets the bare switches itself and passes each option that takes a value to ParseOption,
// which checks that value alone and stores it. Given remembers what was said along the way.
// CheckTogether judges combinations only after the last word, so a letter may be used before the
// --engine that defines it. It also settles whether the run joins a game, plays a tournament or
// fills one table.
void Usage(const char* why) {
  std::fprintf(stderr,
               "selfplay: %s\n"
               "usage: selfplay --games N (--players K | --seats SEATS) --seed S [--dir D] [--trace] [--log]\n"
               "                [--engine X=PROGRAM]... [--engine-timeout X=MS]...\n"
               "       selfplay --tournament C,S,E,M,X=PROGRAM --games N [--seed S] [--jobs 2] [--sizes 2,4,8]\n"
               "                [--engine-timeout X=MS]\n"
               "       selfplay --engine-serve C|E|S\n"
               "       selfplay --host [ADDRESS:]PORT --seats SEATS --games N --seed S [--away SECONDS] [--dir D]\n"
               "       selfplay --join HOST:PORT --code CODE --seat K [--as C|E|S|W] [--token T] [--patience SECONDS] [--echo]\n"
               "  N  games to play (1 or more; in a tournament, at each table size)\n"
               "  K  classic computer players per game (2 to 8)\n"
               "  SEATS  one letter a seat, 2 to 8: C classic computer, E reference player, S \"Компьютер+\",\n"
               "         M Monte-Carlo player, P the previous \"Компьютер+\", or a letter given a program\n"
               "         with --engine\n"
               "  --sizes  the tournament's table sizes, 2 to 8 players each (2,4 unless given)\n"
               "  PROGRAM  a program and its arguments, split into words without a shell\n"
               "  MS  a program's time for each decision in milliseconds (2000 unless given)\n"
               "  S  seed of the simulated clock (0 to 18446744073709551615)\n"
               "  D  folder whose records table and save slots get every game's end\n"
               "  --trace  one JSON line per turn and per game end before the summary\n"
               "  --log    every move in words, as the game's move log shows it (game number first)\n"
               "  --host   host the seats marked R for players on other computers; prints \"code: CODE\"\n"
               "           and \"port: PORT\" first; PORT 0 takes a free one; D keeps the autosave to resume\n"
               "  --away   seconds a network seat is waited for before the classic computer takes it (300)\n"
               "  --join   play seat K (from 0) of a hosted game as C, E or S (S unless given); W plays it\n"
               "           as the game's window does, keys pressed for S's decisions, and checks each end\n",
               why);
}

// Takes the text only if the number uses all of it: "12" passes, while "12x" stops at the x, and "
// 12", "+12", an empty text and a number too large for T fail too. On a refusal value may already
// have changed ("12x" leaves 12 in it), so callers must go by the result.
template <typename T>
bool ParseNumber(std::string_view text, T& value) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end && !text.empty();
}

// X=PROGRAM: a letter other than C, E, M, P and S, and a command split without a shell.
bool ParseEngine(std::string_view value, Options& o) {
  std::vector<std::string> argv;
  // The length test comes first because the tests after it read value[0] and value[1]. R is
  // refused as well, since it marks a network seat. The command is split last, once the letter is
  // known to be free for a program.
  if (value.size() < 3 || value[1] != '=' || value[0] < 'A' || value[0] > 'Z' || value[0] == 'C' || value[0] == 'E' || value[0] == 'M' || value[0] == 'P' ||
      value[0] == 'S' || value[0] == 'R' || !engines::SplitCommand(value.substr(2), argv)) {
    Usage("--engine takes X=PROGRAM, X a capital letter other than C, E, M, P, R and S");
    return false;
  }
  // The entry is made only after every check has passed, so a refused value leaves no half-filled
  // program behind. Naming the same letter again replaces its command and label. A program at
  // /opt/bots/play under the letter A is labelled "A (play)".
  engines::EngineConfig& config = o.engines[value[0]];
  config.argv = std::move(argv);
  config.label = std::string(1, value[0]) + " (" + std::filesystem::path(config.argv[0]).filename().string() + ")";
  return true;
}

// --tournament C,S,X=PROGRAM: the entrants' letters, each once, two or more.
bool ParseTournament(std::string_view value, Options& o) {
  std::string_view rest = value;
  // The second condition lets an empty value in once, so that it is refused as a bad entry instead
  // of passing as an empty list.
  while (!rest.empty() || o.entrants.empty()) {
    const std::size_t comma = rest.find(',');
    // With no comma left, find gives npos and substr takes all that remains, which is the last
    // entry. As the split is made at commas before a command is looked at, a tournament program's
    // command cannot contain one.
    const std::string_view entry = rest.substr(0, comma);
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    if (entry == "C" || entry == "E" || entry == "S" || entry == "M" || entry == "P") {
      // taken as it is
    } else if (entry.size() < 3 || entry[1] != '=' || !ParseEngine(entry, o)) {
      Usage("--tournament takes C, E, S, M, P or X=PROGRAM, separated by commas");
      return false;
    }
    // Entrants are known by their letter alone from here on, so C,C is refused, and so are two
    // programs under one letter.
    if (o.entrants.find(entry[0]) != std::string::npos) {
      Usage("--tournament names each letter once");
      return false;
    }
    o.entrants += entry[0];
    if (comma == std::string_view::npos) break;
  }
  if (o.entrants.size() < 2) {
    Usage("--tournament needs two entrants or more");
    return false;
  }
  return true;
}

// --sizes 2,4,8: the tournament's table sizes, each once, 2 to 8 players.
bool ParseSizes(std::string_view value, Options& o) {
  // Drops the sizes held so far, so the list given replaces them instead of adding to them.
  o.sizes.clear();
  std::string_view rest = value;
  while (true) {
    const std::size_t comma = rest.find(',');
    int size = 0;
    // An empty piece fails as a number, so "2,,4" and "2," are refused, as is the repeat in
    // "2,4,2".
    if (!ParseNumber(rest.substr(0, comma), size) || size < MinPlayers || size > MaxPlayers ||
        std::find(o.sizes.begin(), o.sizes.end(), size) != o.sizes.end()) {
      Usage("--sizes takes table sizes of 2 to 8 players, each once, separated by commas");
      return false;
    }
    o.sizes.push_back(size);
    if (comma == std::string_view::npos) break;
    rest = rest.substr(comma + 1);
  }
  return true;
}

// What the words so far have given, for the checks once all are read.
struct Given {
  // Kept apart from Options because a value there does not tell whether the user gave it. Both
  // --players and --seats set players.
  bool games = false, players = false, seed = false, sizes = false;
  // Held by letter until all words are read, because --engine-timeout may come before the --engine
  // it belongs to.
  std::map<char, int> timeouts;
};

// One option with its value; false after the usage went out.
bool ParseOption(std::string_view arg, std::string_view value, Options& o, Given& given) {
  if (arg == "--games") {
    given.games = ParseNumber(value, o.games) && o.games >= 1;
    if (!given.games) {
      Usage("--games takes a whole number of 1 or more");
      return false;
    }
  } else if (arg == "--players") {
    given.players = ParseNumber(value, o.players) && o.players >= MinPlayers && o.players <= MaxPlayers;
    if (!given.players) {
      Usage("--players takes 2 to 8");
      return false;
    }
  } else if (arg == "--seats") {
    // Any capital letter passes here. Whether it stands for a player of ours or for a program can
    // be told only in CheckTogether, when every --engine has been read.
    given.players = value.size() >= MinPlayers && value.size() <= MaxPlayers &&
                    value.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") == std::string_view::npos;
    if (!given.players) {
      Usage("--seats takes 2 to 8 letters C, E, S, M, P or a program's letter");
      return false;
    }
    o.seats = std::string(value);
  } else if (arg == "--engine") {
    if (!ParseEngine(value, o)) return false;
  } else if (arg == "--engine-timeout") {
    int ms = 0;
    if (value.size() < 3 || value[1] != '=' || !ParseNumber(value.substr(2), ms) || ms < 1 || ms > 600000) {
      Usage("--engine-timeout takes X=MS, MS from 1 to 600000");
      return false;
    }
    given.timeouts[value[0]] = ms;
  } else if (arg == "--engine-serve") {
    if (value != "C" && value != "E" && value != "S") {
      Usage("--engine-serve takes C, E or S");
      return false;
    }
    o.serve = value[0];
  } else if (arg == "--tournament") {
    if (!ParseTournament(value, o)) return false;
  } else if (arg == "--sizes") {
    given.sizes = ParseSizes(value, o);
    if (!given.sizes) return false;
  } else if (arg == "--jobs") {
    if (!ParseNumber(value, o.jobs) || o.jobs < 1 || o.jobs > 8) {
      Usage("--jobs takes 1 to 8");
      return false;
    }
  } else if (arg == "--host") {
    // The text is kept whole and the split parts are dropped: this only refuses a bad address
    // early, and HostGames splits it again when it listens. --join is treated the same way.
    o.host = std::string(value);
    std::string address;
    uint16_t port = 0;
    if (!net::SplitHostPort(value, true, true, address, port)) {
      Usage("--host takes [ADDRESS:]PORT, PORT 0 to 65535");
      return false;
    }
  } else if (arg == "--join") {
    o.join = std::string(value);
    std::string address;
    uint16_t port = 0;
    if (!net::SplitHostPort(value, false, false, address, port)) {
      Usage("--join takes HOST:PORT");
      return false;
    }
  } else if (arg == "--code") {
    o.code = std::string(value);
    if (!net::IsCode(o.code)) {
      Usage("--code takes the host's code: 8 capital letters and digits");
      return false;
    }
  } else if (arg == "--token") {
    o.token = std::string(value);
    if (!net::IsToken(o.token)) {
      Usage("--token takes the seat's token: 32 hexadecimal digits");
      return false;
    }
  } else if (arg == "--seat") {
    // Seat 0 is a real seat, so CheckTogether takes a negative number to mean that no seat was
    // given. A typed -1 must therefore be refused here.
    if (!ParseNumber(value, o.seat) || o.seat < 0 || o.seat >= MaxPlayers) {
      Usage("--seat takes 0 to 7");
      return false;
    }
  } else if (arg == "--as") {
    if (value != "C" && value != "E" && value != "S" && value != "W") {
      Usage("--as takes C, E, S or W");
      return false;
    }
    o.as = value[0];
  } else if (arg == "--away" || arg == "--patience") {
    // Network self-play multiplies these seconds by 1000 for its limits in milliseconds. The
    // largest value gives 86400000, which still fits a 32-bit int.
    int seconds = 0;
    if (!ParseNumber(value, seconds) || seconds < 1 || seconds > 86400) {
      Usage((std::string(arg) + " takes 1 to 86400 seconds").c_str());
      return false;
    }
    (arg == "--away" ? o.awaySeconds : o.patienceSeconds) = seconds;
  } else if (arg == "--seed") {
    given.seed = ParseNumber(value, o.seed);
    if (!given.seed) {
      Usage("--seed takes a whole number of 0 or more");
      return false;
    }
  } else {
    // Reached by --dir alone, because ParseArguments lets no other name without a branch above
    // through. A new option needs both a place in that list and a branch here, or its value would
    // be taken for the folder.
    if (value.empty()) {
      Usage("--dir takes a folder");
      return false;
    }
    o.dir = std::filesystem::path(value);
  }
  return true;
}

// The checks of the options together, once every word is read.
std::optional<Options> CheckTogether(Options o, const Given& given) {
  for (const auto& [letter, ms] : given.timeouts) {
    // Must come before the lookup below, which would otherwise create an entry without a command
    // for the unknown letter, and the seat check further down would then accept that letter.
    if (o.engines.count(letter) == 0) {
      Usage("--engine-timeout names a letter that has no program");
      return std::nullopt;
    }
    o.engines[letter].timeoutMs = ms;
  }
  // A joined game is set up by its host, so the options that describe games or tables are refused
  // here, and the return skips the demand for --games and --seed below.
  if (!o.join.empty()) {
    if (o.code.empty() || o.seat < 0 || given.games || given.players || o.dir || o.trace || o.log || !o.host.empty()) {
      Usage("--join takes --code and --seat, and optionally --as, --token, --patience and --echo");
      return std::nullopt;
    }
    return o;
  }
  if (!o.code.empty() || o.seat >= 0 || !o.token.empty() || o.echo) {
    Usage("--code, --seat, --token and --echo belong to --join");
    return std::nullopt;
  }
  // Both sides are true or false, and they differ just when one of the pair is missing. --seats CR
  // without --host compares true with false and is refused; --seats CC without --host compares
  // true with true and passes.
  if (o.host.empty() != (o.seats.find('R') == std::string::npos)) {
    Usage("--host needs seats marked R, and an R seat needs --host");
    return std::nullopt;
  }
  if (given.sizes && o.entrants.empty()) {
    Usage("--sizes belongs to --tournament");
    return std::nullopt;
  }
  // Returns before the table checks, so a tournament needs no seed and its seats stay empty; the
  // table sizes come from sizes.
  if (!o.entrants.empty()) {
    if (!given.games || given.players || o.dir || o.trace || o.log) {
      Usage("--tournament takes --games and optionally --seed, --jobs, --sizes and --engine-timeout");
      return std::nullopt;
    }
    return o;
  }
  if (!given.games || !given.players || !given.seed) {
    Usage("--games, --players (or --seats) and --seed are required");
    return std::nullopt;
  }
  for (char kind : o.seats) {
    if (kind != 'C' && kind != 'E' && kind != 'S' && kind != 'M' && kind != 'P' && kind != 'R' && o.engines.count(kind) == 0) {
      Usage("a seat letter other than C, E, M, P and S needs --engine LETTER=PROGRAM");
      return std::nullopt;
    }
  }
  // From here seats and players agree: --players 3 becomes "CCC", and --seats CES makes players 3.
  // When both options are given, the seats win, whatever their order.
  if (o.seats.empty()) o.seats.assign(static_cast<std::size_t>(o.players), 'C');
  o.players = static_cast<int>(o.seats.size());
  return o;
}

}  // namespace

std::optional<Options> ParseArguments(int argc, char** argv) {
  Options o;
  Given given;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--trace") {
      o.trace = true;
      continue;
    }
    if (arg == "--log") {
      o.log = true;
      continue;
    }
    if (arg == "--echo") {
      o.echo = true;
      continue;
    }
    // Names are checked before the value is looked for, so a misspelt last word is reported as
    // unknown and not as lacking a value.
    if (arg != "--games" && arg != "--players" && arg != "--seats" && arg != "--seed" && arg != "--dir" &&
        arg != "--engine" && arg != "--engine-timeout" && arg != "--engine-serve" && arg != "--tournament" &&
        arg != "--jobs" && arg != "--sizes" && arg != "--host" && arg != "--join" && arg != "--code" && arg != "--token" &&
        arg != "--seat" && arg != "--as" && arg != "--away" && arg != "--patience") {
      Usage(("unknown argument " + std::string(arg)).c_str());
      return std::nullopt;
    }
    if (i + 1 >= argc) {
      Usage((std::string(arg) + " needs a value").c_str());
      return std::nullopt;
    }
    // The next word is taken as the value whatever it looks like: in "--dir --trace" the folder is
    // named --trace and tracing stays off.
    const std::string_view value = argv[++i];
    if (!ParseOption(arg, value, o, given)) return std::nullopt;
    // A served seat takes nothing more: the rest of the words are not read.
    if (arg == "--engine-serve") return o;
  }
  return CheckTogether(std::move(o), given);
}

}  // namespace torvik::selfplay
