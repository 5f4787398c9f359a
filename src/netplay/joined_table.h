// The table of a game hosted on another computer and joined from this window: the link to the
// host and the mirror table that shows the host's game here and plays this window's seat.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "net/client.h"
#include "netplay/table_screen.h"
#include "session/game_session.h"

class QWidget;

namespace torvik {
namespace net {
class LinkWire;
struct JoinFailure;
class MirrorTable;
}  // namespace net

class Dialogs;
struct NetworkChoice;

class JoinedTable final : public QObject {
  Q_OBJECT

 public:
  // `window` is the parent of the wait for the host while it is shown; `screen` is the play screen
  // while it is up (else null).
  JoinedTable(GameSession& session, Dialogs& boxes, QWidget* window, std::function<TableScreen*()> screen);
  ~JoinedTable() override;

  // Reads the menu's choice, an address without its port meaning `port`; false (and said so)
  // when it is written wrong.
  bool Aim(const NetworkChoice& choice, int port);
  // Joins the game aimed at: true once the host has sent its opening, which is the session's game
  // from then on; false (said so, unless the player cancelled the wait) otherwise.
  bool Join();
  // The session's table: every seat shown from the host's lines, this window's own played on its
  // keypad.
  GameSession::TableMaker Maker();
  // The host stopped or could not be reached again before the game's end.
  bool HostGone() const;
  // The game is over or left: the link let go.
  void Close();

 private:
  // Why the join failed, in the game's language.
  QString FailureText(const net::JoinFailure& failure) const;
  // A line came while nothing waited for one.
  void Arrived();

  GameSession& session_;
  Dialogs& boxes_;
  QWidget* owner_;
  std::function<TableScreen*()> screen_;
  net::ClientConfig config_;
  QString address_;
  std::unique_ptr<net::LinkWire> link_;
  std::unique_ptr<net::MirrorTable> mirror_;
};

}  // namespace torvik
