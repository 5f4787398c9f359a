// The time from the host sending a line of the table (another seat's event, as a decision is taken
// there) to a client holding it, over the loopback: through the network room and a WebSocket
// client, and through a bare TCP connection carrying the same line, the two taking turns.
// Prints "room MICROSECONDS" and "tcp MICROSECONDS" lines, one a round of 200 lines (median each).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QWebSocket>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <vector>

#include "net/room.h"

namespace {

using Clock = std::chrono::steady_clock;
std::atomic<int64_t> received{0};
std::atomic<int64_t> receivedAt{0};

int64_t Now() { return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count(); }

// Waits, serving the host's events, until the client has taken `count` lines.
void AwaitClient(int64_t count) {
  while (received.load() < count) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
  constexpr int Lines = 200;
  const std::string line = "event 0 sell 3 120 160";

  torvik::net::RoomConfig config;
  config.address = QHostAddress::LocalHost;
  config.port = 0;
  torvik::net::Room room(config, {false, true}, [](const std::string&) {});
  std::string error;
  if (!room.Listen(error)) return 1;
  const quint16 port = room.Port();
  const std::string code = room.Code();

  QTcpServer tcp;
  tcp.listen(QHostAddress::LocalHost, 0);
  const quint16 tcpPort = tcp.serverPort();

  // The clients live on a thread of their own, as they would in another process.
  QThread thread;
  QWebSocket* ws = nullptr;
  QTcpSocket* raw = nullptr;
  QObject worker;
  worker.moveToThread(&thread);
  thread.start();
  QMetaObject::invokeMethod(
      &worker,
      [&] {
        ws = new QWebSocket();
        QObject::connect(ws, &QWebSocket::connected, [&] { ws->sendTextMessage(QString::fromStdString("join 1 " + code + " 1")); });
        QObject::connect(ws, &QWebSocket::textMessageReceived, [&](const QString& text) {
          if (text == "torvik 1") ws->sendTextMessage("torvik 1");
          if (text.startsWith("event ")) {
            receivedAt = Now();
            ++received;
          }
        });
        ws->open(QUrl(QStringLiteral("ws://127.0.0.1:%1/").arg(port)));
        raw = new QTcpSocket();
        QObject::connect(raw, &QTcpSocket::readyRead, [&] {
          while (raw->canReadLine()) {
            raw->readLine();
            receivedAt = Now();
            ++received;
          }
        });
        raw->connectToHost(QHostAddress::LocalHost, tcpPort);
      },
      Qt::BlockingQueuedConnection);
  const bool joined = room.WaitForSeats(10000);
  const bool connected = tcp.hasPendingConnections() || tcp.waitForNewConnection(10000);
  QTcpSocket* server = connected ? tcp.nextPendingConnection() : nullptr;
  if (!joined || server == nullptr) {
    std::fprintf(stderr, "net_latency: the clients did not connect (%d %d)\n", int{joined}, int{connected});
    thread.quit();
    thread.wait();
    return 1;
  }

  for (int r = 0; r < rounds; ++r) {
    std::vector<double> viaRoom, viaTcp;
    for (int i = 0; i < Lines; ++i) {
      const int64_t before = received.load();
      const int64_t t0 = Now();
      room.Send(1, line);
      AwaitClient(before + 1);
      viaRoom.push_back(static_cast<double>(receivedAt.load() - t0) / 1000.0);

      const int64_t before2 = received.load();
      const int64_t t1 = Now();
      server->write(QByteArray::fromStdString(line + "\n"));
      server->flush();
      AwaitClient(before2 + 1);
      viaTcp.push_back(static_cast<double>(receivedAt.load() - t1) / 1000.0);
    }
    std::printf("room %.1f\ntcp %.1f\n", Median(viaRoom), Median(viaTcp));
    std::fflush(stdout);
  }
  QMetaObject::invokeMethod(
      &worker,
      [&] {
        delete ws;
        delete raw;
      },
      Qt::BlockingQueuedConnection);
  thread.quit();
  thread.wait();
  return 0;
}
