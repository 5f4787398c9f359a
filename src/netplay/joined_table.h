// The table of a game hosted on another computer and joined from this window: the link to the
// host and the mirror table that shows the host's game here and plays this window's seat.
#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "net/client.h"
#include "netplay/network_play.h"

namespace torvik {
namespace net {
class LinkWire;
struct JoinFailure;
class MirrorTable;
}  // namespace net

class JoinedTable final : public QObject, public JoinedGame {
  Q_OBJECT

 public:
  // The place's window is the parent of the wait for the host while it is shown.
  explicit JoinedTable(const NetworkPlace& place);
  ~JoinedTable() override;

  bool Aim(const NetworkChoice& choice, int port) override;
  bool Join() override;
  GameSession::TableMaker Maker() override;
  bool HostGone() const override;
  void Close() override;

 private:
  // Why the join failed, in the game's language.
  QString FailureText(const net::JoinFailure& failure) const;
  // A line came while nothing waited for one.
  void Arrived();

  NetworkPlace place_;
  GameSession& session_;
  QWidget* owner_;
  std::function<TableScreen*()> screen_;
  net::ClientConfig config_;
  QString address_;
  std::unique_ptr<net::LinkWire> link_;
  std::unique_ptr<net::MirrorTable> mirror_;
};

}  // namespace torvik
