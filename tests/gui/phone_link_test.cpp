// The phone's way into a hosted game: the address chosen for it, the page's address for a seat,
// the QR codes drawn sharp, and the room window's codes. With --read, the codes are read back by
// zbarimg (zbar-tools) as a phone's camera reads them; without zbarimg that run says so and exits
// 77, which the suite counts as skipped.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <vector>

#include "netplay/phone_link.h"
#include "netplay/room_window.h"

Q_DECLARE_METATYPE(std::vector<torvik::LocalAddress>)

namespace torvik::guitest {

class PhoneLinkTest : public QObject {
  Q_OBJECT
 private slots:
  void PhoneAddressIsTheLocalNetworks_data();
  void PhoneAddressIsTheLocalNetworks();
  void QrCodesAreSharp_data();
  void QrCodesAreSharp();
  void RoomShowsACodeForEverySeat();
};

class QrReadTest : public QObject {
  Q_OBJECT
 private slots:
  void CodesReadBackAsTheirAddresses();
  void RoomsCodesReadBack();
};

namespace {

using Addresses = std::vector<LocalAddress>;

LocalAddress Up(const char* address) { return {QHostAddress(QString::fromLatin1(address)), true, true, false}; }

const std::vector<RoomSeat> Seats = {
    {.seat = 1, .name = QStringLiteral("Боря"), .present = true},
    {.seat = 2, .name = QStringLiteral("Вера")},
    {.seat = 3, .name = QStringLiteral("Гена"), .handedOver = true},
    {.seat = 4, .name = QStringLiteral("Дима"), .awaySeconds = 100},
    {.seat = 5, .name = QStringLiteral("Ева")},
    {.seat = 6, .name = QStringLiteral("Жора")},
    {.seat = 7, .name = QStringLiteral("Зоя")},
};

// What zbarimg reads in `image`, or the reason it read nothing.
QString Read(const QImage& image, const QString& name) {
  const QTemporaryDir dir;
  const QString file = QDir(dir.path()).filePath(name + QStringLiteral(".png"));
  if (!image.save(file)) return QStringLiteral("(not saved)");
  QProcess zbar;
  zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), file});
  if (!zbar.waitForFinished(20000)) return QStringLiteral("(zbarimg did not finish)");
  return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
}

// With TORVIK_SHOTS naming a folder, keeps a picture of `widget` there as NAME.png, for a person
// to look at (run under Xvfb with QT_QPA_PLATFORM=xcb to see the real fonts).
void Shot(QWidget* widget, const QString& name) {
  const QString folder = qEnvironmentVariable("TORVIK_SHOTS");
  if (folder.isEmpty()) return;
  QDir().mkpath(folder);
  widget->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

QImage Picture(const RoomWindow& room, int player) {
  const auto* label = room.findChild<QLabel*>(QStringLiteral("RoomQr%1").arg(player));
  return label == nullptr ? QImage() : label->pixmap().toImage();
}

}  // namespace

void PhoneLinkTest::PhoneAddressIsTheLocalNetworks_data() {
  QTest::addColumn<Addresses>("addresses");
  QTest::addColumn<QString>("chosen");
  const LocalAddress loopback{QHostAddress(QHostAddress::LocalHost), true, true, true};
  QTest::newRow("the home network's after the loopback") << Addresses{loopback, Up("192.168.1.5")} << "192.168.1.5";
  QTest::newRow("a private one before a public one") << Addresses{Up("203.0.113.7"), Up("10.1.2.3")} << "10.1.2.3";
  QTest::newRow("172.16/12 is private, 172.32 is not") << Addresses{Up("172.32.0.1"), Up("172.31.255.254")} << "172.31.255.254";
  QTest::newRow("IPv6 is left aside") << Addresses{Up("fe80::1"), Up("2001:db8::1"), Up("192.168.0.9")} << "192.168.0.9";
  QTest::newRow("an interface that is down or not running")
      << Addresses{{QHostAddress(QStringLiteral("10.0.0.2")), false, false, false},
                   {QHostAddress(QStringLiteral("192.168.7.7")), true, false, false}, Up("172.20.1.1")}
      << "172.20.1.1";
  QTest::newRow("no private one: any but the loopback") << Addresses{loopback, Up("198.51.100.2")} << "198.51.100.2";
  QTest::newRow("no private one up: a down one rather than none")
      << Addresses{{QHostAddress(QStringLiteral("192.168.7.7")), true, false, false}} << "192.168.7.7";
  QTest::newRow("a loopback address on another interface") << Addresses{Up("127.0.1.1")} << "127.0.0.1";
  QTest::newRow("the loopback alone") << Addresses{loopback, {QHostAddress(QHostAddress::LocalHostIPv6), true, true, true}}
                                      << "127.0.0.1";
  QTest::newRow("nothing at all") << Addresses{} << "127.0.0.1";
}

