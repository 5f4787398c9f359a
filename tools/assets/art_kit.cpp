// The shared painting tools of the pictures (see art_kit.h).
#include "art_kit.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace torvik::art::kit {

// Sized in pixels, not points, so the screen's DPI doesn't change the lettering.
QFont PixelFont(const char* family, int pixels, bool bold, bool italic) {
  QFont font{QString::fromLatin1(family)};
  font.setPixelSize(pixels);
  font.setBold(bold);
  font.setItalic(italic);
  font.setStyleStrategy(QFont::PreferAntialias);
  return font;
}

namespace {
// One value per thread, so an AtRatio affects only drawing on its own thread.
thread_local double drawingRatio = 1;
}  // namespace

double Ratio() { return drawingRatio; }

// Guards nest: a ratio of 2 set inside one of 1.5 gives 1.5 back when the inner guard ends.
AtRatio::AtRatio(double ratio) : before_(drawingRatio) { drawingRatio = ratio; }
AtRatio::~AtRatio() { drawingRatio = before_; }

QImage NewImage(int w, int h, QColor fill) {
  const double ratio = Ratio();
  // Rounds up so that the last partial pixel is kept: 33 at ratio 1.25 is 41.25, giving 42. The
  // ratio must be set before a painter opens on the image, so that it scales window units.
  QImage image(static_cast<int>(std::ceil(w * ratio)), static_cast<int>(std::ceil(h * ratio)), QImage::Format_RGB32);
  if (ratio != 1) image.setDevicePixelRatio(ratio);
  image.fill(fill);
  return image;
}

void Smooth(QPainter& p) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
}

void Shadow(QPainter& p, const QRectF& r, double radius, int depth) {
  p.save();
  p.setPen(Qt::NoPen);
  // Layers of the same faint black pile up, darkest where they overlap. At depth 5 the outermost
  // is shifted by 3.5 and 4.5 and grown by 2 on each side; a depth of 0 draws nothing.
  for (int i = depth; i >= 1; --i) {
    p.setBrush(QColor(0, 0, 0, 22));
    p.drawRoundedRect(r.translated(i * 0.7, i * 0.9).adjusted(-i * 0.4, -i * 0.4, i * 0.4, i * 0.4),
                      radius + i * 0.4, radius + i * 0.4);
  }
  p.restore();
}

void Grain(QImage& image, const QRect& area, int strength, uint32_t seed) {
  Rng rng(seed);
  const double ratio = image.devicePixelRatio();
  const QRect pixels = ratio == 1 ? area
                                  : QRectF(area.x() * ratio, area.y() * ratio, area.width() * ratio, area.height() * ratio)
                                        .toAlignedRect();
  // The scan lines are written directly, so the area has to be cut to the image first. The cast
  // below also needs a format of 32 bits per pixel, as NewImage makes.
  const QRect r = pixels.intersected(image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = r.left(); x <= r.right(); ++x) {
      // One draw shifts all three channels alike, changing brightness rather than tint; the clamps
      // stop a channel from wrapping round.
      const int d = static_cast<int>(rng.Range(-strength, strength + 1));
      const QRgb c = line[x];
      line[x] = qRgb(std::clamp(qRed(c) + d, 0, 255), std::clamp(qGreen(c) + d, 0, 255),
                     std::clamp(qBlue(c) + d, 0, 255));
    }
  }
}

