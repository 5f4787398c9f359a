#include "look/text_stamps.h"

#include <QFontMetrics>
#include <QPaintEngine>
#include <QPainter>
#include <QtMath>
#include <algorithm>

namespace torvik {

size_t qHash(const TextStamps::Key& key, size_t seed) noexcept {
  return qHashMulti(seed, key.text, key.fontKey, key.flags, key.elide, key.ink, key.ground, key.width, key.height, key.fx,
                    key.fy, key.format);
}

namespace {

// The pixel formats whose pixels are whole 32-bit words with the colour in the same place, so
// that the text's pixels can be told from the ground's by their value and copied as they are.
bool WordPixels(QImage::Format format) {
  return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied;
}

}  // namespace

bool CopiesExactly(const QPainter& p) {
  const QPaintEngine* engine = p.paintEngine();
  const QPaintDevice* device = engine != nullptr ? engine->paintDevice() : nullptr;
  if (device == nullptr || engine->type() != QPaintEngine::Raster || device->devType() != QInternal::Image) return false;
  const QTransform& to = p.deviceTransform();
  return device->devicePixelRatio() == 1.0 && WordPixels(static_cast<const QImage*>(device)->format()) &&
         to.type() <= QTransform::TxTranslate && to.dx() == qFloor(to.dx()) && to.dy() == qFloor(to.dy()) &&
         p.compositionMode() == QPainter::CompositionMode_SourceOver && p.opacity() == 1.0;
}

TextStamps::Stamp TextStamps::Make(const QPainter& p, QImage::Format format, QSizeF size, const QColor& ground,
                                   const std::function<void(QPainter&, QPoint)>& draw) {
  // Drawn once on the ground with a little room around, for a glyph may reach past its box.
  constexpr int Margin = 3;
  const QSize room(qCeil(size.width()) + 2 * Margin, qCeil(size.height()) + 2 * Margin);
  QImage drawn(room, format);
  drawn.fill(ground);
  const QRgb plain = drawn.pixel(0, 0);
  {
    QPainter q(&drawn);
    q.setRenderHints(p.renderHints());
    draw(q, QPoint(Margin, Margin));
  }
  // Only the pixels the text changed are kept, opaque; the rest is left clear, so that the copy
  // leaves the sheet's own pixels as they are.
  int left = room.width(), right = -1, top = room.height(), bottom = -1;
  for (int y = 0; y < room.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
    for (int x = 0; x < room.width(); ++x) {
      if (line[x] == plain) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  Stamp stamp;
  if (right < 0) return stamp;
  // Pixels up to the picture's edge may have gone past it: such a text is drawn as it is.
  if (left == 0 || top == 0 || right == room.width() - 1 || bottom == room.height() - 1) {
    stamp.direct = true;
    return stamp;
  }
  const QRect used(QPoint(left, top), QPoint(right, bottom));
  stamp.offset = used.topLeft() - QPoint(Margin, Margin);
  stamp.pixels = QImage(used.size(), QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < used.height(); ++y) {
    const auto* from = reinterpret_cast<const QRgb*>(drawn.constScanLine(used.top() + y)) + used.left();
    auto* into = reinterpret_cast<QRgb*>(stamp.pixels.scanLine(y));
    for (int x = 0; x < used.width(); ++x) into[x] = from[x] == plain ? 0u : (from[x] | 0xff000000u);
  }
  return stamp;
}

void TextStamps::Draw(QPainter& p, const QRectF& box, int flags, const QString& text, const QFont& font, int fontKey,
                      const QColor& ink, const QColor& ground, int elide) {
  const auto shown = [&] { return elide > 0 ? QFontMetrics(font).elidedText(text, Qt::ElideRight, elide) : text; };
  if (!CopiesExactly(p) || ink.alpha() != 255 || ground.alpha() != 255) {
    p.setFont(font);
    p.setPen(ink);
    p.drawText(box, flags, shown());
    return;
  }
  const auto format = static_cast<const QImage*>(p.paintEngine()->paintDevice())->format();
  const QPoint whole(qFloor(box.left()), qFloor(box.top()));
  const Key key{text,         fontKey,       flags, elide, ink.rgba(), ground.rgba(), box.width(), box.height(),
                box.left() - whole.x(), box.top() - whole.y(), static_cast<int>(format)};
  auto it = stamps_.find(key);
  if (it == stamps_.end()) {
    const Stamp stamp = Make(p, format, QSizeF(key.fx + box.width(), key.fy + box.height()), ground,
                             [&](QPainter& q, QPoint origin) {
                               q.setFont(font);
                               q.setPen(ink);
                               q.drawText(QRectF(origin.x() + key.fx, origin.y() + key.fy, box.width(), box.height()),
                                          flags, shown());
                             });
    it = stamps_.insert(key, stamp);
  }
  it->used = paint_;
  if (it->direct) {
    p.setFont(font);
    p.setPen(ink);
    p.drawText(box, flags, shown());
  } else if (!it->pixels.isNull()) {
    p.drawImage(whole + it->offset, it->pixels);
  }
}

void TextStamps::EndPaint() {
  for (auto it = stamps_.begin(); it != stamps_.end();) {
    if (it->used < paint_ - 1) {
      it = stamps_.erase(it);
    } else {
      ++it;
    }
  }
  ++paint_;
}

}  // namespace torvik
