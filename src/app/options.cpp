/*
 * Turns the command line into one Options value and supplies the texts and the folder path that
 * main needs before a window exists. ParseOptions walks the words from left to right, taking the
 * next word where an option needs a value, and checks at the end that the network options came
 * together. A refusal comes back as a value with Action::Error rather than as an exception.
 * Nothing here prints, reads the environment or touches the disk; the caller does that with the
 * results.
 */
#include "app/options.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace torvik {
namespace {

// The toolkit's own options that a player may reasonably give; those in the first list take a
// value as the next word (or after "=").
constexpr std::array<std::string_view, 10> kToolkitWithValue = {
    "-platform", "-platformpluginpath", "-platformtheme", "-plugin", "-style",
    "-stylesheet", "-display", "-qwindowgeometry", "-qwindowtitle", "-session"};
constexpr std::array<std::string_view, 3> kToolkitFlags = {"-reverse", "-nograb", "-sync"};

bool Contains(const auto& list, std::string_view word) {
  return std::find(list.begin(), list.end(), word) != list.end();
}

// A whole decimal number within [low, high].
bool ReadNumber(std::string_view text, int low, int high, int& value) {
  // The length limit comes before std::stoi, which throws on overflow: six digits give at most
  // 999999. Signs and spaces are refused, leading zeros pass, so "008" reads as 8.
  if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string_view::npos) return false;
  value = std::stoi(std::string(text));
  // An out-of-range number has already been written to `value` here, so a caller must drop it on
  // false, as ParseOptions does by returning a fresh Options.
  return value >= low && value <= high;
}

// The toolkit takes its options with one dash or two: "--platform" is "-platform".
std::string_view ToolkitName(std::string_view word) {
  // A bare "--" keeps both dashes, and so matches no toolkit option.
  if (word.size() > 2 && word.substr(0, 2) == "--") word.remove_prefix(1);
  return word;
}

}  // namespace

Options ParseOptions(const std::vector<std::string>& arguments) {
  Options options;
  // A refused line carries nothing but its error.
  const auto fail = [](std::string text) {
    Options refused;
    refused.action = Options::Action::Error;
    refused.error = std::move(text);
    return refused;
  };
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    if (a == "--help" || a == "-h") {
      // The first of --help and --version wins, but the loop goes on, so a bad word after either
      // still ends in an error.
      if (options.action == Options::Action::Play) options.action = Options::Action::Help;
    } else if (a == "--version") {
      if (options.action == Options::Action::Play) options.action = Options::Action::Version;
    } else if (a == "--user-data") {
      options.userData = true;
    } else if (a == "--port" || a == "--join" || a == "--code" || a == "--seat") {
      if (i + 1 >= arguments.size()) return fail("option '" + a + "' needs a value");
      // The next word is the value whatever it looks like: "--code --help" sets the code to
      // "--help".
      const std::string& value = arguments[++i];
      if (a == "--port" && !ReadNumber(value, 1024, 65535, options.port)) return fail("--port takes 1024 to 65535");
      if (a == "--seat" && !ReadNumber(value, 1, 8, options.seat)) return fail("--seat takes the player's number, 1 to 8");
      if (a == "--join") options.join = value.substr(0, 300);
      if (a == "--code") options.code = value.substr(0, 40);
    } else if (Contains(kToolkitFlags, ToolkitName(a))) {
      // The word is kept as typed; the single-dash form serves just for the comparison.
      options.toolkit.push_back(a);
    } else if (const size_t eq = a.find('='); Contains(kToolkitWithValue, ToolkitName(a.substr(0, eq)))) {
      // "-style=fusion" carries its value and is stored as one word; "-style fusion" is stored as
      // two.
      if (eq == std::string::npos && i + 1 >= arguments.size()) return fail("option '" + a + "' needs a value");
      options.toolkit.push_back(a);
      if (eq == std::string::npos) options.toolkit.push_back(arguments[++i]);
    } else if (!a.empty() && a[0] == '-') {
      return fail("unknown option '" + a + "'");
    } else {
      return fail("unexpected argument '" + a + "'");
    }
  }
  // Any one of the three demands the other two. Seat 0 can stand for "not given" because --seat
  // accepts nothing below 1; an empty --join or --code value counts as not given too.
  if (options.action == Options::Action::Play && (!options.join.empty() || !options.code.empty() || options.seat != 0) &&
      (options.join.empty() || options.code.empty() || options.seat == 0)) {
    return fail("--join HOST:PORT needs --code CODE and --seat N, and they need it");
  }
  return options;
}

std::string HelpText(const std::string& program) {
  // The ranges for --port and --seat are written out again here and must change together with
  // those in ParseOptions.
  return "Usage: " + program + " [OPTION]...\n"
         "Торвик, a hot-seat stock-exchange board game for 2 to 8 players.\n"
         "\n"
         "Started from a terminal, the game keeps its saves (Save1.tvk..Save8.tvk, Saves.tvk)\n"
         "and its records table (Records.tvk) in the working directory.\n"
         "\n"
         "  --user-data  keep them in the player's data folder instead,\n"
         "               $XDG_DATA_HOME/torvik (~/.local/share/torvik), created when missing;\n"
         "               the applications menu starts the game this way\n"
         "  --port N     host network games on port N (1024..65535) in this run\n"
         "               instead of the port in the settings\n"
         "  --join HOST:PORT --code CODE --seat N\n"
         "               join the network game hosted at HOST:PORT with its join\n"
         "               code, as player N (1..8), instead of showing the menu\n"
         "  -h, --help   show this help and exit\n"
         "  --version    show the version and exit\n"
         "\n"
         "The Qt toolkit's options -platform, -style, -display and the like are passed on.\n";
}

std::string VersionText() {
  // TORVIK_VERSION has to be a string literal, since it is joined to its neighbours at compile
  // time.
  return "torvik " TORVIK_VERSION "\n"
         "Licence GPL-3.0-or-later: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
         "This is free software: you are free to change and redistribute it.\n"
         "There is NO WARRANTY, to the extent permitted by law.\n";
}

std::string UserDataFolder(const char* xdgDataHome, const char* home) {
  // A relative XDG_DATA_HOME falls through to the home folder; "/data" gives "/data/torvik".
  if (xdgDataHome != nullptr && xdgDataHome[0] == '/') return std::string(xdgDataHome) + "/torvik";
  if (home == nullptr || home[0] == '\0') return {};
  return std::string(home) + "/.local/share/torvik";
}

}  // namespace torvik
