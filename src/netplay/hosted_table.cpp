#include "netplay/hosted_table.h"

#include <QDir>
#include <QFile>
#include <QWidget>
#include <string>
#include <utility>

#include "dialogs/dialogs.h"
#include "engines/table_seats.h"
#include "language/game_text.h"
#include "model/history.h"
#include "netplay/network_module.h"
#include "netplay/network_play.h"

namespace torvik {

HostedTable::HostedTable(GameSession& session, Dialogs& boxes, QWidget* window, std::function<TableScreen*()> screen)
    : session_(session), boxes_(boxes), owner_(window), screen_(std::move(screen)) {}

HostedTable::~HostedTable() { Close(); }

bool HostedTable::TakeUpRoom() {
  resume_.reset();
  if (std::optional<net::RoomRecord> room = net::ReadRoom(session_.Folder());
      room && room->tokens.size() == session_.Game.Players.size()) {
    // Its room is the network module's: said now, before anything is asked for the game.
    if (OpenNetworkPlay(boxes_) == nullptr) return false;
    session_.Remote.assign(room->tokens.size(), false);
    for (std::size_t k = 0; k < room->tokens.size(); ++k) session_.Remote[k] = !room->tokens[k].empty();
    resume_ = std::move(room);
  }
  return true;
}

void HostedTable::ChoosePrograms() {
  engines::ChooseMissingPrograms(session_.Game.Players, session_.Programs,
                                 [this](int seat) { return ChooseProgramFor(boxes_, seat); });
}

bool HostedTable::Open(int port) {
  GameSession& session = session_;
  if (!session.HasRemoteSeats()) {
    // A game of this table alone: no earlier hosted game is taken up by "Продолжить" any more.
    resume_.reset();
    net::RemoveRoom(session.Folder());
    return true;
  }
  NetworkPlay* play = OpenNetworkPlay(boxes_);
  if (play == nullptr) return false;
  Close();
  NetworkPlace place{session_, owner_, screen_, [this](const QString& text) { boxes_.Show(ErrorBox(text)); }};
  room_ = play->Room(place);
  if (!room_->Open(port, std::exchange(resume_, std::nullopt))) {
    room_.reset();
    return false;
  }
  return true;
}

GameSession::TableMaker HostedTable::Maker() {
  return [this](GameSession& session, Seats& seats) {
    engines::TablePlan plan;
    plan.programs = session.Programs;
    // The saves and the network room's tokens: the folder the session reads them from.
    plan.gameFolder = QFile::encodeName(QDir(QFile::decodeName(QByteArray::fromStdString(session.Folder()))).absolutePath()).toStdString();
    // The window goes on answering while the program decides.
    plan.wait = [this](std::future<void>& answered) {
      if (TableScreen* screen = screen_()) return screen->WaitForProgram(answered);
      answered.wait();
      return true;
    };
    // The fault goes into the move log and the status line too.
    plan.onFault = [&session](int seat, const std::string&) {
      session.NoteMove(seat, NoteSeatFault);
      session.Status(ToGame(tr("Сбой программы игрока %1: за неё играет Компьютер").arg(seat + 1)));
    };
    plan.otherSeat = [this](int seat) -> std::unique_ptr<engines::TableSeat> {
      return room_ != nullptr ? room_->Seat(seat) : nullptr;
    };
    return engines::SeatTable(session, session.Game, seats, plan);
  };
}

RoomWindow* HostedTable::Window() const { return room_ != nullptr ? room_->Window() : nullptr; }

void HostedTable::ShowWindow(const QRect& board, bool toggle) {
  if (room_ != nullptr) room_->ShowWindow(board, toggle);
}

void HostedTable::Finish() {
  const bool ended = room_ != nullptr && session_.Game.Over();
  Close();
  if (ended) net::RemoveRoom(session_.Folder());
}

void HostedTable::Close() {
  if (room_ == nullptr) return;
  room_->Close();
  room_.reset();
}

}  // namespace torvik
