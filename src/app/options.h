// The command line: a player starting the game from a terminal needs none; the menu entry asks
// for the player's own data folder; --help and --version answer without opening a window.
#pragma once

#include <string>
#include <vector>

namespace torvik {

struct Options {
  enum class Action { Play, Help, Version, Error };
  Action action = Action::Play;
  bool userData = false;  // keep saves and records in $XDG_DATA_HOME/torvik
  std::string error;      // one line, for Action::Error
  // Network play: the port a game hosted in this run listens on (0: the settings'), and a game
  // to join at once (host:port, its code and the player's number from 1) instead of the menu.
  int port = 0;
  std::string join, code;
  int seat = 0;
  // What the toolkit reads itself (-platform wayland, -style fusion, ...), passed on unchanged.
  std::vector<std::string> toolkit;
};

Options ParseOptions(const std::vector<std::string>& arguments);

std::string HelpText(const std::string& program);
std::string VersionText();

// The player's data folder: $XDG_DATA_HOME/torvik, or ~/.local/share/torvik when XDG_DATA_HOME
// is unset, empty or relative (as the XDG base directory rules say); empty without a home.
std::string UserDataFolder(const char* xdgDataHome, const char* home);

}  // namespace torvik
