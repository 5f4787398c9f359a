#include "look/painting.h"

#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QStaticText>
#include <algorithm>
#include <utility>
#include <vector>

#include "look/text_stamps.h"

namespace torvik {

namespace {

// A text in a font as the play screen writes it. The play screen writes the same few dozen
// texts again after every step of every turn, and measuring a text or setting its glyphs is
// most of what writing it costs: each is measured and laid out once, and on each ink and fill
// it was written with, the pixels it gave are kept and copied.
struct Written {
  QStaticText laid;
  int advance = 0;
  int height = 0;
  struct Pixels {
    QRgb ink, fill;
    int format;
    QImage pixels;  // null: the glyphs reach out of the fill, and the text is drawn each time
  };
  std::vector<Pixels> kept;
};

Written& Write(const QFont& font, const QString& text) {
  static QHash<std::pair<QFont, QString>, Written> known;
  const auto key = std::make_pair(font, text);
  if (const auto found = known.find(key); found != known.end()) return *found;
  // A few players' figures and every text of the screens besides; let go all at once beyond that.
  if (known.size() >= 256) known.clear();
  Written written;
  const QFontMetrics metrics(font);
  written.advance = metrics.horizontalAdvance(text);
  written.height = metrics.height();
  written.laid = QStaticText(text);
  written.laid.setTextFormat(Qt::PlainText);
  written.laid.setPerformanceHint(QStaticText::AggressiveCaching);
  written.laid.prepare(QTransform(), font);
  return *known.insert(key, std::move(written));
}

// The text on its fill as the pixels a painter on an image of `format` gives; a null image when
// a glyph reaches out of the fill, where it would fall on whatever lies beside it.
QImage FilledPixels(const Written& written, const QFont& font, const QColor& ink, const QColor& fill, QImage::Format format) {
  // Drawn with room around the fill in a colour far from the ink, where any pixel of a glyph
  // would show.
  constexpr int Margin = 4;
  const QSize size(written.advance, written.height);
  const QColor away(255 - ink.red(), 255 - ink.green(), 255 - ink.blue());
  QImage drawn(size + QSize(2 * Margin, 2 * Margin), format);
  drawn.fill(away);
  const QRgb plain = drawn.pixel(0, 0);
  {
    QPainter p(&drawn);
    p.setFont(font);
    p.fillRect(QRect(QPoint(Margin, Margin), size), fill);
    p.setPen(ink);
    p.drawStaticText(Margin, Margin, written.laid);
  }
  for (int y = 0; y < drawn.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
    const bool band = y >= Margin && y < Margin + size.height();
    for (int x = 0; x < drawn.width(); ++x) {
      if (band && x == Margin) x += size.width();
      if (x < drawn.width() && line[x] != plain) return {};
    }
  }
  return drawn.copy(QRect(QPoint(Margin, Margin), size));
}

}  // namespace

QSize TextCell(QPainter& painter, const QString& text, const QFont& font) {
  painter.setFont(font);
  const Written& written = Write(painter.font(), text);
  return {written.advance, written.height};
}

int TextOut(QPainter& painter, int x, int y, const QString& text, const QFont& font, const QColor& ink,
            const QColor& fill) {
  painter.setFont(font);
  Written& written = Write(painter.font(), text);
  const QRect cells(x, y, written.advance, written.height);
  if (!cells.isEmpty() && fill.alpha() == 255 && CopiesExactly(painter)) {
    const auto format = static_cast<const QImage*>(painter.paintEngine()->paintDevice())->format();
    const auto same = [&](const Written::Pixels& kept) {
      return kept.ink == ink.rgba() && kept.fill == fill.rgba() && kept.format == static_cast<int>(format);
    };
    auto it = std::find_if(written.kept.begin(), written.kept.end(), same);
    if (it == written.kept.end()) {
      // A text shows in a few colours at most (a player's figures, the contrast look).
      if (written.kept.size() >= 4) written.kept.clear();
      written.kept.push_back({ink.rgba(), fill.rgba(), static_cast<int>(format),
                              FilledPixels(written, painter.font(), ink, fill, format)});
      it = written.kept.end() - 1;
    }
    if (!it->pixels.isNull()) {
      painter.drawImage(cells.topLeft(), it->pixels);
      return written.advance;
    }
  }
  painter.fillRect(cells, fill);
  painter.setPen(ink);
  painter.drawStaticText(x, y, written.laid);
  return written.advance;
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
