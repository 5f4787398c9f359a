// The exchange board with the eight tracks and their 33 level marks (Tablo.tvk).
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

namespace {

QPointF MarkCentre(int firm, int level) {
  const QPoint m = BoardMarker(firm, level);
  return QPointF(m.x() + layout::MarkerWidth / 2.0 - TabloAt.x(), m.y() + layout::MarkerHeight / 2.0 - TabloAt.y());
}

}  // namespace

QImage TabloPicture() {
  const QColor board(246, 242, 226);
  QImage image = NewImage(470, 180, board);
  QPainter p(&image);
  Smooth(p);

  // Light bands under every other track, following the rows' sink.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(234, 228, 204));
  for (int f = 2; f <= Firms; f += 2) {
    QPolygonF band;
    band << QPointF(0, MarkCentre(f, 1).y() - 7.5);
    for (int l = 1; l <= Levels; ++l) band << MarkCentre(f, l) + QPointF(0, -7.5);
    band << QPointF(432, MarkCentre(f, Levels).y() - 7.5) << QPointF(432, MarkCentre(f, Levels).y() + 7.5);
    for (int l = Levels; l >= 1; --l) band << MarkCentre(f, l) + QPointF(0, 7.5);
    band << QPointF(0, MarkCentre(f, 1).y() + 7.5);
    p.drawPolygon(band);
  }

  // Guide lines every five levels.
  p.setPen(QPen(QColor(196, 184, 150), 1, Qt::DotLine));
  for (int l = 5; l <= Levels; l += 5) {
    p.drawLine(MarkCentre(1, l) + QPointF(0, -9), MarkCentre(Firms, l) + QPointF(0, 9));
  }

  // The tracks and their 33 level marks.
  for (int f = 1; f <= Firms; ++f) {
    QPolygonF track;
    for (int l = 1; l <= Levels; ++l) track << MarkCentre(f, l);
    p.setPen(QPen(QColor(120, 110, 92), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(track);
    QPen dashed(FirmColour(f), 1, Qt::DashLine);
    dashed.setDashPattern({2, 2});
    p.setPen(dashed);
    p.drawLine(track.back() + QPointF(5, 0), QPointF(440, track.back().y()));
    for (int l = 1; l <= Levels; ++l) {
      const QPointF c = MarkCentre(f, l);
      if (l % 5 == 0) {
        p.setPen(QPen(QColor(40, 40, 56), 1.2));
        p.drawLine(c + QPointF(0, -4.5), c + QPointF(0, 4.5));
      }
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(24, 30, 60));
      p.drawEllipse(c, 2.0, 2.0);
    }
    // Firm number at the right end.
    const QPointF disc(448, track.back().y());
    p.setPen(QPen(FirmColour(f).darker(160), 1));
    p.setBrush(FirmColour(f));
    p.drawEllipse(disc, 7.5, 7.5);
    Text(p, QRectF(disc.x() - 8, disc.y() - 8, 16, 16), Qt::AlignCenter, QString::number(f), PixelFont(Sans, 11, true),
         Qt::white);
  }
  Text(p, QRectF(430, 2, 38, 12), Qt::AlignCenter, QCoreApplication::translate("Pictures", "фирма"), PixelFont(SerifAlt, 9, false, true),
       QColor(90, 80, 60));

  // Price scale under the last track: a tick per level, a price every five levels.
  QPolygonF ruler;
  for (int l = 1; l <= Levels; ++l) ruler << MarkCentre(Firms, l) + QPointF(0, 9);
  p.setPen(QPen(QColor(90, 80, 60), 1));
  p.drawPolyline(ruler);
  const QFont scaleFont = PixelFont(Sans, 9, true);
  for (int l = 1; l <= Levels; ++l) {
    const QPointF r = ruler[l - 1];
    const bool labelled = l == 1 || l % 5 == 0 || l == Levels;
    p.setPen(QPen(QColor(90, 80, 60), 1));
    p.drawLine(r, r + QPointF(0, labelled ? 4 : 2));
    if (labelled) {
      const double left = std::max(0.0, r.x() - 12);
      Text(p, QRectF(left, r.y() + 4, 24, 11), l == 1 ? Qt::AlignLeft | Qt::AlignTop : Qt::AlignHCenter | Qt::AlignTop,
           QString::number(l * 10), scaleFont, QColor(70, 60, 44));
    }
  }
  Text(p, QRectF(6, 161, 200, 17), Qt::AlignLeft | Qt::AlignVCenter, QCoreApplication::translate("Pictures", "Курсы акций"), PixelFont(Serif, 15, true),
       QColor(70, 46, 22));

  p.setPen(QPen(QColor(150, 136, 100), 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(0.5, 0.5, 469, 179));
  return image;
}

}  // namespace torvik::art::kit
