/*
 * Runs the room's listening socket and ties each connection that joins to a seat's Link. A Link
 * keeps the seat's opening, its latest table and its open question, so a player who joins late or
 * comes back is sent them again by Greeted. Ask and WaitForSeats block their caller, yet spin
 * short event loops in which sockets and timers are still served; Wake ends such a loop early. A
 * question ends with an answer, a handover, the stop callback or the away limit.
 */
#include "net/room.h"

#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

#include "model/text.h"
#include "net/room_peer.h"

namespace torvik::net {

Room::Room(RoomConfig config, std::vector<bool> remote, std::function<void(const std::string&)> log)
    : config_(std::move(config)), log_(std::move(log)) {
  // A malformed code is replaced by a new one. Tokens may be fewer than seats, and tokensHeld
  // counts just for a seat whose configured token passed IsToken.
  if (!IsCode(config_.code)) config_.code = NewCode();
  seats_.resize(remote.size());
  for (std::size_t k = 0; k < remote.size(); ++k) {
    seats_[k].remote = remote[k];
    if (k < config_.tokens.size() && IsToken(config_.tokens[k])) {
      seats_[k].token = config_.tokens[k];
      seats_[k].held = config_.tokensHeld;
    }
  }
  clock_.start();
  for (Link& s : seats_) s.awaySince = 0;
}

Room::~Room() { Close(); }

bool Room::Listen(std::string& error) {
  server_ = std::make_unique<QTcpServer>();
  if (!server_->listen(config_.address, config_.port)) {
    error = server_->errorString().toStdString();
    server_.reset();
    return false;
  }
  connect(server_.get(), &QTcpServer::newConnection, this, &Room::Accept);
  connect(server_.get(), &QTcpServer::acceptError, this, &Room::AcceptFailed);
  {
    // A checked build (UBSan) looks up a socket's type through a pipe of its own the first time
    // it meets it: met here, while descriptors are left, not first when a crowd has taken the last.
    QTcpSocket probe;
    const QPointer<QTcpSocket> look(&probe);
    if (!look || static_cast<QIODevice&>(probe).bytesAvailable() != 0 || static_cast<QAbstractSocket&>(probe).bytesToWrite() != 0 ||
        static_cast<QObject&>(probe).parent() != nullptr) {
      error = "no socket can be made";
      return false;
    }
  }
  tick_ = new QTimer(this);
  connect(tick_, &QTimer::timeout, this, &Room::Tick);
  tick_->start(100);
  return true;
}

uint16_t Room::Port() const { return server_ ? server_->serverPort() : 0; }

std::vector<std::string> Room::Tokens() const {
  std::vector<std::string> tokens;
  for (const Link& s : seats_) tokens.push_back(s.token);
  return tokens;
}

// A connection counts once it has been greeted. A seat number out of range, negative ones
// included, throws from at().
bool Room::Present(int seat) const {
  const Link& s = seats_.at(static_cast<std::size_t>(seat));
  return s.peer != nullptr && s.greeted;
}

void Room::HandOver(int seat) {
  Link& s = seats_.at(static_cast<std::size_t>(seat));
  if (!s.remote || s.handedOver) return;
  s.handedOver = true;
  log_(Name(seat) + ": the host hands it to the classic computer");
  Wake();
}

bool Room::HandedOver(int seat) const { return seats_.at(static_cast<std::size_t>(seat)).handedOver; }

// wake_ is set just while a wait is running; at other times this does nothing, and the next wait
// checks its conditions before it sleeps.
void Room::Wake() {
  if (wake_ != nullptr) wake_->quit();
}

std::string Room::Who(const Peer* p) const {
  return p->seat >= 0 ? Name(p->seat) : "a connection from " + p->address;
}

void Room::DoorNote(const std::string& line) {
  // What befalls connections that never joined is bounded: a crowd of them writes no more than this.
  std::string before;
  const bool take = doorNotes_.Take(clock_.elapsed(), before);
  if (!before.empty()) log_("connections: " + before);
  if (take) log_(line);
}

void Room::Greeted(int seat) {
  Link& s = seats_[static_cast<std::size_t>(seat)];
  s.greeted = true;
  // Back at the table: the game's opening, then the question it left at, with the same roll.
  for (const std::string& line : s.header) SendTo(s, line);
  if (!s.table.empty()) SendTo(s, s.table);
  // An answer that Ask has yet to pick up closes the question, so it is not put again.
  if (s.asked && !s.answer) {
    SendTo(s, s.position);
    SendTo(s, s.ask);
    // The returning player gets the whole decision limit anew; with the old time Ask could cut
    // them off at once.
    s.askedAt = clock_.elapsed();
  }
  Flush(s);
  if (onSeats) onSeats();
  Wake();
}

void Room::SendTo(Link& s, const std::string& line) {
  if (s.peer != nullptr) Write(s.peer, TextFrame(line));
}

void Room::Drop(int seat, const std::string& why) {
  Link& s = seats_.at(static_cast<std::size_t>(seat));
  if (s.peer != nullptr) Cut(s.peer, why, ClosePolicy);
}

// Absence is counted from here, not from the room's making: with a limit of 60000 ms and a room
// open for 90000, an empty seat would otherwise be given up at its first question.
void Room::Begin() {
  for (std::size_t k = 0; k < seats_.size(); ++k) {
    if (!Present(static_cast<int>(k))) seats_[k].awaySince = clock_.elapsed();
  }
}

// Seats that are not remote are not waited for. Presence is looked at before the time, so 0 ms is
// a plain look.
bool Room::WaitForSeats(int ms) {
  QElapsedTimer waited;
  waited.start();
  for (;;) {
    bool all = true;
    for (std::size_t k = 0; k < seats_.size(); ++k) all = all && (!seats_[k].remote || Present(static_cast<int>(k)));
    if (all) return true;
    if (waited.elapsed() >= ms) return false;
    QEventLoop loop;
    wake_ = &loop;
    QTimer::singleShot(250, &loop, &QEventLoop::quit);
    loop.exec();
    // Cleared before the loop goes out of scope, or Wake would call a destroyed object.
    wake_ = nullptr;
  }
}

void Room::Header(int seat, std::vector<std::string> lines) {
  Link& s = seats_.at(static_cast<std::size_t>(seat));
  s.header = std::move(lines);
  if (Present(seat)) {
    for (const std::string& line : s.header) SendTo(s, line);
    Flush(s);
  }
}

void Room::Table(int seat, std::string position) {
  Link& s = seats_.at(static_cast<std::size_t>(seat));
  s.table = std::move(position);
  if (Present(seat)) {
    SendTo(s, s.table);
    Flush(s);
  }
}

void Room::Send(int seat, const std::string& line) {
  Link& s = seats_.at(static_cast<std::size_t>(seat));
  if (!Present(seat)) return;
  SendTo(s, line);
  // Out at once: the player sees another seat's turn as it is played.
  Flush(s);
}

bool Room::Ask(int seat, const std::string& position, const std::string& ask, engines::Decision& d) {
  Link& s = seats_.at(static_cast<std::size_t>(seat));
  s.position = position;
  s.ask = ask;
  s.asked = true;
  // An answer left from an earlier question must not pass for this one's.
  s.answer.reset();
  if (Present(seat)) {
    SendTo(s, position);
    SendTo(s, ask);
    Flush(s);
    s.askedAt = clock_.elapsed();
  }
  // The seconds last told to onAway; -1 means no countdown is showing.
  qint64 shown = -1;
  const auto away = [&](int seconds) {
    if (onAway) onAway(seat, seconds);
  };
  for (;;) {
    // Looked at first, so an answer already in wins over a handover or a limit reached meanwhile.
    if (s.answer) {
      d = *s.answer;
      s.answer.reset();
      s.asked = false;
      if (shown >= 0) away(-1);
      return true;
    }
    if (s.handedOver || (stop && stop())) {
      s.asked = false;
      away(-1);
      return false;
    }
    const qint64 now = clock_.elapsed();
    if (!Present(seat)) {
      const qint64 left = config_.awayLimitMs - (now - s.awaySince);
      if (left <= 0) {
        log_(Name(seat) + ": nobody came back; the classic computer plays it to the end of the game");
        s.asked = false;
        // The handover is for good: later questions find it set.
        s.handedOver = true;
        away(-1);
        return false;
      }
      // Rounded up, so 4200 ms left shows 5 and the last millisecond still shows 1, not 0.
      const qint64 seconds = (left + 999) / 1000;
      if (seconds != shown) {
        shown = seconds;
        log_(Name(seat) + ": away, waiting " + std::to_string(seconds) + " s");
        away(static_cast<int>(seconds));
      }
    } else {
      if (shown >= 0) away(-1);
      shown = -1;
      if (now - s.askedAt >= config_.decisionLimitMs) {
        // Slowness costs the connection, not the seat: the question stays open for the player's
        // return.
        Cut(s.peer, "no decision within " + std::to_string(config_.decisionLimitMs / 1000) + " s", ClosePolicy);
        continue;
      }
    }
    QEventLoop loop;
    wake_ = &loop;
    // Bounds each sleep, since the limits and stop() are checked just between sleeps.
    QTimer::singleShot(250, &loop, &QEventLoop::quit);
    loop.exec();
    wake_ = nullptr;
  }
}

void Room::Close() {
  // The room is done: nobody is told of the seats it empties now.
  onSeats = nullptr;
  onAway = nullptr;
  onTokens = nullptr;
  for (Link& s : seats_) {
    if (Peer* p = s.peer) {
      if (s.greeted) SendTo(s, engines::WriteQuit());
      if (p->seat >= 0) Close(p, CloseNormal, {});
    }
  }
  // Takes the connections the seats did not account for, such as those that never joined.
  for (const auto& p : peers_) {
    if (!p->dead) Cut(p.get(), "the host closes");
  }
  peers_.clear();
  if (tick_ != nullptr) {
    tick_->stop();
  }
  if (server_) {
    server_->close();
    server_.reset();
  }
}

}  // namespace torvik::net
