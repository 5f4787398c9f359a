// The way a phone comes to a hosted game: the address this computer is reached at on the local
// network, the page's address for a seat (the room answers it on its own port), and that
// address as a QR code to point the phone's camera at.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QImage>
#include <QString>
#include <vector>

namespace torvik {

// One address of this computer, with what its interface says of itself.
struct LocalAddress {
  QHostAddress address;
  bool up = false;
  bool running = false;
  bool loopback = false;
};
// Every address of every interface, as the system lists them.
std::vector<LocalAddress> LocalAddresses();

// The address a phone on the same network reaches the room at: the first IPv4 address of an
// interface that is up and running in a private range (10/8, 172.16/12, 192.168/16); else any
// IPv4 address but the loopback; else 127.0.0.1 (a phone cannot reach it, but the host can test).
QHostAddress PhoneAddress(const std::vector<LocalAddress>& addresses);

// The page's address for `seat` (from 0): http://ADDRESS:PORT/?code=CODE&seat=N, N the player's
// number from 1, as the room window and the joining game's dialog count players.
QString PhoneUrl(const QHostAddress& address, int port, const QString& code, int seat);
// The address to type when there is no camera: http://ADDRESS:PORT/.
QString PhoneHome(const QHostAddress& address, int port);

// `text` as a QR code, black on white with a quiet zone of 4 modules, each module a square of
// whole pixels, as large as fits in `side` pixels (at least 1 pixel a module). A null image when
// the text cannot be coded.
QImage QrImage(const QByteArray& text, int side);

}  // namespace torvik
