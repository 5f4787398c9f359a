#include "net/room.h"

#include <QCryptographicHash>
#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include "ai/computer.h"
#include "model/rules.h"
#include "model/text.h"
#include "net/frames.h"
#include "turns/dialogue.h"
#include "turns/game_end.h"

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

Room::Room(RoomConfig config, std::vector<bool> remote, std::function<void(const std::string&)> log)
    : config_(std::move(config)), log_(std::move(log)) {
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
    for (const auto& q : peers_) {
      if (!q->dead && q->seat < 0) {
        waiting.push_back(q->address);
        waitingPeers.push_back(q.get());
      }
    }
    if (const int out = MakeRoomFor(waiting, peer->address, places_); out >= 0) {
      Cut(waitingPeers[static_cast<std::size_t>(out)], "no join yet, and its place is wanted");
    }
    Peer* p = peer.get();
    peers_.push_back(std::move(peer));
    connect(socket, &QTcpSocket::readyRead, this, [this, p] { Read(p); });
    connect(socket, &QTcpSocket::disconnected, this, [this, p] { Gone(p); });
    if (socket->bytesAvailable() > 0) Read(p);
  }
  if (server_ && !paused_ && !DescriptorsLeft(server_->socketDescriptor())) AcceptFailed();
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
        Write(p, WriteBadRequest());
        Close(p, 0, h.why);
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
    if (a.why == "wrong code") {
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

void Room::Greeted(int seat) {
  Link& s = seats_[static_cast<std::size_t>(seat)];
  s.greeted = true;
  // Back at the table: the game's opening, then the question it left at, with the same roll.
  for (const std::string& line : s.header) SendTo(s, line);
  if (!s.table.empty()) SendTo(s, s.table);
  if (s.asked && !s.answer) {
    SendTo(s, s.position);
    SendTo(s, s.ask);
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

void Room::Begin() {
  for (std::size_t k = 0; k < seats_.size(); ++k) {
    if (!Present(static_cast<int>(k))) seats_[k].awaySince = clock_.elapsed();
  }
}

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
  s.answer.reset();
  if (Present(seat)) {
    SendTo(s, position);
    SendTo(s, ask);
    Flush(s);
    s.askedAt = clock_.elapsed();
  }
  qint64 shown = -1;
  const auto away = [&](int seconds) {
    if (onAway) onAway(seat, seconds);
  };
  for (;;) {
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
        s.handedOver = true;
        away(-1);
        return false;
      }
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
        Cut(s.peer, "no decision within " + std::to_string(config_.decisionLimitMs / 1000) + " s", ClosePolicy);
        continue;
      }
    }
    QEventLoop loop;
    wake_ = &loop;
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

// ---- the remote seat's turn ----

void RemoteSeat::BeginGame(const GameState& state, int seat, const std::vector<engines::Kind>& kinds) {
  seat_ = seat;
  replaced_ = false;
  std::vector<std::string> lines;
  lines.push_back(engines::WriteGame(state.PlayerCount(), seat, TurnsPerPlayer, room_.DecisionLimitMs()));
  lines.push_back(engines::WriteLimits());
  for (int k = 0; k < state.PlayerCount(); ++k) {
    const auto i = static_cast<std::size_t>(k);
    const engines::Kind kind = i < kinds.size() ? kinds[i] : engines::KindOf(state.Players[i]);
    lines.push_back(engines::WritePlayer(k, kind, FromCp1251(state.Players[i].Name)));
  }
  room_.Header(seat, std::move(lines));
  // The table the game begins (or resumes) at, so that a window can show it before any question.
  engines::TableView t = engines::ViewOf(state, engines::Phase::Before);
  t.roll = engines::RollView{};
  room_.Table(seat, engines::WritePosition(t));
}

void RemoteSeat::TurnOver(const GameState& state) {
  engines::TableView t;
  if (engines::NextTurnView(state, t)) room_.Table(seat_, engines::WritePosition(t));
}

void RemoteSeat::Event(std::string line) { room_.Send(seat_, line); }

void RemoteSeat::EndGame(const GameState& state) {
  std::vector<int64_t> results;
  for (const TPlayer& p : state.Players) results.push_back(p.Money);
  room_.Send(seat_, engines::WriteEnd(results, Winner(state)));
}

bool RemoteSeat::Ask(const GameState& state, engines::Phase phase, engines::Question q, engines::Decision& d) {
  if (replaced_) return false;
  if (!room_.Ask(seat_, engines::WritePosition(engines::ViewOf(state, phase)), engines::WriteAsk(q), d)) {
    replaced_ = true;
    ++counts_.faults;
    return false;
  }
  return true;
}

namespace {

// Refusals running before the player is cut off: a window never sends one, a careless program may.
constexpr int MaxRefusals = 8;

}  // namespace

void RemoteSeat::Refuse(const std::string& word, const std::string& text, int& running) {
  ++counts_.refusals;
  if (++running < MaxRefusals) {
    room_.Send(seat_, engines::WriteRefused(word, text));
    return;
  }
  // The same question waits for the player's next connection.
  room_.Drop(seat_, std::to_string(MaxRefusals) + " refusals running, the last: " + text);
  running = 0;
}

bool RemoteSeat::Pass(GameState& state, TurnView& view, engines::Phase phase) {
  using engines::Decision;
  using engines::Question;
  Question q = Question::Sell;
  int refusals = 0;
  for (int decisions = 0; decisions < engines::MaxDecisionsPerPass;) {
    Decision d;
    if (!Ask(state, phase, q, d)) return false;
    const auto [word, text] = engines::CheckDecision(state, q, d);
    if (!word.empty()) {
      Refuse(word, text, refusals);
      continue;
    }
    refusals = 0;
    ++counts_.decisions;
    ++decisions;
    if (engines::ApplyDecision(state, view, q, d)) return true;
  }
  // A pass has its bound of decisions, as a program's has: past it the pass is over.
  return true;
}

int RemoteSeat::FreeChoice(GameState& state) {
  int refusals = 0;
  for (;;) {
    engines::Decision d;
    if (!Ask(state, engines::Phase::Free, engines::Question::Free, d)) return -1;
    const auto [word, text] = engines::CheckDecision(state, engines::Question::Free, d);
    if (word.empty()) {
      ++counts_.decisions;
      return d.kind == engines::Decision::Kind::Free ? d.firm : 0;
    }
    Refuse(word, text, refusals);
  }
}

void RemoteSeat::PlayTurn(GameState& state, Rng& rng, TurnHost& host) {
  if (replaced_) {
    AImoving(state, rng, host);
    return;
  }
  // Shown like a computer's turn, as a program's seat is.
  PlayDecidedTurn(state, rng, host);
}

}  // namespace torvik::net
