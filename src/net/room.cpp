#include "net/room.h"

#include <QEventLoop>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>
#include <algorithm>

#include "ai/computer.h"
#include "model/rules.h"
#include "model/text.h"
#include "turns/dialogue.h"
#include "turns/game_end.h"

namespace torvik::net {
namespace {

// Unjoined connections at once: enough for every seat to come back together, few enough that a
// crowd of idle connections costs nothing.
constexpr std::size_t MaxWaiting = 16;

}  // namespace

Room::Room(RoomConfig config, std::vector<bool> remote, std::function<void(const std::string&)> log)
    : config_(std::move(config)), log_(std::move(log)) {
  if (!IsCode(config_.code)) config_.code = NewCode();
  seats_.resize(remote.size());
  for (std::size_t k = 0; k < remote.size(); ++k) {
    seats_[k].remote = remote[k];
    if (k < config_.tokens.size() && IsToken(config_.tokens[k])) seats_[k].token = config_.tokens[k];
  }
  clock_.start();
  for (Link& s : seats_) s.awaySince = 0;
}

Room::~Room() { Close(); }

bool Room::Listen(std::string& error) {
  server_ = std::make_unique<QWebSocketServer>(QStringLiteral("torvik"), QWebSocketServer::NonSecureMode);
  server_->setMaxPendingConnections(static_cast<int>(MaxWaiting));
  server_->setHandshakeTimeout(config_.joinLimitMs);
  if (!server_->listen(config_.address, config_.port)) {
    error = server_->errorString().toStdString();
    server_.reset();
    return false;
  }
  connect(server_.get(), &QWebSocketServer::newConnection, this, &Room::Accept);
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
  return s.socket && s.greeted;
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

int Room::SeatOf(QWebSocket* ws) const {
  for (std::size_t k = 0; k < seats_.size(); ++k) {
    if (seats_[k].socket == ws) return static_cast<int>(k);
  }
  return -1;
}

void Room::Accept() {
  while (server_ && server_->hasPendingConnections()) {
    QWebSocket* ws = server_->nextPendingConnection();
    if (ws == nullptr) break;
    waiting_.erase(std::remove_if(waiting_.begin(), waiting_.end(), [](const auto& p) { return p.isNull(); }), waiting_.end());
    if (waiting_.size() >= MaxWaiting) {
      ws->abort();
      ws->deleteLater();
      continue;
    }
    // Set before the event loop reads a byte of it: nothing longer is ever buffered.
    ws->setMaxAllowedIncomingFrameSize(MaxMessageBytes);
    ws->setMaxAllowedIncomingMessageSize(MaxMessageBytes);
    ws->setReadBufferSize(2 * MaxMessageBytes);
    waiting_.push_back(ws);
    connect(ws, &QWebSocket::textMessageReceived, this, [this, ws](const QString& text) { Text(ws, text); });
    connect(ws, &QWebSocket::binaryMessageReceived, this, [this, ws](const QByteArray&) { Cut(ws, "a binary message"); });
    connect(ws, &QWebSocket::disconnected, this, [this, ws] { Gone(ws); });
    QPointer<QWebSocket> guard(ws);
    QTimer::singleShot(config_.joinLimitMs, this, [this, guard] {
      if (guard && SeatOf(guard) < 0) Cut(guard, "no join in time");
    });
  }
}

void Room::Text(QWebSocket* ws, const QString& text) {
  const int seat = SeatOf(ws);
  const QByteArray utf8 = text.toUtf8();
  const std::string message(utf8.constData(), static_cast<std::size_t>(utf8.size()));
  if (seat < 0) {
    Join(ws, message);
    return;
  }
  Link& s = seats_[static_cast<std::size_t>(seat)];
  if (!s.flood.Take(clock_.elapsed())) {
    Cut(ws, "more than " + std::to_string(MaxMessagesPerSecond) + " messages in a second");
    return;
  }
  if (!s.greeted) {
    const engines::SeatLine hello = engines::ReadSeatLine(message);
    if (hello.kind != engines::SeatLine::Kind::Hello || hello.version != engines::ProtocolVersion) {
      Cut(ws, "no greeting \"torvik 1\"");
      return;
    }
    Greeted(seat);
    return;
  }
  const FromSeat from = ReadFromSeat(message, s.asked && !s.answer);
  if (from.cut) {
    Cut(ws, from.why);
    return;
  }
  s.answer = from.decision;
  Wake();
}

void Room::Join(QWebSocket* ws, const std::string& message) {
  std::string why;
  const std::optional<JoinLine> join = ReadJoin(message, why);
  if (join) {
    std::vector<DoorSeat> door;
    for (const Link& s : seats_) door.push_back({s.remote, !s.socket.isNull(), s.token});
    const Admission a = Admit(*join, config_.code, door);
    if (a.admitted) {
      Link& s = seats_[static_cast<std::size_t>(join->seat)];
      if (s.socket) {
        // The seat's own token: the old connection is one that has not yet been seen to drop.
        QWebSocket* old = s.socket;
        s.socket = nullptr;
        old->disconnect(this);
        old->abort();
        old->deleteLater();
      }
      waiting_.erase(std::remove(waiting_.begin(), waiting_.end(), QPointer<QWebSocket>(ws)), waiting_.end());
      s.socket = ws;
      s.greeted = false;
      s.flood = FloodGuard{};
      if (join->token.empty()) {
        s.token = NewToken();
        if (onTokens) onTokens();
      }
      log_(Name(join->seat) + ": joined from " + ws->peerAddress().toString().toStdString());
      ws->sendTextMessage(QString::fromStdString(WriteWelcome(join->seat, s.token)));
      ws->sendTextMessage(QString::fromStdString(engines::WriteHello()));
      return;
    }
    why = a.why;
  }
  log_("a connection from " + ws->peerAddress().toString().toStdString() + " refused: " + why);
  ws->sendTextMessage(QString::fromStdString(WriteJoinRefused(why)));
  ws->flush();
  waiting_.erase(std::remove(waiting_.begin(), waiting_.end(), QPointer<QWebSocket>(ws)), waiting_.end());
  ws->disconnect(this);
  ws->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("refused"));
  ws->deleteLater();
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
  if (s.socket) s.socket->flush();
  if (onSeats) onSeats();
  Wake();
}

void Room::SendTo(Link& s, const std::string& line) {
  if (s.socket) s.socket->sendTextMessage(QString::fromStdString(line));
}

void Room::Gone(QWebSocket* ws) {
  const int seat = SeatOf(ws);
  if (seat >= 0) {
    Link& s = seats_[static_cast<std::size_t>(seat)];
    std::string how = "left";
    if (ws->closeCode() != QWebSocketProtocol::CloseCodeNormal && ws->closeCode() != 0) {
      how += " (" + std::to_string(static_cast<int>(ws->closeCode())) + " " + ws->closeReason().toStdString() + ")";
    }
    log_(Name(seat) + ": " + how);
    s.socket = nullptr;
    s.greeted = false;
    s.awaySince = clock_.elapsed();
    if (onSeats) onSeats();
    Wake();
  }
  waiting_.erase(std::remove(waiting_.begin(), waiting_.end(), QPointer<QWebSocket>(ws)), waiting_.end());
  ws->deleteLater();
}

void Room::Cut(QWebSocket* ws, const std::string& why) {
  const int seat = SeatOf(ws);
  log_((seat >= 0 ? Name(seat) : std::string("a connection from ") + ws->peerAddress().toString().toStdString()) +
       ": cut off: " + why);
  ws->disconnect(this);
  if (seat >= 0) {
    Link& s = seats_[static_cast<std::size_t>(seat)];
    s.socket = nullptr;
    s.greeted = false;
    s.answer.reset();
    s.awaySince = clock_.elapsed();
  }
  waiting_.erase(std::remove(waiting_.begin(), waiting_.end(), QPointer<QWebSocket>(ws)), waiting_.end());
  ws->abort();
  ws->deleteLater();
  if (seat >= 0 && onSeats) onSeats();
  Wake();
}

void Room::Drop(int seat, const std::string& why) {
  Link& s = seats_.at(static_cast<std::size_t>(seat));
  if (s.socket) Cut(s.socket, why);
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
    s.socket->flush();
  }
}

void Room::Table(int seat, std::string position) {
  Link& s = seats_.at(static_cast<std::size_t>(seat));
  s.table = std::move(position);
  if (Present(seat)) {
    SendTo(s, s.table);
    s.socket->flush();
  }
}

void Room::Send(int seat, const std::string& line) {
  Link& s = seats_.at(static_cast<std::size_t>(seat));
  if (!Present(seat)) return;
  SendTo(s, line);
  // Out at once: the player sees another seat's turn as it is played.
  s.socket->flush();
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
    s.socket->flush();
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
        Cut(s.socket, "no decision within " + std::to_string(config_.decisionLimitMs / 1000) + " s");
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
  for (Link& s : seats_) {
    if (s.socket) {
      QWebSocket* ws = s.socket;
      s.socket = nullptr;
      ws->disconnect(this);
      if (s.greeted) ws->sendTextMessage(QString::fromStdString(engines::WriteQuit()));
      ws->flush();
      ws->close();
      ws->deleteLater();
    }
  }
  for (auto& w : waiting_) {
    if (w) {
      w->disconnect(this);
      w->abort();
      w->deleteLater();
    }
  }
  waiting_.clear();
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
