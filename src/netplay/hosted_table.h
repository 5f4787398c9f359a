// The table of a game played at this window: the programs chosen for their seats and, when it is
// hosted for players on other computers, the network module's room (the network's room, the room
// window and each network seat's away clock); and the record of a hosted game left in the middle,
// for its room to be opened again.
#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <optional>

#include "net/room_file.h"
#include "netplay/table_screen.h"
#include "session/game_session.h"

class QRect;
class QWidget;

namespace torvik {

class Dialogs;
class HostedRoom;
class RoomWindow;

class HostedTable final : public QObject {
  Q_OBJECT

 public:
  // `window` owns the room window; `screen` is the play screen while it is up (else null).
  HostedTable(GameSession& session, Dialogs& boxes, QWidget* window, std::function<TableScreen*()> screen);
  ~HostedTable() override;

  // A game just taken up from the autosave: if it was hosted, its network seats wait for their
  // players again, who come back with the same code once Open has opened its room. False (and
  // said so) when it was hosted and network play cannot be had: the game and its room are left
  // as they were, for another time.
  bool TakeUpRoom();
  // Before the game: the program's seats without a program are asked for one.
  void ChoosePrograms();
  // A game with network seats: the network module's room listens on `port` and waits for its
  // players; false (and said so) when the module cannot be opened, the room cannot listen or the
  // host gives up waiting. A game of this table alone lets go of any earlier room.
  bool Open(int port);
  // The session's table: the programs at their seats and, while the room is open, the network's.
  GameSession::TableMaker Maker();
  // The room window comes up clear of the board (screen coordinates) while the room is open;
  // with `toggle`, it is hidden when it is up already.
  void ShowWindow(const QRect& board, bool toggle = false);
  // The game is over or left: the room closed and its window gone.
  void Close();
  // The game's play is over: Close, and the room's file gone too once the game has ended.
  void Finish();
  // The room window while the room is open.
  RoomWindow* Window() const;

 private:
  GameSession& session_;
  Dialogs& boxes_;
  QWidget* owner_;
  std::function<TableScreen*()> screen_;
  // While a hosted game's room is open.
  std::unique_ptr<HostedRoom> room_;
  // The code and tokens of the hosted game "Продолжить" took up, for its room to open with again.
  std::optional<net::RoomRecord> resume_;
};

}  // namespace torvik
