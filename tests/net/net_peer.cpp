// A client that misbehaves on purpose, for the room's fault tests: it joins (or tries to) and then
// does one wrong thing, and says whether the host cut it off or refused it as it should.
// Usage: net_peer MODE HOST PORT CODE SEAT
//   hold        joins, prints its token and every line, ends its first trading pass and never
//               answers the free move's question (to be killed there, with its roll shown)
//   garbage     joins, greets, sends bytes that are not the protocol
//   wrong-code  joins with a code that is not the host's
//   taken       joins a seat that another player holds
//   out-of-turn joins, greets, and sends a decision nobody asked for
//   huge        joins, greets, and sends 10 MB in one message
// Exit 0 when the host refused or cut it off, 1 when it did not within 20 s.
#include <QCoreApplication>
#include <QTimer>
#include <QUrl>
#include <QWebSocket>
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 6) {
    std::fprintf(stderr, "usage: net_peer MODE HOST PORT CODE SEAT\n");
    return 2;
  }
  const QString mode = QString::fromUtf8(argv[1]);
  QString code = QString::fromUtf8(argv[4]);
  if (mode == "wrong-code") code = code.startsWith('A') ? "BBBBBBBB" : "AAAAAAAA";
  const QString seat = QString::fromUtf8(argv[5]);

  QWebSocket ws;
  bool greeted = false;
  int rc = 1;
  QObject::connect(&ws, &QWebSocket::connected, [&] { ws.sendTextMessage("join 1 " + code + " " + seat); });
  QObject::connect(&ws, &QWebSocket::textMessageReceived, [&](const QString& text) {
    std::printf("%s\n", text.toUtf8().constData());
    std::fflush(stdout);
    if (text.startsWith("refused join")) rc = 0;
    if (text.startsWith("welcome ")) std::printf("token: %s\n", text.section(' ', 2).toUtf8().constData());
    if (mode == "hold" && (text == "ask sell" || text == "ask buy")) ws.sendTextMessage("done");
    if (text != "torvik 1" || greeted) return;
    greeted = true;
    ws.sendTextMessage("torvik 1");
    if (mode == "garbage") ws.sendTextMessage(QString::fromUtf8("\x01\x02 sell sell 99999999999999"));
    if (mode == "out-of-turn") ws.sendTextMessage("buy 1 5");
    if (mode == "huge") ws.sendTextMessage(QString(10 * 1024 * 1024, QChar('x')));
    std::fflush(stdout);
  });
  QObject::connect(&ws, &QWebSocket::disconnected, [&] {
    std::printf("closed\n");
    if (mode != "hold" && mode != "wrong-code" && mode != "taken") rc = 0;
    app.exit(rc);
  });
  QTimer::singleShot(20000, [&] {
    std::printf("still connected\n");
    app.exit(1);
  });
  QUrl url;
  url.setScheme("ws");
  url.setHost(QString::fromUtf8(argv[2]));
  url.setPort(QString::fromUtf8(argv[3]).toInt());
  url.setPath("/");
  ws.open(url);
  return app.exec();
}