void PhoneLinkTest::PhoneAddressIsTheLocalNetworks() {
  QFETCH(Addresses, addresses);
  QFETCH(QString, chosen);
  QCOMPARE(PhoneAddress(addresses).toString(), chosen);
  // The page's address names the seat as the join line does (from 0).
  QCOMPARE(PhoneUrl(PhoneAddress(addresses), 47319, QStringLiteral("ABCD2345"), 2),
           QStringLiteral("http://%1:47319/?code=ABCD2345&seat=3").arg(chosen));
  QCOMPARE(PhoneHome(PhoneAddress(addresses), 5000), QStringLiteral("http://%1:5000/").arg(chosen));
}

void PhoneLinkTest::QrCodesAreSharp_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("side");
  QTest::newRow("a short address") << "http://10.0.0.5:47319/?code=ABCD2345&seat=1" << 160;
  QTest::newRow("the longest IPv4 address") << "http://192.168.100.200:65535/?code=ZZZZ9999&seat=7" << 160;
  QTest::newRow("twice the pixels") << "http://192.168.1.5:47319/?code=ABCD2345&seat=2" << 320;
  QTest::newRow("less than a pixel a module") << "http://192.168.1.5:47319/?code=ABCD2345&seat=2" << 20;
}

void PhoneLinkTest::QrCodesAreSharp() {
  QFETCH(QString, text);
  QFETCH(int, side);
  const QImage image = QrImage(text.toUtf8(), side).convertToFormat(QImage::Format_RGB32);
  QVERIFY(!image.isNull());
  QCOMPARE(image.width(), image.height());
  // The top-left finder pattern starts after the quiet zone of 4 modules and is 7 modules wide.
  int first = -1, y0 = -1;
  for (int y = 0; y < image.height() && first < 0; ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixel(x, y) != qRgb(255, 255, 255)) {
        first = x;
        y0 = y;
        break;
      }
    }
  }
  QVERIFY(first > 0 && first % 4 == 0);
  const int module = first / 4;
  QCOMPARE(y0, first);
  for (int x = first; x < first + 7 * module; ++x) QCOMPARE(image.pixel(x, y0), qRgb(0, 0, 0));
  QCOMPARE(image.pixel(first + 7 * module, y0), qRgb(255, 255, 255));
  QCOMPARE(image.width() % module, 0);
  const int modules = image.width() / module;
  QVERIFY2((modules - 8 - 21) % 4 == 0 && modules >= 29, qPrintable(QString::number(modules)));  // a QR version's size
  // As large as fits, in whole pixels a module.
  if (side >= modules) {
    QVERIFY(image.width() <= side);
    QVERIFY(side - image.width() < modules);
  } else {
    QCOMPARE(module, 1);
  }
  // Black on white, each module one colour, and the quiet zone white.
  for (int my = 0; my < modules; ++my) {
    for (int mx = 0; mx < modules; ++mx) {
      const QRgb c = image.pixel(mx * module, my * module);
      QVERIFY(c == qRgb(0, 0, 0) || c == qRgb(255, 255, 255));
      if (mx < 4 || my < 4 || mx >= modules - 4 || my >= modules - 4) QCOMPARE(c, qRgb(255, 255, 255));
      for (int dy = 0; dy < module; ++dy) {
        for (int dx = 0; dx < module; ++dx) {
          if (image.pixel(mx * module + dx, my * module + dy) != c) QFAIL(qPrintable(QStringLiteral("module %1,%2 is not one colour").arg(mx).arg(my)));
        }
      }
    }
  }
}

