/*
 * Finds an address of this computer that a phone may reach, builds the page's links from it and
 * draws a text as a QR picture. LocalAddresses takes a snapshot of the interfaces, and
 * PhoneAddress chooses from whatever list it is handed, so the choice can be tried with a made-up
 * list. The functions keep no state between calls.
 */
#include "netplay/phone_link.h"

#include <QNetworkInterface>
#include <qrencode.h>

#include <algorithm>
#include <memory>

namespace torvik {
namespace {

bool IsPrivate(const QHostAddress& a) {
  for (const char* net : {"10.0.0.0/8", "172.16.0.0/12", "192.168.0.0/16"}) {
    if (a.isInSubnet(QHostAddress::parseSubnet(QString::fromLatin1(net)))) return true;
  }
  return false;
}

bool IsOutward(const LocalAddress& a) {
  // Either sign of loopback rules an address out: the interface's flag or the address itself.
  return a.address.protocol() == QAbstractSocket::IPv4Protocol && !a.loopback && !a.address.isLoopback();
}

}  // namespace

std::vector<LocalAddress> LocalAddresses() {
  std::vector<LocalAddress> all;
  for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
    const QNetworkInterface::InterfaceFlags f = i.flags();
    for (const QNetworkAddressEntry& e : i.addressEntries()) {
      all.push_back({e.ip(), f.testFlag(QNetworkInterface::IsUp), f.testFlag(QNetworkInterface::IsRunning),
                     f.testFlag(QNetworkInterface::IsLoopBack)});
    }
  }
  return all;
}

QHostAddress PhoneAddress(const std::vector<LocalAddress>& addresses) {
  for (const LocalAddress& a : addresses) {
    if (IsOutward(a) && a.up && a.running && IsPrivate(a.address)) return a.address;
  }
  // The fallback no longer asks for up, running or a private range; the first match in list order
  // wins.
  for (const LocalAddress& a : addresses) {
    if (IsOutward(a)) return a.address;
  }
  return QHostAddress(QHostAddress::LocalHost);
}

QString PhoneHome(const QHostAddress& address, int port) {
  return QStringLiteral("http://%1:%2/").arg(address.toString()).arg(port);
}

QString PhoneUrl(const QHostAddress& address, int port, const QString& code, int seat) {
  return PhoneHome(address, port) + QStringLiteral("?code=%1&seat=%2").arg(code).arg(seat + 1);
}

QImage QrImage(const QByteArray& text, int side) {
  // Byte mode, medium correction: a screen seen at an angle, in a room's light, still reads.
  const std::unique_ptr<QRcode, void (*)(QRcode*)> code(QRcode_encodeString8bit(text.constData(), 0, QR_ECLEVEL_M),
                                                         QRcode_free);
  if (code == nullptr || code->width <= 0) return {};
  const int width = code->width;
  const int quiet = 4;
  const int modules = width + 2 * quiet;
  // Rounding down keeps modules whole: 29 modules and the margins make 37, so a side of 200 gives
  // 5 pixels each and an image of 185. A side under 37 still gives 1, and the image is then larger
  // than asked.
  const int module = std::max(1, side / modules);
  QImage image(modules * module, modules * module, QImage::Format_RGB32);
  image.fill(Qt::white);
  const QRgb black = qRgb(0, 0, 0);
  for (int y = 0; y < width; ++y) {
    for (int x = 0; x < width; ++x) {
      // Bit 0 of each of libqrencode's bytes: the module is dark.
      if ((code->data[y * width + x] & 1) == 0) continue;
      for (int dy = 0; dy < module; ++dy) {
        // Format_RGB32 keeps each pixel in 32 bits, so a row can be filled as QRgb values.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine((y + quiet) * module + dy));
        std::fill_n(line + (x + quiet) * module, module, black);
      }
    }
  }
  return image;
}

}  // namespace torvik
