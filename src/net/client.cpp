/*
 * Holds one WebSocket to the host at a time and replaces it whenever it fails. Open makes a socket
 * that sends the join line once connected; Text reads the first line as the host's verdict on the
 * join and gives later ones to the player. Lost drops a dead socket and schedules Open again while
 * patience lasts. A result is given only by Finish, once, after which over_ stops any further
 * attempt. Run waits for that result in an event loop of its own, while Start returns and leaves
 * it to onFinished.
 */
#include "net/client.h"

#include <QEventLoop>
#include <QTimer>
#include <QUrl>
#include <QWebSocket>

#include "net/gate.h"

namespace torvik::net {

bool SplitAddress(const std::string& text, QString& host, uint16_t& port) {
  std::string name;
  if (!SplitHostPort(text, false, false, name, port)) return false;
  host = QString::fromStdString(name);
  return true;
}

SeatClient::SeatClient(ClientConfig config, Player player, std::function<void(const std::string&)> log)
    : config_(std::move(config)), player_(std::move(player)), log_(std::move(log)) {}

// Signals are cut off first: abort can emit `disconnected`, which would run Lost on an object
// being destroyed.
SeatClient::~SeatClient() {
  if (socket_) {
    socket_->disconnect(this);
    socket_->abort();
    delete socket_;
  }
}

void SeatClient::Open() {
  if (over_) return;
  if (socket_) {
    socket_->disconnect(this);
    socket_->deleteLater();
  }
  // Each connection must be welcomed anew, so its first line is again read as the verdict on the
  // join.
  welcomed_ = false;
  auto* ws = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
  ws->setMaxAllowedIncomingFrameSize(MaxMessageBytes);
  ws->setMaxAllowedIncomingMessageSize(MaxMessageBytes);
  ws->setReadBufferSize(2 * MaxMessageBytes);
  socket_ = ws;
  connect(ws, &QWebSocket::connected, this, [this, ws] {
    reached_ = true;
    JoinLine j;
    j.version = 1;
    j.code = config_.code;
    j.seat = config_.seat;
    // After a first welcome this is the token the host gave, which is what makes a later join a
    // comeback.
    j.token = config_.token;
    ws->sendTextMessage(QString::fromStdString(WriteJoin(j)));
  });
  connect(ws, &QWebSocket::textMessageReceived, this, &SeatClient::Text);
  connect(ws, &QWebSocket::binaryMessageReceived, this, [this] {
    log_("the host sent a binary message");
    Finish(1);
  });
  // A refused or failed connection may say so by an error alone, or by an error and then its end.
  connect(ws, &QWebSocket::disconnected, this, [this, ws] {
    // A late signal from a socket already replaced must not bring down the current one.
    if (ws == socket_) Lost();
  });
  connect(ws, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, [this, ws](QAbstractSocket::SocketError error) {
    if (ws == socket_) lastError_ = error;
    // An error on a socket that is still closing is only noted here; its `disconnected` signal
    // then leads to Lost.
    if (ws == socket_ && ws->state() == QAbstractSocket::UnconnectedState) Lost();
  });
  QUrl url;
  url.setScheme(QStringLiteral("ws"));
  url.setHost(config_.host);
  url.setPort(config_.port);
  url.setPath(QStringLiteral("/"));
  ws->open(url);
}

void SeatClient::Text(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  const std::string line(utf8.constData(), static_cast<std::size_t>(utf8.size()));
  if (!welcomed_) {
    if (const std::optional<Welcome> w = ReadWelcome(line); w && w->seat == config_.seat) {
      welcomed_ = true;
      config_.token = w->token;
      // Stops the patience clock, so the next loss starts a full new wait.
      lostAt_.invalidate();
      log_("joined seat " + std::to_string(w->seat));
      return;
    }
    // "refused join " is 13 characters, so "refused join wrong code" leaves "wrong code". The
    // host's text is cut to a bounded length before it is kept or logged.
    if (line.rfind("refused join ", 0) == 0) refusal_ = line.substr(13, 120);
    log_(line.rfind("refused join ", 0) == 0 ? "the host " + line.substr(0, 200) : "the host did not welcome this seat");
    Finish(3);
    return;
  }
  std::string answer;
  switch (player_(line, answer)) {
    case Step::Quiet: break;
    case Step::Answer:
      if (socket_) socket_->sendTextMessage(QString::fromStdString(answer));
      break;
    case Step::Quit: Finish(0); break;
    case Step::Broken:
      log_("the host sent what is not the protocol: " + answer);
      Finish(1);
      break;
  }
}

void SeatClient::Lost() {
  if (over_) return;
  if (socket_ && !welcomed_ && !toldUnseated_) {
    // Said once: a player who is kept waiting (a crowded or busy host) knows why nothing happens.
    toldUnseated_ = true;
    std::string why = socket_->closeReason().toStdString().substr(0, 120);
    if (why.empty()) why = socket_->errorString().toStdString().substr(0, 120);
    log_("no seat yet (" + why + "); trying again");
  }
  if (socket_) {
    // The socket may say it is disconnected before it says why.
    if (socket_->error() != QAbstractSocket::UnknownSocketError) lastError_ = socket_->error();
    // Only once for each connection: the next one is made afresh.
    socket_->disconnect(this);
    // Lost can run inside one of this socket's own signals, so the socket is deleted later, from
    // the event loop.
    socket_->deleteLater();
    socket_ = nullptr;
  }
  // The clock already runs during a first connection or repeated failures; only a loss after a
  // welcome starts it here.
  if (!lostAt_.isValid()) {
    lostAt_.start();
    log_("the connection is lost; coming back");
  }
  if (lostAt_.elapsed() >= config_.patienceMs) {
    log_("the host cannot be reached");
    Finish(1);
    return;
  }
  // Tied to `this`, so the retry is dropped if the client is destroyed first.
  QTimer::singleShot(250, this, &SeatClient::Open);
}

void SeatClient::Finish(int rc) {
  if (over_) return;
  // Set before the socket and loop are touched, so a second call changes nothing and a pending
  // Open returns at once.
  over_ = true;
  rc_ = rc;
  if (socket_) {
    socket_->disconnect(this);
    socket_->close();
  }
  if (loop_ != nullptr) loop_->quit();
  if (onFinished) onFinished(rc);
}

void SeatClient::Start() {
  lostAt_.start();
  Open();
}

// A line given before the welcome or between connections is dropped, not queued.
void SeatClient::Send(const std::string& line) {
  if (socket_ && welcomed_) socket_->sendTextMessage(QString::fromStdString(line));
}

int SeatClient::Run() {
  QEventLoop loop;
  loop_ = &loop;
  lostAt_.start();  // the first connection has the same patience as a comeback
  Open();
  // Open may already have finished the client; quitting a loop that is not yet running has no
  // effect, so exec would then wait forever.
  if (!over_) loop.exec();
  loop_ = nullptr;
  return rc_;
}

}  // namespace torvik::net
