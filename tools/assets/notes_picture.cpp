// The notes sheet with the mover's name, cash and roll (Notes.tvk).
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

QImage NotesPicture() {
  const QColor paper(252, 248, 226);
  QImage image = NewImage(185, 120, paper);
  QPainter p(&image);
  Smooth(p);
  const QColor teal = layout::ToQColor(layout::Teal);
  // Lines of the pad below the band.
  p.setPen(QPen(QColor(190, 206, 226), 1));
  for (const double y : {87.5, 118.5}) p.drawLine(QPointF(0, y), QPointF(185, y));

  // Teal band behind the mover's name (layout::MoverNameAt) and money (layout::MoverMoneyAt).
  p.setPen(Qt::NoPen);
  p.setBrush(teal);
  p.drawRoundedRect(QRectF(6, 4, 173, 54), 4, 4);
  p.setPen(QPen(QColor(0, 90, 90), 1));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(6.5, 4.5, 172, 53), 4, 4);
  p.setPen(QPen(QColor(120, 200, 200), 1));
  p.drawLine(QPointF(12, 36.5), QPointF(173, 36.5));
  Text(p, QRectF(8, 38, 53, 16), Qt::AlignRight | Qt::AlignVCenter, QCoreApplication::translate("Pictures", "Деньги:"), PixelFont(NarrowSans, 12, true),
       QColor(214, 244, 240));

  // Pale slots for the two roll lines: the lines come in red over them during a roll, and an
  // empty slot does not look like a blank red bar.
  const QPoint roll = layout::ToQPoint(layout::RollLineAt) - NotesAt;
  const QPoint own = layout::ToQPoint(layout::FreeLineAt) - NotesAt;
  p.setPen(QPen(QColor(200, 120, 120), 1));
  p.setBrush(QColor(252, 230, 230));
  p.drawRoundedRect(QRectF(roll.x() - 3.5, roll.y() - 2.5, 64, 18), 4, 4);
  p.drawRoundedRect(QRectF(own.x() - 3.5, own.y() - 2.5, 66, 18), 4, 4);
  const QFont label = PixelFont(SerifAlt, 11, false, true);
  const QColor ink(30, 50, 90);
  Text(p, QRectF(82, roll.y() - 3, 100, 18), Qt::AlignLeft | Qt::AlignVCenter, QCoreApplication::translate("Pictures", "← бросок"), label, ink);
  Text(p, QRectF(82, own.y() - 3, 100, 18), Qt::AlignLeft | Qt::AlignVCenter, QCoreApplication::translate("Pictures", "← свой ход"), label, ink);

  p.setPen(QPen(QColor(196, 188, 150), 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(0.5, 0.5, 184, 119));
  return image;
}

}  // namespace torvik::art::kit
