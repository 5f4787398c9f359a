// The client's end of network play: it joins a hosted game's seat with the code, keeps the seat's
// token, answers the host's questions through a player of its own, and when the connection drops
// comes back with the token until the host is there again or its patience ends.
#pragma once

#include <QAbstractSocket>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <string>
#include <string_view>

class QWebSocket;
class QEventLoop;

namespace torvik::net {

struct ClientConfig {
  QString host;
  uint16_t port = 0;
  std::string code;
  int seat = 0;
  std::string token;    // a seat token from an earlier join, or empty
  int patienceMs = 60000;  // how long to keep coming back after the connection is lost
};

class SeatClient final : public QObject {
  Q_OBJECT

 public:
  // What the client does with each line of the host after the welcome: `answer` set (and true)
  // when a line must go back. False from `player` ends the client with an error.
  enum class Step { Quiet, Answer, Quit, Broken };
  using Player = std::function<Step(std::string_view line, std::string& answer)>;

  SeatClient(ClientConfig config, Player player, std::function<void(const std::string&)> log);
  ~SeatClient() override;

  // Plays until the host says "quit" (0), refuses the join (3), or cannot be reached (1).
  int Run();
  // The same without waiting here: `onFinished` gets the result when the client is over.
  void Start();
  std::function<void(int)> onFinished;
  // A line to the host now (a window's decision, made when its player makes it).
  void Send(const std::string& line);
  const std::string& Token() const { return config_.token; }
  // The host has given this client its seat (and not yet been lost since).
  bool Welcomed() const { return welcomed_; }
  // A connection to the host was made at least once (something listens at the address).
  bool Reached() const { return reached_; }
  // How the last connection failed, for a window to say it in its own words.
  QAbstractSocket::SocketError LastError() const { return lastError_; }
  // The host's own words when it refused the join ("wrong code", ...), or empty.
  const std::string& Refusal() const { return refusal_; }

 private:
  void Open();
  void Text(const QString& text);
  void Lost();
  void Finish(int rc);

  ClientConfig config_;
  Player player_;
  std::function<void(const std::string&)> log_;
  QPointer<QWebSocket> socket_;
  bool welcomed_ = false;
  bool reached_ = false;
  QAbstractSocket::SocketError lastError_ = QAbstractSocket::UnknownSocketError;
  std::string refusal_;
  bool toldUnseated_ = false;  // a connection ended before the welcome has been said
  bool over_ = false;
  int rc_ = 1;
  QElapsedTimer lostAt_;
  QEventLoop* loop_ = nullptr;
};

// "host:port" (a name, an IPv4 address or [an IPv6 address]); false when it is not one.
bool SplitAddress(const std::string& text, QString& host, uint16_t& port);

}  // namespace torvik::net
