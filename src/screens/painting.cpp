#include "screens/painting.h"

#include <QFontMetrics>
#include <QPainter>

namespace torvik {

void TextOut(QPainter& painter, int x, int y, const QString& text, const QFont& font, const QColor& ink,
             const QColor& fill) {
  painter.setFont(font);
  const QFontMetrics metrics = painter.fontMetrics();
  painter.fillRect(QRect(x, y, metrics.horizontalAdvance(text), metrics.height()), fill);
  painter.setPen(ink);
  painter.drawText(x, y + metrics.ascent(), text);
}

void DrawMarker(QPainter& painter, int x, int y) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Red);
  // Filling without an outline covers exactly the pixels of the 5 x 10 box's ellipse.
  painter.drawEllipse(QRectF(x, y, 5, 10));
  painter.restore();
}

}  // namespace torvik
