// What the game remembers between runs: the music, the pace and boxes of computer turns, full
// screen, the language, the contrast look and the last players. Kept with QSettings in the user's
// config folder ($XDG_CONFIG_HOME/torvik/torvik.ini); every default is the game's classic behaviour.
#pragma once

#include <QList>
#include <QString>

namespace torvik {

struct RememberedPlayer {
  enum class Kind { Person, Computer, StrongComputer, Program };
  QString name;  // UTF-8, at most SettingsNameLength characters
  Kind kind = Kind::Person;

  bool operator==(const RememberedPlayer&) const = default;
};

// The most characters a remembered name keeps: a player's name holds ten.
inline constexpr int SettingsNameLength = 10;
// The lowest port a hosted game may take (below it the system's own services listen).
inline constexpr int MinNetPort = 1024;
// The longest host:port kept.
inline constexpr int MaxAddressLength = 255;
// The most players remembered: the most a game has.
inline constexpr int SettingsMaxPlayers = 8;

struct Settings {
  bool music = true;              // the music plays; the player's mute or unmute is kept
  bool boxAfterComputer = true;   // "Переход хода!" after a computer's turn (a person's always has it)
  bool quickComputer = false;     // computer turns at a quick pace instead of the classic one
  bool fullScreen = false;
  QString language;               // "ru" or "en"; empty: the system's language (Russian unless English)
  bool contrast = false;          // texts drawn at 4.5:1 or better instead of the classic colours
  // The coach, in the exchange panel (our own, so not the classic board's): each player's chance
  // of winning and the review after the game; and the hint of "Компьютер+" on request (H).
  bool coachChances = true;
  bool coachHints = true;
  int lastCount = 2;              // the player count last chosen in the setup, 2..8
  int netPort = 47319;            // the port a hosted network game listens on, 1024..65535
  QString netAddress;             // the host:port last joined (the join code is never kept)
  QList<RememberedPlayer> lastPlayers;  // at most SettingsMaxPlayers, in seat order

  bool operator==(const Settings&) const = default;
};

// Reads the settings; anything missing, of the wrong type or out of range keeps its default, so
// a damaged or hand-edited file never stops the game.
Settings LoadSettings();

// Writes the settings (names cut to SettingsNameLength, players to SettingsMaxPlayers). A config
// folder that cannot be written loses them quietly: the game plays on with what it has.
void SaveSettings(const Settings& settings);

// A name as it is remembered: control characters dropped, cut to SettingsNameLength characters
// (a character outside the basic plane counts as one and is never split).
QString RememberedName(const QString& name);

}  // namespace torvik
