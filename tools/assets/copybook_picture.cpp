// The copybook page under the player's holdings (Copybook.tvk).
#include <QLinearGradient>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <functional>

#include "art_kit.h"
#include "artwork.h"

namespace torvik::art::kit {

// The game writes firm f's line at layout::HoldingsAt(f): the rules run between those lines.
QImage CopybookPicture() {
  QImage image = NewImage(140, 132, Qt::white);
  QPainter p(&image);
  Smooth(p);
  const QColor rule(150, 180, 222);
  // Faint squares in the strips between the rows only, so the white text cells blend in.
  p.setPen(QPen(QColor(214, 226, 244), 1));
  for (int f = 1; f <= Firms; ++f) {
    const double y = layout::HoldingsAt(f).y - CopybookAt.y() + 14;
    if (f < Firms) p.drawLine(QPointF(0, y + 0.5), QPointF(140, y + 0.5));
  }
  p.setPen(QPen(rule, 1));
  for (int f = 1; f < Firms; ++f) {
    const double y = layout::HoldingsAt(f + 1).y - CopybookAt.y() - 1.5;
    p.drawLine(QPointF(0, y), QPointF(140, y));
  }
  p.drawLine(QPointF(0, 130.5), QPointF(140, 130.5));
  // Margin and the slanted column rule that follows the rows' one-pixel drift.
  p.setPen(QPen(QColor(232, 120, 120), 1));
  p.drawLine(QPointF(5.5, 0), QPointF(5.5, 132));
  p.setPen(QPen(rule, 1));
  p.drawLine(QPointF(68.5, 0), QPointF(60.25, 132));
  // The page's edges.
  p.setPen(QPen(QColor(196, 200, 210), 1));
  p.drawLine(QPointF(139.5, 0), QPointF(139.5, 132));
  p.drawLine(QPointF(0, 131.5), QPointF(140, 131.5));
  return image;
}

}  // namespace torvik::art::kit
