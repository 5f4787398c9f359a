// The room's own record of a connection, shared by its files: the door that reads and cuts
// connections (room_door.cpp) and the game's side that writes to the seats (room.cpp).
#pragma once

#include <QPointer>
#include <QTcpSocket>

#include <cstdint>
#include <optional>
#include <string>

#include "net/frames.h"
#include "net/room.h"

namespace torvik::net {

struct Room::Peer {
  QPointer<QTcpSocket> socket;
  std::string address;
  bool open = false;     // the opening request has been answered
  std::string request;   // the opening request so far
  FrameReader reader;
  FloodGuard flood;
  qint64 since = 0;      // ms on clock_: accepted, then opened
  int seat = -1;
  std::optional<std::string> heldJoin;  // a join waiting out its address's back-off
  uint16_t closeCode = 0;               // the client's close frame's code
  std::string closeReason;
  bool dead = false;
};

}  // namespace torvik::net
