// Network play lives in a module of its own (torvik-network.so: the room, the room window with
// its QR codes, the joined table, and Qt's network libraries under them), which the game opens
// only when a game is hosted, joined or taken up as a hosted one: every other start of the game
// does without those libraries. These classes are all the window and the module know of each
// other.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "dialogs/dialogs.h"
#include "net/room_file.h"
#include "netplay/table_screen.h"
#include "session/game_session.h"

class QRect;
class QWidget;

namespace torvik {
namespace engines {
class TableSeat;
}  // namespace engines

class RoomWindow;

// Raised whenever a class here changes, or anything the module reads of the game's own
// (the session, the seats, the engines' tables): a module built against another is not opened.
inline constexpr int NetworkPlayInterface = 1;

// What the window lends the network's tables.
struct NetworkPlace {
  GameSession& session;
  QWidget* window = nullptr;             // the parent of their windows and waits
  std::function<TableScreen*()> screen;  // the play screen while it is up, else null
  std::function<void(const QString&)> error;  // an error box, in the window's own way
};

// A hosted game's room: the network's room, the room window and each network seat's away clock.
class HostedRoom {
 public:
  virtual ~HostedRoom() = default;
  // The session's network seats: the room listens on `port` (with the code and tokens of
  // `resume`, a hosted game taken up) and waits for its players; false (and said so) when it
  // cannot listen or the host gives up waiting, the room then closed.
  virtual bool Open(int port, std::optional<net::RoomRecord> resume) = 0;
  // The seat of a network player while the room is open, else null.
  virtual std::unique_ptr<engines::TableSeat> Seat(int seat) = 0;
  // The room window comes up clear of the board (screen coordinates); with `toggle`, it is
  // hidden when it is up already.
  virtual void ShowWindow(const QRect& board, bool toggle) = 0;
  virtual RoomWindow* Window() const = 0;
  // The room closed and its window gone.
  virtual void Close() = 0;
};

// A game hosted on another computer and joined here: the link to the host and the mirror table.
class JoinedGame {
 public:
  virtual ~JoinedGame() = default;
  // Reads the menu's choice, its code as NormalizedCode gives it and an address without its port
  // meaning `port`; false (and said so) when it is written wrong.
  virtual bool Aim(const NetworkChoice& choice, int port) = 0;
  // Joins the game aimed at: true once the host has sent its opening, which is the session's game
  // from then on; false (said so, unless the player cancelled the wait) otherwise.
  virtual bool Join() = 0;
  // The session's table: every seat shown from the host's lines, this window's own played on its
  // keypad.
  virtual GameSession::TableMaker Maker() = 0;
  // The host stopped or could not be reached again before the game's end.
  virtual bool HostGone() const = 0;
  // The game is over or left: the link let go.
  virtual void Close() = 0;
};

// The module's tables.
class NetworkPlay {
 public:
  virtual ~NetworkPlay() = default;
  virtual std::unique_ptr<HostedRoom> Room(const NetworkPlace& place) = 0;
  virtual std::unique_ptr<JoinedGame> Joined(const NetworkPlace& place) = 0;
};

}  // namespace torvik

// The module's one entry (its signature never changes): its tables, or null when the module
// was built for another interface or another version of the game.
extern "C" torvik::NetworkPlay* torvik_network_play(int interface, const char* version);
