#include "netplay/net_room.h"

#include <QWidget>
#include <cstdio>
#include <exception>
#include <string>
#include <utility>

#include "language/game_text.h"
#include "net/gate.h"
#include "net/room.h"
#include "netplay/room_window.h"

namespace torvik {

NetRoom::NetRoom(const NetworkPlace& place) : place_(place), session_(place.session) {}

NetRoom::~NetRoom() {
  Close();
  delete window_.data();
}

bool NetRoom::Open(int port, std::optional<net::RoomRecord> resume) {
  GameSession& session = session_;
  net::RoomConfig config;
  config.port = static_cast<uint16_t>(port);
  config.awayLimitMs = 300000;
  std::vector<bool> remote;
  for (int k = 0; k < session.Game.PlayerCount(); ++k) remote.push_back(session.IsRemote(k));
  const bool resumed = resume.has_value();
  if (resume) {
    config.code = resume->code;
    config.tokens = resume->tokens;
  }
  // Every network seat holds a token from the start, so that the room file marks it as one.
  config.tokens.resize(remote.size());
  for (std::size_t k = 0; k < remote.size(); ++k) {
    if (remote[k] && !net::IsToken(config.tokens[k])) config.tokens[k] = net::NewToken();
    if (!remote[k]) config.tokens[k].clear();
  }
  room_ = std::make_unique<net::Room>(config, remote, [](const std::string& note) {
    std::fprintf(stderr, "torvik: %s\n", note.c_str());
  });
  std::string error;
  if (!room_->Listen(error)) {
    room_.reset();
    place_.error(tr("Сетевую игру не создать: порт %1 не открывается (%2).\r"
                    "Выберите другой порт в настройках.")
                     .arg(config.port)
                     .arg(QString::fromStdString(error)));
    return false;
  }
  // Beside the autosave: a host started again takes the game up with the same code and seats.
  const auto keep = [this] {
    if (room_ == nullptr) return;
    net::RoomRecord record;
    record.code = room_->Code();
    record.tokens = room_->Tokens();
    try {
      net::WriteRoom(session_.Folder(), record);
    } catch (const std::exception& failure) {
      std::fprintf(stderr, "torvik: %s\n", failure.what());
    }
  };
  room_->onTokens = keep;
  keep();
  // For a player who started the game from a terminal, and for scripts that host a game: said once
  // the room is kept (or its file is known not to be written, which standard error has said).
  std::printf("code: %s\nport: %u\n", room_->Code().c_str(), unsigned{room_->Port()});
  std::fflush(stdout);
  awaySeconds_.assign(remote.size(), -1);
  window_ = new RoomWindow(room_->Port(), QString::fromStdString(room_->Code()), place_.window);
  window_->handOver = [this](int seat) {
    if (room_ != nullptr) room_->HandOver(seat);
    ShowSeats();
  };
  // A host that leaves the game stops waiting for a network player's answer.
  room_->stop = [this] { return session_.Game.State == TurnState::endg; };
  room_->onSeats = [this] {
    ShowSeats();
    if (window_ != nullptr) window_->SeatsChanged();
  };
  room_->onAway = [this](int seat, int seconds) {
    if (seat >= 0 && static_cast<std::size_t>(seat) < awaySeconds_.size()) awaySeconds_[static_cast<std::size_t>(seat)] = seconds;
    ShowSeats();
    // The count is in the status line too, where the players look during the game.
    const TPlayer& player = session_.Game.Players.at(static_cast<std::size_t>(seat));
    session_.Status(seconds >= 0 ? ToGame(tr("Игрок %1 (%2) не на связи: ждём ещё %3 с").arg(seat + 1).arg(FromGame(player.Name)).arg(seconds))
                                 : std::string());
  };
  ShowSeats();
  const auto allThere = [this] {
    for (int k = 0; k < session_.Game.PlayerCount(); ++k) {
      if (session_.IsRemote(k) && !room_->Present(k)) return false;
    }
    return true;
  };
  if (!window_->WaitForPlayers(allThere)) {
    Close();
    // A game taken up keeps its room for another try; a new one was never begun.
    if (!resumed) net::RemoveRoom(session.Folder());
    return false;
  }
  room_->Begin();
  return true;
}

std::unique_ptr<engines::TableSeat> NetRoom::Seat(int seat) {
  if (room_ == nullptr || !session_.IsRemote(seat)) return nullptr;
  return std::make_unique<net::RemoteSeat>(*room_, seat);
}

RoomWindow* NetRoom::Window() const { return window_; }

void NetRoom::ShowWindow(const QRect& board, bool toggle) {
  if (window_ != nullptr) window_->ShowBeside(board, toggle);
}

void NetRoom::ShowSeats() {
  if (window_ == nullptr || room_ == nullptr) return;
  std::vector<RoomSeat> seats;
  for (int k = 0; k < session_.Game.PlayerCount(); ++k) {
    if (!session_.IsRemote(k)) continue;
    RoomSeat seat;
    seat.seat = k;
    seat.name = FromGame(session_.Game.Players[static_cast<std::size_t>(k)].Name);
    seat.present = room_->Present(k);
    seat.handedOver = room_->HandedOver(k);
    seat.awaySeconds = static_cast<std::size_t>(k) < awaySeconds_.size() ? awaySeconds_[static_cast<std::size_t>(k)] : -1;
    seats.push_back(seat);
  }
  window_->ShowSeats(seats);
}

void NetRoom::Close() {
  if (room_ != nullptr) {
    room_->onSeats = nullptr;
    room_->onAway = nullptr;
    room_->Close();
    room_.reset();
  }
  if (window_ != nullptr) {
    window_->hide();
    window_->deleteLater();
    window_ = nullptr;
  }
}

}  // namespace torvik