void PhoneLinkTest::RoomShowsACodeForEverySeat() {
  RoomWindow room(47319, QStringLiteral("ABCD2345"));
  room.show();
  QVERIFY(QTest::qWaitForWindowExposed(&room));
  room.ShowSeats(Seats);
  QCoreApplication::processEvents();
  const QString home = QStringLiteral("http://%1:47319/").arg(room.PhoneHost().toString());
  QCOMPARE(room.PhoneHost(), PhoneAddress(LocalAddresses()));
  const auto* typed = room.findChild<QLabel*>(QStringLiteral("RoomPhoneTyped"));
  QVERIFY(typed != nullptr && typed->isVisible());
  QVERIFY2(typed->text().contains(QStringLiteral("Адрес: ") + home), qPrintable(typed->text()));
  QVERIFY(typed->text().contains(QStringLiteral("Код: ABCD2345")));
  for (const RoomSeat& s : Seats) {
    const auto* label = room.findChild<QLabel*>(QStringLiteral("RoomQr%1").arg(s.seat + 1));
    // A seat the computer plays for good has no code; every other one has its own.
    QCOMPARE(label != nullptr, !s.handedOver);
    if (label == nullptr) continue;
    QVERIFY(label->isVisible());
    const QString url = home + QStringLiteral("?code=ABCD2345&seat=%1").arg(s.seat + 1);
    QVERIFY2(label->accessibleName().contains(url), qPrintable(label->accessibleName()));
    const QSize shown = label->pixmap().deviceIndependentSize().toSize();
    QVERIFY2(shown.width() >= 110 && shown.width() <= 160 && shown.width() == shown.height(),
             qPrintable(QStringLiteral("%1x%2").arg(shown.width()).arg(shown.height())));
  }
  Shot(&room, QStringLiteral("room-phones"));
  // Six codes in two rows: the window stays within a small screen.
  QVERIFY2(room.width() <= 800 && room.height() <= 700, qPrintable(QStringLiteral("%1x%2").arg(room.width()).arg(room.height())));
  // A seat handed over loses its code; no network seat left, no phones at all.
  std::vector<RoomSeat> fewer = Seats;
  fewer[1].handedOver = true;
  room.ShowSeats(fewer);
  QVERIFY(room.findChild<QLabel*>(QStringLiteral("RoomQr3")) == nullptr);
  QVERIFY(room.findChild<QLabel*>(QStringLiteral("RoomQr2")) != nullptr);
  room.ShowSeats({});
  QVERIFY(!room.findChild<QWidget*>(QStringLiteral("RoomPhones"))->isVisible());
  QVERIFY(room.findChild<QLabel*>(QStringLiteral("RoomQr2")) == nullptr);
}

void QrReadTest::CodesReadBackAsTheirAddresses() {
  for (const QString& url : {QStringLiteral("http://10.0.0.5:47319/?code=ABCD2345&seat=1"),
                             QStringLiteral("http://192.168.100.200:65535/?code=ZZZZ9999&seat=7"),
                             QStringLiteral("http://127.0.0.1:47319/?code=K7QX2M9D&seat=4")}) {
    for (const int side : {160, 320}) {
      QCOMPARE(Read(QrImage(url.toUtf8(), side), QStringLiteral("code")), url);
    }
  }
}

void QrReadTest::RoomsCodesReadBack() {
  RoomWindow room(47319, QStringLiteral("K7QX2M9D"));
  room.show();
  QVERIFY(QTest::qWaitForWindowExposed(&room));
  room.ShowSeats(Seats);
  for (const RoomSeat& s : Seats) {
    if (s.handedOver) continue;
    const QImage picture = Picture(room, s.seat + 1);
    QVERIFY(!picture.isNull());
    QCOMPARE(Read(picture, QStringLiteral("seat%1").arg(s.seat)), PhoneUrl(room.PhoneHost(), 47319, QStringLiteral("K7QX2M9D"), s.seat));
  }
  // And as the window shows it, through the label's own painting.
  const auto* label = room.findChild<QLabel*>(QStringLiteral("RoomQr2"));
  QCOMPARE(Read(const_cast<QLabel*>(label)->grab().toImage(), QStringLiteral("shown")),
           PhoneUrl(room.PhoneHost(), 47319, QStringLiteral("K7QX2M9D"), 1));
}

}  // namespace torvik::guitest

int main(int argc, char* argv[]) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qunsetenv("LC_ALL");
  qunsetenv("LC_MESSAGES");
  qputenv("LANG", "C.UTF-8");
  QApplication application(argc, argv);
  std::vector<char*> args(argv, argv + argc);
  if (args.size() > 1 && QByteArray(args[1]) == "--read") {
    args.erase(args.begin() + 1);
    if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty()) {
      std::puts("zbarimg (zbar-tools) is missing: the QR codes are not read back");
      return 77;
    }
    torvik::guitest::QrReadTest test;
    return QTest::qExec(&test, static_cast<int>(args.size()), args.data());
  }
  torvik::guitest::PhoneLinkTest test;
  return QTest::qExec(&test, static_cast<int>(args.size()), args.data());
}

#include "phone_link_test.moc"
