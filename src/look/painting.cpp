#include "look/painting.h"

#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <QStaticText>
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

// The text laid out once in its font: laying out the glyphs is most of what drawing a short
// text costs, and the play screen draws the same texts at every step of every turn.
const QStaticText& Laid(const QFont& font, const QString& text) {
  static QHash<std::pair<QFont, QString>, QStaticText> known;
  const auto key = std::make_pair(font, text);
  if (const auto found = known.constFind(key); found != known.cend()) return *found;
  if (known.size() >= 1024) known.clear();
  QStaticText laid(text);
  laid.setTextFormat(Qt::PlainText);
  laid.setPerformanceHint(QStaticText::AggressiveCaching);
  laid.prepare(QTransform(), font);
  return *known.insert(key, laid);
}

}  // namespace

int TextOut(QPainter& painter, int x, int y, const QString& text, const QFont& font, const QColor& ink,
            const QColor& fill) {
  painter.setFont(font);
  const QFontMetrics metrics = painter.fontMetrics();
  const int advance = Advance(metrics, painter.font(), text);
  painter.fillRect(QRect(x, y, advance, metrics.height()), fill);
  painter.setPen(ink);
  painter.drawStaticText(x, y, Laid(painter.font(), text));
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
