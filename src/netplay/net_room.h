// The module's side of a hosted game: the network's room, its RoomWindow and each network seat's
// away clock (the programs at their seats stay with the window's HostedTable).
#pragma once

#include <QObject>
#include <QPointer>
#include <memory>
#include <vector>

#include "netplay/network_play.h"

namespace torvik {
namespace net {
class Room;
}  // namespace net

class NetRoom final : public QObject, public HostedRoom {
  Q_OBJECT

 public:
  explicit NetRoom(const NetworkPlace& place);
  ~NetRoom() override;

  bool Open(int port, std::optional<net::RoomRecord> resume) override;
  std::unique_ptr<engines::TableSeat> Seat(int seat) override;
  void ShowWindow(const QRect& board, bool toggle) override;
  RoomWindow* Window() const override;
  void Close() override;

 private:
  // Who is at the table, for the room window.
  void ShowSeats();

  NetworkPlace place_;
  GameSession& session_;
  std::unique_ptr<net::Room> room_;
  QPointer<RoomWindow> window_;
  std::vector<int> awaySeconds_;
};

}  // namespace torvik
