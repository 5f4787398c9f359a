// The game's icon: the banner's night-sky tile with its candle chart and gold trend line. Every
// size of the desktop's icon theme is drawn on its own pixel grid (small sizes keep fewer,
// wider candles so that they stay sharp), and the large design is also written as SVG.
#include <QLinearGradient>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

#include "art_kit.h"
#include "artwork.h"

namespace torvik::art {
namespace {

// The design on a 256-unit tile, y downwards.
constexpr double Design = 256;
constexpr double TileInset = 8;
constexpr double TileRadius = 44;

struct Candle {
  double x;  // middle
  double open, close, high, low;
  bool Up() const { return close <= open; }  // y grows downwards
};

const Candle kCandles[] = {
    {66, 184, 156, 144, 196},
    {108, 156, 126, 112, 166},
    {150, 128, 146, 118, 160},
    {192, 142, 100, 88, 154},
};
constexpr double CandleWidth = 26;

// The trend through the closes, ending in an arrow towards the upper right.
const QPointF kTrend[] = {{40, 190}, {66, 156}, {108, 126}, {150, 146}, {192, 100}, {212, 76}};
const QPointF kArrow[] = {{226, 56}, {220, 92}, {192, 68}};

const QColor SkyTop(14, 34, 72);
const QColor SkyBottom(8, 84, 96);
const QColor Outline(6, 18, 40);
const QColor UpColour(90, 210, 140);
const QColor DownColour(240, 110, 100);
const QColor Gold(250, 214, 110);

// Small tiles have no room for the candles under the trend: three plain bars on whole pixels
// (up, down, up) along the bottom, and the trend with its arrow above them, clear of the bars.
void SmallChart(QPainter& p, int size) {
  const int margin = size / 8, bar = size / 8;
  const int bottom = size - margin - 1;  // last row of the bars
  const int xs[3] = {margin + 1, margin + 1 + (size - 2 * margin - 2 - bar) / 2, size - margin - 1 - bar};
  const int heights[3] = {size * 3 / 16, size * 3 / 16, size * 7 / 16};
  const int lifts[3] = {0, size / 16 + 1, 0};
  p.setPen(Qt::NoPen);
  for (int k = 0; k < 3; ++k) {
    p.setBrush(k == 1 ? DownColour : UpColour);
    p.drawRect(QRect(xs[k], bottom - lifts[k] - heights[k] + 1, bar, heights[k]));
  }
  // The trend: from above the first bar to the upper right corner, two rows over the bars.
  const double width = size < 32 ? 1.0 : 2.0;
  const double odd = width == 1.0 ? 0.5 : 0.0;
  const QPointF from(margin + odd, bottom - heights[0] - 2 - width + odd);
  const QPointF to(size - margin - 2 + odd, margin + 1 + odd);
  QPen gold(Gold, width);
  gold.setCapStyle(Qt::FlatCap);
  // Whole pixels in steps read sharper than a smoothed line this thin.
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(gold);
  p.setBrush(Qt::NoBrush);
  p.drawLine(from, to - QPointF(width, -width / 2));
  // The arrow head: a right-angled corner at the end of the trend.
  const int head = size / 4;
  const QPointF tip(size - margin, margin);
  p.setPen(Qt::NoPen);
  p.setBrush(Gold);
  p.drawPolygon(QPolygonF({tip, tip + QPointF(0, head), tip - QPointF(head, 0)}));
}

// A design x or y on the pixel grid of a tile of `size` pixels.
double Snap(double design, int size) { return std::round(design * size / Design); }

}  // namespace

QList<int> IconSizes() { return {16, 24, 32, 48, 64, 128, 256}; }

QList<int> WindowIconSizes() { return {16, 24, 32, 48, 64}; }

QImage Icon(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  kit::Smooth(p);
  const double s = size / Design;

  // The tile: at small sizes it fills the square, so that no pixel is wasted on a margin.
  const double inset = size <= 32 ? 0.5 : std::round(TileInset * s) + 0.5;
  const QRectF tile(inset, inset, size - 2 * inset, size - 2 * inset);
  const double radius = std::max(2.5, TileRadius * s);
  QLinearGradient sky(tile.topLeft(), tile.bottomRight());
  sky.setColorAt(0, SkyTop);
  sky.setColorAt(1, SkyBottom);
  p.setPen(QPen(Outline, 1));
  p.setBrush(sky);
  p.drawRoundedRect(tile, radius, radius);
  if (size >= 48) {
    // The banner's faint chart grid and a light rim, where there are pixels for them.
    p.save();
    p.setClipRect(tile.adjusted(2, 2, -2, -2));
    p.setPen(QPen(QColor(255, 255, 255, 26), 1));
    const double step = size / 8.0;
    for (double v = step; v < size - 1; v += step) {
      const double at = std::floor(v) + 0.5;
      p.drawLine(QPointF(at, tile.top()), QPointF(at, tile.bottom()));
      p.drawLine(QPointF(tile.left(), at), QPointF(tile.right(), at));
    }
    p.restore();
    p.setPen(QPen(QColor(255, 255, 255, 60), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(tile.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
  }

  if (size <= 32) {
    SmallChart(p, size);
    return image;
  }

  // Candles: bodies on whole pixels, wicks as wide as the design's, under the trend.
  const double bodyWidth = Snap(CandleWidth, size);
  const double wick = std::max(1.0, Snap(4, size));
  for (const Candle& c : kCandles) {
    const double middle = Snap(c.x, size);
    p.setPen(Qt::NoPen);
    p.setBrush(c.Up() ? UpColour : DownColour);
    p.drawRect(QRectF(middle - std::floor(wick / 2), Snap(c.high, size), wick, Snap(c.low, size) - Snap(c.high, size)));
    const double top = Snap(std::min(c.open, c.close), size);
    const double bottom = Snap(std::max(c.open, c.close), size);
    p.drawRect(QRectF(middle - std::floor(bodyWidth / 2), top, bodyWidth, bottom - top));
  }

  // The gold trend over a dark edge that keeps it readable over the candles, and its arrow.
  QPolygonF trend;
  for (const QPointF& point : kTrend) trend << point * s;
  QPen gold(Gold, 10 * s);
  gold.setCapStyle(Qt::RoundCap);
  gold.setJoinStyle(Qt::RoundJoin);
  QPen edge = gold;
  edge.setColor(QColor(6, 18, 40, 150));
  edge.setWidthF(16 * s);
  p.setBrush(Qt::NoBrush);
  p.setPen(edge);
  p.drawPolyline(trend);
  p.setPen(gold);
  p.drawPolyline(trend);
  QPolygonF arrow;
  for (const QPointF& point : kArrow) arrow << point * s;
  p.setPen(Qt::NoPen);
  p.setBrush(Gold);
  p.drawPolygon(arrow);
  return image;
}

QImage Icon() { return Icon(32); }

QByteArray IconSvg() {
  QByteArray svg;
  const auto n = [](double v) { return QByteArray::number(v, 'g', 6); };
  svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n"
         "  <defs>\n"
         "    <linearGradient id=\"sky\" x1=\"0\" y1=\"0\" x2=\"1\" y2=\"1\">\n"
         "      <stop offset=\"0\" stop-color=\"" + SkyTop.name().toLatin1() + "\"/>\n"
         "      <stop offset=\"1\" stop-color=\"" + SkyBottom.name().toLatin1() + "\"/>\n"
         "    </linearGradient>\n"
         "    <clipPath id=\"tile\"><rect x=\"10\" y=\"10\" width=\"236\" height=\"236\" rx=\"42\"/></clipPath>\n"
         "  </defs>\n";
  const double inset = TileInset + 0.5, side = Design - 2 * inset;
  svg += "  <rect x=\"" + n(inset) + "\" y=\"" + n(inset) + "\" width=\"" + n(side) + "\" height=\"" + n(side) +
         "\" rx=\"" + n(TileRadius) + "\" fill=\"url(#sky)\" stroke=\"" + Outline.name().toLatin1() + "\"/>\n";
  svg += "  <g clip-path=\"url(#tile)\" stroke=\"#ffffff\" stroke-opacity=\"0.1\">\n";
  for (int k = 1; k < 8; ++k) {
    const QByteArray at = n(32 * k + 0.5);
    svg += "    <line x1=\"" + at + "\" y1=\"0\" x2=\"" + at + "\" y2=\"256\"/>\n";
    svg += "    <line x1=\"0\" y1=\"" + at + "\" x2=\"256\" y2=\"" + at + "\"/>\n";
  }
  svg += "  </g>\n";
  svg += "  <rect x=\"" + n(inset + 1) + "\" y=\"" + n(inset + 1) + "\" width=\"" + n(side - 2) + "\" height=\"" +
         n(side - 2) + "\" rx=\"" + n(TileRadius - 1) + "\" fill=\"none\" stroke=\"#ffffff\" stroke-opacity=\"0.24\"/>\n";
  for (const Candle& c : kCandles) {
    const QByteArray colour = (c.Up() ? UpColour : DownColour).name().toLatin1();
    const double top = std::min(c.open, c.close), bottom = std::max(c.open, c.close);
    svg += "  <rect x=\"" + n(c.x - 2) + "\" y=\"" + n(c.high) + "\" width=\"4\" height=\"" + n(c.low - c.high) +
           "\" fill=\"" + colour + "\"/>\n";
    svg += "  <rect x=\"" + n(c.x - CandleWidth / 2) + "\" y=\"" + n(top) + "\" width=\"" + n(CandleWidth) +
           "\" height=\"" + n(bottom - top) + "\" fill=\"" + colour + "\"/>\n";
  }
  QByteArray points;
  for (const QPointF& point : kTrend) points += n(point.x()) + "," + n(point.y()) + " ";
  points.chop(1);
  svg += "  <polyline points=\"" + points +
         "\" fill=\"none\" stroke=\"" + Outline.name().toLatin1() +
         "\" stroke-opacity=\"0.6\" stroke-width=\"16\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>\n";
  svg += "  <polyline points=\"" + points + "\" fill=\"none\" stroke=\"" + Gold.name().toLatin1() +
         "\" stroke-width=\"10\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>\n";
  QByteArray arrow;
  for (const QPointF& point : kArrow) arrow += n(point.x()) + "," + n(point.y()) + " ";
  arrow.chop(1);
  svg += "  <polygon points=\"" + arrow + "\" fill=\"" + Gold.name().toLatin1() + "\"/>\n";
  svg += "</svg>\n";
  return svg;
}

}  // namespace torvik::art
