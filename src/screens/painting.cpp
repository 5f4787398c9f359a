#include "screens/painting.h"

#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <utility>

namespace torvik {

namespace {

// The advance of a text in a font. The play screen writes the same few dozen texts again and
// again, and measuring one means laying out its glyphs as drawing it does.
int Advance(const QFontMetrics& metrics, const QFont& font, const QString& text) {
  static QHash<std::pair<QFont, QString>, int> known;
  const auto key = std::make_pair(font, text);
  if (const auto found = known.constFind(key); found != known.cend()) return *found;
  if (known.size() >= 4096) known.clear();
  const int advance = metrics.horizontalAdvance(text);
  known.insert(key, advance);
  return advance;
}

}  // namespace

int TextOut(QPainter& painter, int x, int y, const QString& text, const QFont& font, const QColor& ink,
            const QColor& fill) {
  painter.setFont(font);
  const QFontMetrics metrics = painter.fontMetrics();
  const int advance = Advance(metrics, painter.font(), text);
  painter.fillRect(QRect(x, y, advance, metrics.height()), fill);
  painter.setPen(ink);
  painter.drawText(x, y + metrics.ascent(), text);
  return advance;
}

void DrawMarker(QPainter& painter, int x, int y, bool ringed) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(Qt::NoPen);
  painter.setBrush(ringed ? Black : Red);
  // Filling without an outline covers exactly the pixels of the 5 x 10 box's ellipse.
  painter.drawEllipse(QRectF(x, y, layout::MarkerWidth, layout::MarkerHeight));
  if (ringed) {
    painter.setBrush(Red);
    painter.drawEllipse(QRectF(x + 1, y + 1, layout::MarkerWidth - 2, layout::MarkerHeight - 2));
  }
  painter.restore();
}

}  // namespace torvik
