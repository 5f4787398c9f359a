// The two small pictures on the music buttons (Note.tvk, Next.tvk).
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

namespace {

// NewImage's format has no transparency, so this colour shows wherever the symbols don't cover the
// picture.
const QColor ButtonFace(240, 240, 240);

}  // namespace

QImage NotePicture() {
  QImage image = NewImage(16, 16, ButtonFace);
  QPainter p(&image);
  Smooth(p);
  const QColor ink(20, 30, 64);
  p.setPen(Qt::NoPen);
  p.setBrush(ink);
  for (const QPointF head : {QPointF(4.2, 12.2), QPointF(11.2, 11.0)}) {
    // Moving the origin before turning tilts each head about its own centre; the restore keeps the
    // second from inheriting the first's transform.
    p.save();
    p.translate(head);
    p.rotate(-22);
    p.drawEllipse(QPointF(0, 0), 3.0, 2.2);
    p.restore();
  }
  p.setPen(QPen(ink, 1.3));
  // Each stem stands 2.6 right of its head's centre, just inside the tilted ellipse, so the two
  // join. The beam drawn last covers the stems' upper ends.
  p.drawLine(QPointF(6.8, 11.6), QPointF(6.8, 3.2));
  p.drawLine(QPointF(13.8, 10.4), QPointF(13.8, 2.0));
  p.setPen(Qt::NoPen);
  p.drawPolygon(QPolygonF({QPointF(6.2, 2.7), QPointF(14.4, 1.4), QPointF(14.4, 4.2), QPointF(6.2, 5.5)}));
  return image;
}

QImage NextPicture() {
  QImage image = NewImage(16, 16, ButtonFace);
  QPainter p(&image);
  Smooth(p);
  const QColor ink(20, 30, 64);
  p.setPen(Qt::NoPen);
  p.setBrush(ink);
  // The shapes meet at x 7 and 12.5, and the whole symbol runs from 1.5 to 14.5, centred in the 16
  // units.
  p.drawPolygon(QPolygonF({QPointF(1.5, 3.5), QPointF(7, 8), QPointF(1.5, 12.5)}));
  p.drawPolygon(QPolygonF({QPointF(7, 3.5), QPointF(12.5, 8), QPointF(7, 12.5)}));
  p.drawRect(QRectF(12.5, 3.5, 2, 9));
  return image;
}

}  // namespace torvik::art::kit
