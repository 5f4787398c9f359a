// The records table shown at the end of a game (TOfRec.tvk).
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

QImage RecordsPicture() {
  QImage image = NewImage(300, 215, Qt::white);
  QPainter p(&image);
  Smooth(p);
  const QColor navy(24, 40, 84);
  const QColor gold(200, 156, 60);
  p.setPen(QPen(gold, 3));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(1.5, 1.5, 297, 212));
  p.setPen(QPen(navy, 1));
  p.drawRect(QRectF(4.5, 4.5, 291, 206));

  Text(p, QRectF(0, 6, 300, 22), Qt::AlignCenter, QCoreApplication::translate("Pictures", "Таблица рекордов"), PixelFont(Serif, 19, true), navy);
  // The winner's name is written just right of its label.
  const QPoint winner = layout::ToQPoint(layout::WinnerAt) - RecordsAt;
  Text(p, QRectF(8, winner.y(), winner.x() - 3 - 8, 17), Qt::AlignRight | Qt::AlignVCenter, QCoreApplication::translate("Pictures", "Победитель:"), PixelFont(Serif, 14, true),
       navy);

  // A small cup.
  const QPointF cup(262, 56);
  p.setPen(QPen(QColor(150, 106, 30), 1));
  QLinearGradient g(cup - QPointF(14, 0), cup + QPointF(14, 0));
  g.setColorAt(0, QColor(210, 160, 60));
  g.setColorAt(0.45, QColor(255, 226, 130));
  g.setColorAt(1, QColor(180, 130, 40));
  p.setBrush(g);
  QPainterPath bowl;
  bowl.moveTo(cup + QPointF(-13, -18));
  bowl.lineTo(cup + QPointF(13, -18));
  bowl.cubicTo(cup + QPointF(13, -2), cup + QPointF(6, 4), cup + QPointF(0, 4));
  bowl.cubicTo(cup + QPointF(-6, 4), cup + QPointF(-13, -2), cup + QPointF(-13, -18));
  p.drawPath(bowl);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(170, 124, 40), 2));
  p.drawArc(QRectF(cup.x() - 21, cup.y() - 16, 12, 12), 90 * 16, 180 * 16);
  p.drawArc(QRectF(cup.x() + 9, cup.y() - 16, 12, 12), 270 * 16, 180 * 16);
  p.setPen(QPen(QColor(150, 106, 30), 1));
  p.setBrush(g);
  p.drawRect(QRectF(cup.x() - 2, cup.y() + 4, 4, 7));
  p.drawRoundedRect(QRectF(cup.x() - 9, cup.y() + 11, 18, 5), 1.5, 1.5);

  p.setPen(QPen(gold, 1));
  p.drawLine(QPointF(20, 62.5), QPointF(236, 62.5));
  const QFont head = PixelFont(SerifAlt, 11, false, true);
  const int nameX = layout::RecordLineAt(1).x - RecordsAt.x();
  const int scoreX = layout::RecordScoreX - RecordsAt.x();
  Text(p, QRectF(nameX, 80, 100, 16), Qt::AlignLeft | Qt::AlignVCenter, QCoreApplication::translate("Pictures", "Игрок"), head, QColor(90, 90, 100));
  Text(p, QRectF(scoreX, 80, 120, 16), Qt::AlignLeft | Qt::AlignVCenter, QCoreApplication::translate("Pictures", "Итог"), head, QColor(90, 90, 100));
  p.setPen(QPen(QColor(200, 200, 210), 1));
  p.drawLine(QPointF(20, 97.5), QPointF(280, 97.5));
  // Row numbers left of the names, one per line.
  const QFont numbers = PixelFont(Serif, 11, true);
  for (int k = 1; k <= MaxPlayers; ++k)
    Text(p, QRectF(6, layout::RecordLineAt(k).y - RecordsAt.y(), nameX - 3 - 6, 13), Qt::AlignRight | Qt::AlignVCenter, QString::number(k) + '.', numbers,
         QColor(120, 120, 130));
  p.setPen(QPen(QColor(220, 220, 228), 1));
  p.drawLine(QPointF(143.5, 82), QPointF(143.5, 208));
  return image;
}

}  // namespace torvik::art::kit