void WoodDesk(QPainter& p, const QRect& r, uint32_t seed) {
  QLinearGradient base(r.topLeft(), r.bottomRight());
  base.setColorAt(0, QColor(128, 84, 50));
  base.setColorAt(1, QColor(104, 66, 38));
  p.fillRect(r, base);
  Rng rng(seed);
  p.save();
  p.setBrush(Qt::NoBrush);
  // Each line takes its draws in a fixed order. Adding, removing or swapping one changes the rest
  // of the wood for the same seed.
  for (int i = 0; i < 170; ++i) {
    const double y0 = r.top() + rng.Range(-10, r.height() + 10);
    const double amp = rng.Range(1.0, 5.0);
    const double freq = rng.Range(0.004, 0.014);
    const double phase = rng.Range(0, 6.28);
    const bool dark = rng.Next() < 0.7;
    const int alpha = static_cast<int>(rng.Range(12, dark ? 48 : 26));
    QPen pen(dark ? QColor(60, 34, 16, alpha) : QColor(196, 146, 96, alpha));
    pen.setWidthF(rng.Range(0.6, 2.2));
    p.setPen(pen);
    QPainterPath path;
    // Starts and ends 8 units outside r so that the line ends fall beyond its edges. Nothing is
    // clipped here, so strokes can reach past r.
    for (int x = r.left() - 8; x <= r.right() + 8; x += 6) {
      // The second, faster wave breaks up the regular sine. Together they stray at most 1.6 times
      // amp, under 8 units, from y0.
      const double y = y0 + amp * std::sin(x * freq + phase) + 0.6 * amp * std::sin(x * freq * 2.7 + phase * 1.3);
      if (x == r.left() - 8)
        path.moveTo(x, y);
      else
        path.lineTo(x, y);
    }
    p.drawPath(path);
  }
  p.restore();
}

void Text(QPainter& p, const QRectF& box, int flags, const QString& text, const QFont& font, QColor colour) {
  p.save();
  p.setFont(font);
  p.setPen(colour);
  p.drawText(box, flags, text);
  p.restore();
}

void EngravedText(QPainter& p, const QRectF& box, int flags, const QString& text, const QFont& font,
                  QColor colour, QColor light) {
  // The light copy goes first so that the main text covers all but its lower edge.
  Text(p, box.translated(0, 1), flags, text, font, light);
  Text(p, box, flags, text, font, colour);
}

// ---- Banner colours and chart, shared by the menu picture, the logo and the icon ----------

void BannerBackground(QPainter& p, const QRectF& r) {
  QLinearGradient sky(r.topLeft(), r.bottomRight());
  sky.setColorAt(0, QColor(14, 34, 72));
  sky.setColorAt(1, QColor(8, 84, 96));
  p.fillRect(r, sky);
}

void Candles(QPainter& p, double left, double bottom, double step, int count, uint32_t seed) {
  Rng rng(seed);
  double level = 0;
  QPainterPath trend;
  for (int i = 0; i < count; ++i) {
    const double open = level;
    level += rng.Range(-4, 9);
    const double close = level;
    const double hi = std::max(open, close) + rng.Range(1, 5);
    const double lo = std::min(open, close) - rng.Range(1, 5);
    const double x = left + i * step;
    const bool up = close >= open;
    const QColor c = up ? QColor(90, 210, 140) : QColor(240, 110, 100);
    p.setPen(QPen(c, 1));
    p.drawLine(QPointF(x, bottom - hi), QPointF(x, bottom - lo));
    p.setBrush(c);
    // The minimum height of 1.5 keeps a candle visible when open and close nearly meet.
    p.drawRect(QRectF(x - 2.5, bottom - std::max(open, close), 5, std::max(1.5, std::fabs(close - open))));
    if (i == 0)
      trend.moveTo(x, bottom - close);
    else
      trend.lineTo(x, bottom - close);
  }
  QPen gold(QColor(250, 214, 110, 220), 1.6);
  gold.setCapStyle(Qt::RoundCap);
  p.setPen(gold);
  p.setBrush(Qt::NoBrush);
  p.drawPath(trend);
}

void GoldTitle(QPainter& p, const QPointF& baseline, const QString& text, const QFont& font) {
  QPainterPath path;
  // Lettering as a path can take a gradient fill and an outline. The gradient spans the glyphs'
  // own bounds, so it fits any font size.
  path.addText(baseline, font, text);
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 120));
  p.drawPath(path.translated(1.5, 2));
  const QRectF b = path.boundingRect();
  QLinearGradient gold(b.topLeft(), b.bottomLeft());
  gold.setColorAt(0, QColor(255, 236, 160));
  gold.setColorAt(0.55, QColor(236, 184, 70));
  gold.setColorAt(1, QColor(190, 130, 40));
  p.setBrush(gold);
  p.setPen(QPen(QColor(110, 70, 10), 0.6));
  p.drawPath(path);
  p.restore();
}

}  // namespace torvik::art::kit
