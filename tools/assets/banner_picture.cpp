// The main menu picture that is also the help button (QXlog.tvk), and the intro's logo
// stored with the program: one banner at two sizes.
#include <QLinearGradient>
#include <QCoreApplication>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <functional>

#include "art_kit.h"
#include "artwork.h"

namespace torvik::art::kit {

QImage BannerPicture() {
  QImage image = NewImage(layout::HelpBanner.width, layout::HelpBanner.height, Qt::black);
  QPainter p(&image);
  Smooth(p);
  const QRectF r(0, 0, 297, 81);
  BannerBackground(p, r);
  // A faint grid on the chart side.
  p.setPen(QPen(QColor(255, 255, 255, 22), 1));
  for (int x = 168; x < 297; x += 12) p.drawLine(QPointF(x + 0.5, 6), QPointF(x + 0.5, 75));
  for (int y = 9; y < 78; y += 12) p.drawLine(QPointF(166, y + 0.5), QPointF(291, y + 0.5));
  Candles(p, 176, 66, 11, 10, 31u);

  GoldTitle(p, QPointF(14, 47), QCoreApplication::translate("Pictures", "Торвик"), PixelFont(Serif, 42, true));
  Text(p, QRectF(17, 52, 150, 18), Qt::AlignLeft | Qt::AlignVCenter, QCoreApplication::translate("Pictures", "биржевая игра"),
       PixelFont(SerifAlt, 13, false, true), QColor(196, 224, 236));

  // The hint that the same picture is the help button.
  const QPointF q(281, 16);
  p.setPen(QPen(QColor(120, 80, 20), 1));
  p.setBrush(QColor(246, 206, 100));
  p.drawEllipse(q, 9.5, 9.5);
  Text(p, QRectF(q.x() - 9, q.y() - 10, 18, 20), Qt::AlignCenter, QStringLiteral("?"), PixelFont(Sans, 14, true),
       QColor(14, 34, 72));

  p.setPen(QPen(QColor(255, 255, 255, 60), 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(0.5, 0.5, 296, 80));
  return image;
}

QImage LogoPicture() {
  QImage image = NewImage(329, 33, Qt::black);
  QPainter p(&image);
  Smooth(p);
  BannerBackground(p, QRectF(0, 0, 329, 33));
  // Only x 16..312 shows on the 297-pixel button.
  GoldTitle(p, QPointF(26, 25), QCoreApplication::translate("Pictures", "Торвик"), PixelFont(Serif, 24, true));
  Text(p, QRectF(120, 0, 186, 33), Qt::AlignRight | Qt::AlignVCenter, QCoreApplication::translate("Pictures", "щёлкните, чтобы начать  ▶"),
       PixelFont(Sans, 11), QColor(214, 232, 240));
  return image;
}

}  // namespace torvik::art::kit
