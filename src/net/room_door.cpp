// The room's door: connections accepted while descriptors last, their WebSocket frames read and
// bounded, joins and rejoins let in, and connections cut or closed.
#include <QCryptographicHash>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include "model/text.h"
#include "net/frames.h"
#include "net/page.h"
#include "net/room.h"
#include "net/room_peer.h"

namespace torvik::net {
namespace {

// Bytes read from a socket at a time; Qt keeps no more than this unread for a connection either.
constexpr qint64 ReadChunk = 64 * 1024;
// How long a connection that is being closed may take to send its last bytes.
constexpr int LingerMs = 1000;

// Whether the process can still open two descriptors: one for the next connection, one spare.
// Qt's server takes "too many open files" for a passing error and tries again at once, for ever,
// so the room stops taking connections before the last descriptor is gone.
bool DescriptorsLeft(qintptr any) {
  const int a = ::fcntl(static_cast<int>(any), F_DUPFD_CLOEXEC, 0);
  if (a < 0) return false;
  const int b = ::fcntl(static_cast<int>(any), F_DUPFD_CLOEXEC, 0);
  ::close(a);
  if (b < 0) return false;
  ::close(b);
  return true;
}

}  // namespace

void Room::Accept() {
  while (server_ && server_->hasPendingConnections()) {
    QTcpSocket* socket = server_->nextPendingConnection();
    if (socket == nullptr) break;
    socket->setParent(this);
    // Set before the event loop reads a byte of it: nothing longer is ever buffered.
    socket->setReadBufferSize(ReadChunk);
    auto peer = std::make_unique<Peer>();
    peer->socket = socket;
    peer->address = socket->peerAddress().toString().toStdString();
    peer->since = clock_.elapsed();
    if (floods_.ReadyAt(peer->address, peer->since) > peer->since) {
      // An address whose connections keep flooding waits before one of them is read again.
      DoorNote("a connection from " + peer->address + " refused: it floods");
      socket->abort();
      socket->deleteLater();
      continue;
    }
    // A place for it: an idle one of its own address, or the oldest of all, makes way.
    std::vector<std::string> waiting;
    std::vector<Peer*> waitingPeers;
    const auto look = [&] {
      waiting.clear();
      waitingPeers.clear();
      for (const auto& q : peers_) {
        if (!q->dead && q->seat < 0) {
          waiting.push_back(q->address);
          waitingPeers.push_back(q.get());
        }
      }
      return MakeRoomFor(waiting, peer->address, places_);
    };
    int out = look();
    if (out >= 0) {
      // Whatever the waiting ones have sent already is read first: a browser asks for the page's
      // files on several connections at once, and each of those is answered and gone at once.
      ReadWaiting();
      out = look();
    }
    if (out >= 0) Cut(waitingPeers[static_cast<std::size_t>(out)], "no join yet, and its place is wanted");
    Peer* p = peer.get();
    peers_.push_back(std::move(peer));
    connect(socket, &QTcpSocket::readyRead, this, [this, p] { Read(p); });
    connect(socket, &QTcpSocket::disconnected, this, [this, p] { Gone(p); });
    if (socket->bytesAvailable() > 0) Read(p);
  }
  if (server_ && !paused_ && !DescriptorsLeft(server_->socketDescriptor())) AcceptFailed();
}

void Room::ReadWaiting() {
  for (std::size_t i = 0; i < peers_.size(); ++i) {
    Peer* p = peers_[i].get();
    if (p->dead || p->seat >= 0 || p->open || !p->socket) continue;
    // Bytes the system holds for it and the event loop has not yet passed on (a look, no wait).
    if (p->socket->bytesAvailable() == 0) p->socket->waitForReadyRead(0);
    if (!p->dead && p->socket) Read(p);
  }
}

void Room::AcceptFailed() {
  if (!server_) return;
  // The system refuses another connection: fewer places from now on, the longest idle connection
  // ended to free a descriptor, and a pause rather than a spin.
  server_->pauseAccepting();
  paused_ = true;
  std::size_t waiting = 0;
  Peer* oldest = nullptr;
  for (const auto& q : peers_) {
    if (q->dead || q->seat >= 0) continue;
    ++waiting;
    if (oldest == nullptr && !q->heldJoin) oldest = q.get();
  }
  if (starvedAt_ < 0) DoorNote("no more connections can be taken now: " + server_->errorString().toStdString());
  starvedAt_ = clock_.elapsed();
  places_ = std::max<std::size_t>(1, std::min(places_, waiting > 1 ? waiting - 1 : 1));
  if (oldest != nullptr) Cut(oldest, "no join yet, and a descriptor is wanted");
}

void Room::Read(Peer* p) {
  char buffer[16 * 1024];
  while (!p->dead && p->socket) {
    const qint64 n = p->socket->read(buffer, sizeof buffer);
    if (n <= 0) break;
    std::size_t from = 0;
    if (!p->open) {
      p->request.append(buffer, static_cast<std::size_t>(n));
      const HandshakeRead h = ReadHandshake(p->request);
      if (h.kind == HandshakeRead::Kind::More) continue;
      if (h.kind == HandshakeRead::Kind::Bad) {
        Write(p, AnswerRefused(h.status));
        Close(p, 0, h.why);
        return;
      }
      if (h.kind == HandshakeRead::Kind::Page) {
        // The phone page: one answer, then the connection ends once it has gone out, and its
        // place is free at once. Nothing of it is noted: its target may hold the join code.
        Write(p, AnswerPage(h).bytes);
        Close(p, 0, {});
        return;
      }
      const QByteArray accept =
          QCryptographicHash::hash(QByteArray::fromStdString(h.key + std::string(WebSocketGuid)), QCryptographicHash::Sha1).toBase64();
      Write(p, WriteSwitching(accept.toStdString()));
      p->open = true;
      p->since = clock_.elapsed();
      // Frames that came with the request: the part of this read past its end.
      const std::size_t rest = p->request.size() - h.used;
      from = static_cast<std::size_t>(n) - rest;
      p->request.clear();
      p->request.shrink_to_fit();
    }
    Frames(p, reinterpret_cast<const uint8_t*>(buffer) + from, static_cast<std::size_t>(n) - from);
  }
}

void Room::Frames(Peer* p, const uint8_t* data, std::size_t size) {
  std::size_t at = 0;
  while (!p->dead && at < size) {
    std::size_t used = 0;
    FrameStep step = p->reader.Take(data + at, size - at, used);
    at += used;
    if (step.kind == FrameStep::Kind::More) continue;
    if (step.kind == FrameStep::Kind::Bad) {
      if (p->seat >= 0) {
        // Said as before this reader: the connection ends with the code the host closes it by.
        log_(Name(p->seat) + ": left (" + std::to_string(step.code) + " " + step.why + ")");
        p->closeCode = step.code;
        Leave(p);
        Close(p, step.code, step.why);
      } else {
        Cut(p, step.why, step.code);
      }
      return;
    }
    // Every frame counts, whatever it holds.
    if (!p->flood.Take(clock_.elapsed())) {
      floods_.Wrong(p->address, clock_.elapsed());
      Cut(p, "more than " + std::to_string(MaxMessagesPerSecond) + " frames in a second", ClosePolicy);
      return;
    }
    switch (step.kind) {
      case FrameStep::Kind::Text: Message(p, std::move(step.payload)); break;
      case FrameStep::Kind::Ping: Write(p, PongFrame(step.payload)); break;
      case FrameStep::Kind::Close:
        // The client's close is answered with its own code, then the connection ends.
        p->closeCode = step.code;
        p->closeReason = step.why.substr(0, 120);
        SayLeft(p);
        Leave(p);
        Close(p, step.code == 0 ? CloseNormal : step.code, {});
        return;
      default: break;
    }
  }
}

void Room::Message(Peer* p, std::string message) {
  if (p->seat < 0) {
    Join(p, message);
    return;
  }
  Link& s = seats_[static_cast<std::size_t>(p->seat)];
  if (!s.greeted) {
    const engines::SeatLine hello = engines::ReadSeatLine(message);
    if (hello.kind != engines::SeatLine::Kind::Hello || hello.version != engines::ProtocolVersion) {
      Cut(p, "no greeting \"torvik 1\"", ClosePolicy);
      return;
    }
    Greeted(p->seat);
    return;
  }
  const FromSeat from = ReadFromSeat(message, s.asked && !s.answer);
  if (from.cut) {
    Cut(p, from.why, ClosePolicy);
    return;
  }
  s.answer = from.decision;
  Wake();
}

void Room::Join(Peer* p, const std::string& message) {
  if (p->heldJoin) {
    Cut(p, "a second line before its join was answered", ClosePolicy);
    return;
  }
  const qint64 now = clock_.elapsed();
  if (backoff_.ReadyAt(p->address, now) > now) {
    // Too many wrong codes from this address: the join is read when its wait is over.
    p->heldJoin = message;
    return;
  }
  std::string why;
  const std::optional<JoinLine> join = ReadJoin(message, why);
  if (join) {
    std::vector<DoorSeat> door;
    for (const Link& s : seats_) door.push_back({s.remote, s.peer != nullptr, s.token, s.held, s.handedOver});
    const Admission a = Admit(*join, config_.code, door);
    if (a.why == refusal::WrongCode) {
      backoff_.Wrong(p->address, now);
    } else {
      backoff_.Right(p->address);
    }
    if (a.admitted) {
      Link& s = seats_[static_cast<std::size_t>(join->seat)];
      if (s.peer != nullptr) {
        // The seat's own token: the old connection is one that has not yet been seen to drop.
        Peer* old = s.peer;
        s.peer = nullptr;
        old->seat = -1;
        Cut(old, "its seat is taken back with its token");
      }
      p->seat = join->seat;
      s.peer = p;
      s.greeted = false;
      if (join->token.empty()) {
        s.token = NewToken();
        if (onTokens) onTokens();
      }
      s.held = true;
      log_(Name(join->seat) + ": joined from " + p->address);
      Write(p, TextFrame(WriteWelcome(join->seat, s.token)));
      Write(p, TextFrame(engines::WriteHello()));
      if (p->socket) p->socket->flush();
      return;
    }
    why = a.why;
  }
  DoorNote("a connection from " + p->address + " refused: " + why);
  Write(p, TextFrame(WriteJoinRefused(why)));
  Close(p, ClosePolicy, "refused");
}

void Room::Tick() {
  const qint64 now = clock_.elapsed();
  // Taking connections again once descriptors are left (a paused server is looked at ten times a second).
  if (paused_ && server_ && DescriptorsLeft(server_->socketDescriptor())) {
    paused_ = false;
    server_->resumeAccepting();
  }
  // Descriptors to spare again for a while: every place is open again.
  if (starvedAt_ >= 0 && now - starvedAt_ > 30000) {
    starvedAt_ = -1;
    places_ = MaxWaiting;
  }
  for (std::size_t i = 0; i < peers_.size(); ++i) {
    Peer* p = peers_[i].get();
    if (p->dead || p->seat >= 0) continue;
    if (p->heldJoin) {
      if (backoff_.ReadyAt(p->address, now) <= now) {
        const std::string message = std::move(*p->heldJoin);
        p->heldJoin.reset();
        Join(p, message);
      }
      continue;
    }
    if (!p->open && now - p->since >= HandshakeLimitMs) {
      Cut(p, "no opening request in time");
    } else if (p->open && now - p->since >= config_.joinLimitMs) {
      Cut(p, "no join in time", ClosePolicy);
    }
  }
  std::erase_if(peers_, [](const std::unique_ptr<Peer>& p) { return p->dead; });
}

void Room::Leave(Peer* p) {
  if (p->seat < 0) return;
  Link& s = seats_[static_cast<std::size_t>(p->seat)];
  if (s.peer == p) {
    s.peer = nullptr;
    s.greeted = false;
    s.answer.reset();
    s.awaySince = clock_.elapsed();
    if (onSeats) onSeats();
    Wake();
  }
  p->seat = -1;
}

void Room::SayLeft(const Peer* p) {
  if (p->seat < 0) return;
  std::string how = "left";
  if (p->closeCode != CloseNormal && p->closeCode != 0) {
    how += " (" + std::to_string(p->closeCode) + " " + p->closeReason + ")";
  }
  log_(Name(p->seat) + ": " + how);
}

void Room::Gone(Peer* p) {
  if (p->dead) return;
  SayLeft(p);
  Leave(p);
  Close(p, 0, {});
}

void Room::Cut(Peer* p, const std::string& why, uint16_t code) {
  if (p->dead) return;
  const std::string line = Who(p) + ": cut off: " + why;
  if (p->seat >= 0) {
    log_(line);
  } else {
    DoorNote(line);
  }
  Leave(p);
  p->dead = true;
  if (QTcpSocket* socket = p->socket) {
    socket->disconnect(this);
    if (code != 0 && p->open) {
      socket->write(QByteArray::fromStdString(CloseFrame(code, why)));
      socket->flush();
    }
    socket->abort();
    socket->deleteLater();
  }
  p->socket = nullptr;
}

void Room::Close(Peer* p, uint16_t code, const std::string& reason) {
  if (p->dead) return;
  Leave(p);
  p->dead = true;
  QTcpSocket* socket = p->socket;
  p->socket = nullptr;
  if (socket == nullptr) return;
  socket->disconnect(this);
  if (code != 0 && p->open) socket->write(QByteArray::fromStdString(CloseFrame(code, reason)));
  socket->flush();
  // Whatever is still unsent has a moment to go; a client that reads nothing is let go after it.
  connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
  QTimer::singleShot(LingerMs, socket, [socket] {
    socket->abort();
    socket->deleteLater();
  });
  socket->disconnectFromHost();
}

void Room::Write(Peer* p, const std::string& bytes) {
  if (p->dead || !p->socket) return;
  p->socket->write(bytes.data(), static_cast<qint64>(bytes.size()));
  if (p->socket->bytesToWrite() > MaxUnsentBytes) {
    floods_.Wrong(p->address, clock_.elapsed());
    Cut(p, "reads nothing of what it is sent");
  }
}

void Room::Flush(Link& s) {
  if (s.peer != nullptr && s.peer->socket) s.peer->socket->flush();
}

}  // namespace torvik::net
