// Every picture of the game, painted with QPainter. Fonts are picked by family name at fixed
// pixel sizes and all "randomness" comes from a fixed-seed generator, so a build always
// produces the same files.
#include "artwork.h"

#include <QFont>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>

namespace torvik::art {
namespace {

constexpr int Firms = 8;
constexpr int Levels = 33;

// The board tables, computed by the game's rule: 13 pixels per level, each track one pixel
// further left than the one above, rows 17 or 15 apart that sink at certain levels, and
// firm 8 corrected on its own.
struct Tracks {
  std::array<std::array<int, Levels + 1>, Firms + 1> x{};
  std::array<std::array<int, Levels + 1>, Firms + 1> y{};
};

Tracks ComputeTracks() {
  Tracks t;
  for (int f = 1; f <= Firms; ++f)
    for (int l = 1; l <= Levels; ++l) t.x[f][l] = 201 - f + 13 * l;
  int v = 347;
  for (int l = 1; l <= Levels; ++l) {
    for (int f = 1; f <= Firms; ++f) {
      t.y[f][l] = v;
      v += f <= 5 ? 17 : 15;
    }
    const bool lessSink = l == 8 || l == 13 || l == 17 || l == 21 || l == 25 || l == 29 || l == 33;
    v -= lessSink ? 128 : (l == 2 || l == 4) ? 129 : 130;
  }
  for (int l = 1; l <= Levels; ++l) {
    if (l == 7 || l == 8 || (l >= 11 && l <= 30)) t.y[8][l] += 2;
    if (l >= 31) t.y[8][l] += 3;
  }
  return t;
}

const Tracks& Board() {
  static const Tracks tracks = ComputeTracks();
  return tracks;
}

// A tiny linear congruential generator: textures must be the same on every build.
class Rng {
 public:
  explicit Rng(uint32_t seed) : state_(seed) {}
  double Next() {  // in [0, 1)
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<double>(state_ >> 8) / 16777216.0;
  }
  double Range(double lo, double hi) { return lo + (hi - lo) * Next(); }

 private:
  uint32_t state_;
};

QFont PixelFont(const char* family, int pixels, bool bold = false, bool italic = false) {
  QFont font{QString::fromLatin1(family)};
  font.setPixelSize(pixels);
  font.setBold(bold);
  font.setItalic(italic);
  font.setStyleStrategy(QFont::PreferAntialias);
  return font;
}

const char* const Sans = "DejaVu Sans";
const char* const Serif = "Liberation Serif";
const char* const SerifAlt = "DejaVu Serif";
const char* const NarrowSans = "Liberation Sans";

QImage NewImage(int w, int h, QColor fill) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(fill);
  return image;
}

void Smooth(QPainter& p) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
}

// Soft shadow of a rounded shape lying on the desk, light from the upper left.
void Shadow(QPainter& p, const QRectF& r, double radius, int depth = 5) {
  p.save();
  p.setPen(Qt::NoPen);
  for (int i = depth; i >= 1; --i) {
    p.setBrush(QColor(0, 0, 0, 22));
    p.drawRoundedRect(r.translated(i * 0.7, i * 0.9).adjusted(-i * 0.4, -i * 0.4, i * 0.4, i * 0.4),
                      radius + i * 0.4, radius + i * 0.4);
  }
  p.restore();
}

// Adds a little grain to a region so that flat fills look like material.
void Grain(QImage& image, const QRect& area, int strength, uint32_t seed) {
  Rng rng(seed);
  const QRect r = area.intersected(image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = r.left(); x <= r.right(); ++x) {
      const int d = static_cast<int>(rng.Range(-strength, strength + 1));
      const QRgb c = line[x];
      line[x] = qRgb(std::clamp(qRed(c) + d, 0, 255), std::clamp(qGreen(c) + d, 0, 255),
                     std::clamp(qBlue(c) + d, 0, 255));
    }
  }
}

// A calm walnut desk: a warm base with long, gently waving grain lines.
void WoodDesk(QPainter& p, const QRect& r, uint32_t seed) {
  QLinearGradient base(r.topLeft(), r.bottomRight());
  base.setColorAt(0, QColor(128, 84, 50));
  base.setColorAt(1, QColor(104, 66, 38));
  p.fillRect(r, base);
  Rng rng(seed);
  p.save();
  p.setBrush(Qt::NoBrush);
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
    for (int x = r.left() - 8; x <= r.right() + 8; x += 6) {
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

// Text with a one-pixel light edge below it, as if stamped into the surface.
void EngravedText(QPainter& p, const QRectF& box, int flags, const QString& text, const QFont& font,
                  QColor colour, QColor light) {
  Text(p, box.translated(0, 1), flags, text, font, light);
  Text(p, box, flags, text, font, colour);
}

}  // namespace

QColor FirmColour(int firm) {
  static const std::array<QColor, Firms + 1> colours = {
      QColor(0, 0, 0),       QColor(28, 58, 120),  QColor(0, 112, 112), QColor(36, 112, 48),
      QColor(128, 112, 20),  QColor(176, 96, 24),  QColor(104, 52, 132), QColor(72, 84, 100),
      QColor(112, 64, 40)};
  return colours[static_cast<size_t>(firm)];
}

namespace {

// ---- The pocket computer on the left of the play screen ----------------------------------

void PocketComputer(QPainter& p) {
  const QRectF body(10.5, 40.5, 182, 305);
  Shadow(p, body, 16, 7);
  QLinearGradient shell(body.topLeft(), body.bottomRight());
  shell.setColorAt(0, QColor(86, 93, 106));
  shell.setColorAt(0.5, QColor(60, 66, 78));
  shell.setColorAt(1, QColor(40, 44, 54));
  p.setPen(QPen(QColor(18, 20, 26), 1.2));
  p.setBrush(shell);
  p.drawRoundedRect(body, 16, 16);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(255, 255, 255, 50), 1));
  p.drawRoundedRect(body.adjusted(2, 2, -2, -2), 14, 14);

  // Brand above the display, small enough not to compete with the game's own texts.
  EngravedText(p, QRectF(10, 42, 182, 14), Qt::AlignCenter, QStringLiteral("Т О Р В И К"),
               PixelFont(Sans, 9, true), QColor(196, 202, 214), QColor(20, 22, 28));
  p.setPen(Qt::NoPen);
  QRadialGradient led(QPointF(176, 49), 4);
  led.setColorAt(0, QColor(180, 255, 160));
  led.setColorAt(1, QColor(30, 140, 40));
  p.setBrush(led);
  p.drawEllipse(QPointF(176, 49), 3, 3);

  auto recess = [&p](const QRectF& r, double radius) {
    p.setPen(QPen(QColor(255, 255, 255, 40), 1));
    p.setBrush(QColor(30, 33, 40));
    p.drawRoundedRect(r, radius, radius);
    p.setPen(QPen(QColor(0, 0, 0, 90), 1));
    p.setBrush(Qt::NoBrush);
    p.drawLine(r.topLeft() + QPointF(radius, 0.5), r.topRight() + QPointF(-radius, 0.5));
  };

  // The display: a dark bezel around the lime pager field.
  recess(QRectF(24.5, 57.5, 161, 31), 5);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(14, 40, 16));
  p.drawRect(QRectF(29, 61, 151, 23));
  p.setBrush(QColor(0, 255, 0));
  p.drawRect(QRectF(32, 64, 145, 17));

  recess(QRectF(40.5, 91.5, 121, 26), 5);    // "Да" and "Нет"
  recess(QRectF(19.5, 131.5, 83, 107), 6);   // keypad
  recess(QRectF(19.5, 259.5, 83, 53), 6);    // "Сохранить" and "Выход"
  recess(QRectF(37.5, 311.5, 46, 28), 5);    // music buttons

  // Speaker grille beside the keypad.
  for (int row = 0; row < 13; ++row)
    for (int col = 0; col < 9; ++col) {
      const QPointF c(120.5 + col * 7, 142.5 + row * 7);
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(255, 255, 255, 45));
      p.drawEllipse(c + QPointF(0, 0.7), 1.7, 1.7);
      p.setBrush(QColor(16, 18, 22));
      p.drawEllipse(c, 1.7, 1.7);
    }

  // A stylus resting in its groove on the right.
  recess(QRectF(168.5, 252.5, 11, 84), 5);
  QLinearGradient steel(QPointF(170, 0), QPointF(178, 0));
  steel.setColorAt(0, QColor(150, 156, 166));
  steel.setColorAt(0.45, QColor(236, 240, 246));
  steel.setColorAt(1, QColor(110, 116, 126));
  p.setPen(QPen(QColor(60, 64, 72), 0.8));
  p.setBrush(steel);
  p.drawRoundedRect(QRectF(170.5, 256, 7, 70), 3.5, 3.5);
  p.setBrush(QColor(40, 44, 52));
  p.drawRoundedRect(QRectF(170.5, 256, 7, 12), 3.5, 3.5);
}

// ---- Desk objects --------------------------------------------------------------------------

void CoffeeCup(QPainter& p, QPointF c) {
  Shadow(p, QRectF(c.x() - 40, c.y() - 40, 80, 80), 40, 6);
  QRadialGradient saucer(c, 40);
  saucer.setColorAt(0, QColor(246, 244, 238));
  saucer.setColorAt(0.8, QColor(232, 228, 218));
  saucer.setColorAt(1, QColor(206, 200, 188));
  p.setPen(QPen(QColor(170, 164, 150), 1));
  p.setBrush(saucer);
  p.drawEllipse(c, 40, 40);
  // Handle.
  p.setPen(QPen(QColor(180, 174, 162), 1));
  p.setBrush(QColor(244, 242, 236));
  p.drawRoundedRect(QRectF(c.x() + 22, c.y() - 6, 22, 12), 6, 6);
  p.setPen(QPen(QColor(176, 170, 158), 1.2));
  p.setBrush(QColor(250, 249, 245));
  p.drawEllipse(c, 28, 28);
  QRadialGradient coffee(c - QPointF(6, 6), 26);
  coffee.setColorAt(0, QColor(122, 76, 42));
  coffee.setColorAt(1, QColor(70, 40, 20));
  p.setPen(QPen(QColor(60, 36, 18), 1));
  p.setBrush(coffee);
  p.drawEllipse(c, 22, 22);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, 60));
  p.drawEllipse(c + QPointF(-8, -9), 7, 3.5);
}

// A long object lying at an angle: drawn along the x axis, then turned about its centre.
void Turned(QPainter& p, QPointF centre, double degrees, const std::function<void()>& draw) {
  p.save();
  p.translate(centre);
  p.rotate(degrees);
  draw();
  p.restore();
}

void FountainPen(QPainter& p, QPointF centre, double degrees) {
  Turned(p, centre, degrees, [&p] {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 50));
    p.drawRoundedRect(QRectF(-66, -2, 136, 11), 5, 5);
    QLinearGradient body(QPointF(0, -6), QPointF(0, 6));
    body.setColorAt(0, QColor(60, 70, 110));
    body.setColorAt(0.35, QColor(34, 40, 70));
    body.setColorAt(1, QColor(12, 14, 30));
    p.setPen(QPen(QColor(8, 10, 20), 0.8));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(-70, -5.5, 110, 11), 5.5, 5.5);
    // Gold band and clip.
    p.setBrush(QColor(214, 176, 84));
    p.drawRect(QRectF(-22, -5.5, 5, 11));
    p.drawRoundedRect(QRectF(-66, -7.5, 38, 3.5), 1.5, 1.5);
    // Section and nib.
    p.setBrush(QColor(24, 26, 36));
    p.drawRect(QRectF(40, -4, 10, 8));
    QPolygonF nib;
    nib << QPointF(50, -4) << QPointF(68, 0) << QPointF(50, 4);
    p.setBrush(QColor(220, 184, 92));
    p.drawPolygon(nib);
    p.setPen(QPen(QColor(120, 90, 30), 0.7));
    p.drawLine(QPointF(54, 0), QPointF(67, 0));
  });
}

void Pencil(QPainter& p, QPointF centre, double degrees) {
  Turned(p, centre, degrees, [&p] {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 50));
    p.drawRect(QRectF(-52, -1, 100, 9));
    QLinearGradient body(QPointF(0, -4), QPointF(0, 4));
    body.setColorAt(0, QColor(250, 206, 70));
    body.setColorAt(0.5, QColor(236, 180, 30));
    body.setColorAt(1, QColor(196, 140, 20));
    p.setPen(QPen(QColor(150, 104, 10), 0.7));
    p.setBrush(body);
    p.drawRect(QRectF(-56, -4, 88, 8));
    p.setBrush(QColor(200, 200, 206));
    p.drawRect(QRectF(-64, -4, 8, 8));
    p.setBrush(QColor(226, 120, 130));
    p.drawRoundedRect(QRectF(-72, -4, 9, 8), 3, 3);
    QPolygonF wood;
    wood << QPointF(32, -4) << QPointF(48, -1) << QPointF(48, 1) << QPointF(32, 4);
    p.setBrush(QColor(232, 196, 150));
    p.drawPolygon(wood);
    QPolygonF lead;
    lead << QPointF(45, -1.5) << QPointF(51, 0) << QPointF(45, 1.5);
    p.setBrush(QColor(50, 50, 56));
    p.drawPolygon(lead);
  });
}

void CoinStack(QPainter& p, QPointF base, int coins) {
  Shadow(p, QRectF(base.x() - 20, base.y() - 10, 40, 20), 10, 4);
  for (int i = 0; i < coins; ++i) {
    const QPointF c = base - QPointF(0, 4.0 * i);
    QLinearGradient edge(c - QPointF(20, 0), c + QPointF(20, 0));
    edge.setColorAt(0, QColor(170, 124, 36));
    edge.setColorAt(0.5, QColor(236, 196, 96));
    edge.setColorAt(1, QColor(150, 106, 30));
    p.setPen(QPen(QColor(120, 84, 20), 0.8));
    p.setBrush(edge);
    p.drawRoundedRect(QRectF(c.x() - 20, c.y() - 8, 40, 12), 20, 6);
  }
  const QPointF top = base - QPointF(0, 4.0 * (coins - 1) + 2);
  QRadialGradient face(top - QPointF(6, 3), 24);
  face.setColorAt(0, QColor(255, 230, 140));
  face.setColorAt(1, QColor(206, 160, 60));
  p.setBrush(face);
  p.drawEllipse(top, 20, 8);
  p.setPen(QPen(QColor(160, 116, 30), 0.8));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(top, 15, 5.6);
}

// A sheet of chart paper with a hand-drawn price curve; no writing on it.
void ChartSheet(QPainter& p, QPointF centre, double degrees) {
  Turned(p, centre, degrees, [&p] {
    const QRectF sheet(-118, -52, 236, 104);
    Shadow(p, sheet, 1, 5);
    p.setPen(QPen(QColor(200, 196, 184), 1));
    p.setBrush(QColor(250, 249, 242));
    p.drawRect(sheet);
    p.setPen(QPen(QColor(150, 200, 170, 120), 0.6));
    for (double x = sheet.left() + 8; x < sheet.right(); x += 8) p.drawLine(QPointF(x, sheet.top() + 4), QPointF(x, sheet.bottom() - 4));
    for (double y = sheet.top() + 8; y < sheet.bottom(); y += 8) p.drawLine(QPointF(sheet.left() + 4, y), QPointF(sheet.right() - 4, y));
    p.setPen(QPen(QColor(90, 150, 110, 180), 1));
    p.drawLine(QPointF(sheet.left() + 12, sheet.bottom() - 12), QPointF(sheet.right() - 8, sheet.bottom() - 12));
    p.drawLine(QPointF(sheet.left() + 12, sheet.top() + 8), QPointF(sheet.left() + 12, sheet.bottom() - 12));
    Rng rng(77);
    QPainterPath curve;
    double y = 30;
    for (int i = 0; i <= 27; ++i) {
      const double x = sheet.left() + 14 + i * 8;
      y = std::clamp(y + rng.Range(-11, 7), -44.0, 36.0);
      if (i == 0)
        curve.moveTo(x, y);
      else
        curve.lineTo(x, y);
    }
    QPen ink(QColor(30, 60, 150, 220), 1.6);
    ink.setJoinStyle(Qt::RoundJoin);
    p.setPen(ink);
    p.setBrush(Qt::NoBrush);
    p.drawPath(curve);
    QPen pencil(QColor(190, 40, 40, 160), 1.0, Qt::DashLine);
    p.setPen(pencil);
    p.drawLine(QPointF(sheet.left() + 14, 30), QPointF(sheet.right() - 10, -36));
  });
}

void BrassPlate(QPainter& p, const QRectF& r, const QString& title, const QString& subtitle) {
  Shadow(p, r, 5, 5);
  QLinearGradient brass(r.topLeft(), r.bottomLeft());
  brass.setColorAt(0, QColor(236, 204, 124));
  brass.setColorAt(0.5, QColor(204, 162, 78));
  brass.setColorAt(1, QColor(164, 122, 50));
  p.setPen(QPen(QColor(110, 78, 28), 1));
  p.setBrush(brass);
  p.drawRoundedRect(r, 5, 5);
  p.setPen(QPen(QColor(255, 240, 190, 150), 1));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(r.adjusted(3, 3, -3, -3), 3, 3);
  for (const double x : {r.left() + 11, r.right() - 11}) {
    const QPointF screw(x, r.center().y());
    p.setPen(QPen(QColor(110, 78, 28), 0.8));
    p.setBrush(QColor(220, 190, 110));
    p.drawEllipse(screw, 3.5, 3.5);
    p.drawLine(screw + QPointF(-2.4, 1.6), screw + QPointF(2.4, -1.6));
  }
  const QRectF titleBox(r.left(), r.top() + 2, r.width(), r.height() * 0.62);
  EngravedText(p, titleBox, Qt::AlignHCenter | Qt::AlignBottom, title, PixelFont(Serif, 26, true),
               QColor(74, 48, 14), QColor(255, 236, 180, 200));
  EngravedText(p, QRectF(r.left(), titleBox.bottom() - 1, r.width(), r.height() * 0.36), Qt::AlignHCenter | Qt::AlignTop,
               subtitle, PixelFont(SerifAlt, 10, false, true), QColor(90, 60, 20), QColor(255, 236, 180, 160));
}

// ---- Play background ------------------------------------------------------------------------

QImage PlayPicture() {
  QImage image = NewImage(812, 605, QColor(110, 70, 40));
  {
    QPainter p(&image);
    Smooth(p);
    WoodDesk(p, image.rect(), 20240601u);
    // Green leather blotter under the papers.
    const QRectF blotter(196.5, 146.5, 492, 390);
    Shadow(p, blotter, 6, 6);
    p.setPen(QPen(QColor(20, 44, 34), 1));
    p.setBrush(QColor(38, 82, 64));
    p.drawRoundedRect(blotter, 6, 6);
  }
  Grain(image, QRect(198, 148, 489, 387), 5, 7u);
  QPainter p(&image);
  Smooth(p);
  {
    const QRectF blotter(196.5, 146.5, 492, 390);
    QPen stitch(QColor(214, 200, 150, 150), 1, Qt::DashLine);
    stitch.setDashPattern({3, 3});
    p.setPen(stitch);
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(blotter.adjusted(6, 6, -6, -6), 3, 3);
    // Leather corner pockets.
    p.setPen(QPen(QColor(40, 22, 10), 1));
    p.setBrush(QColor(92, 52, 26));
    const double s = 34;
    const QPointF tl = blotter.topLeft(), tr = blotter.topRight(), bl = blotter.bottomLeft(), br = blotter.bottomRight();
    p.drawPolygon(QPolygonF({tl, tl + QPointF(s, 0), tl + QPointF(0, s)}));
    p.drawPolygon(QPolygonF({tr, tr + QPointF(-s, 0), tr + QPointF(0, s)}));
    p.drawPolygon(QPolygonF({bl, bl + QPointF(s, 0), bl + QPointF(0, -s)}));
    p.drawPolygon(QPolygonF({br, br + QPointF(-s, 0), br + QPointF(0, -s)}));
  }

  PocketComputer(p);
  ChartSheet(p, QPointF(334, 78), -3.0);
  CoffeeCup(p, QPointF(748, 178));
  FountainPen(p, QPointF(748, 372), 62);
  CoinStack(p, QPointF(104, 420), 5);
  CoinStack(p, QPointF(62, 452), 3);
  Pencil(p, QPointF(256, 250), -64);
  BrassPlate(p, QRectF(330.5, 546.5, 226, 50), QStringLiteral("Торвик"), QStringLiteral("фондовая биржа"));

  // The copybook: its bound top edge above the page that the game redraws, with the
  // column heads, and index tabs with the firm numbers on the left of its rows.
  {
    const QRectF book(CopybookAt.x() - 4.5, CopybookAt.y() - 22.5, 149, 159);
    Shadow(p, book, 3, 6);
    p.setPen(QPen(QColor(30, 40, 70), 1));
    p.setBrush(QColor(52, 72, 120));
    p.drawRoundedRect(book, 3, 3);
    for (int f = 1; f <= Firms; ++f) {
      const double y = CopybookAt.y() + 3 + 16 * (f - 1) - 0.5;
      const QRectF tab(CopybookAt.x() - 17.5, y, 16, 14);
      p.setPen(QPen(FirmColour(f).darker(150), 1));
      p.setBrush(FirmColour(f));
      p.drawRoundedRect(tab, 3, 3);
      Text(p, tab.adjusted(0, 0, -3, 0), Qt::AlignCenter, QString::number(f), PixelFont(Sans, 10, true), Qt::white);
    }
    const QRectF head(CopybookAt.x(), CopybookAt.y() - 18, 140, 18);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255));
    p.drawRect(head);
    p.setPen(QPen(QColor(150, 180, 220), 1));
    p.drawLine(QPointF(head.left(), head.bottom() - 0.5), QPointF(head.right(), head.bottom() - 0.5));
    const QFont hand = PixelFont(SerifAlt, 11, false, true);
    Text(p, QRectF(CopybookAt.x() + 12, head.top() + 4, 56, 14), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("цены"), hand,
         QColor(40, 60, 120));
    Text(p, QRectF(CopybookAt.x() + 72, head.top() + 4, 60, 14), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("акций"), hand,
         QColor(40, 60, 120));
    // Spiral rings along the top edge.
    for (int i = 0; i < 12; ++i) {
      const double x = CopybookAt.x() + 7 + i * 11.5;
      p.setPen(QPen(QColor(30, 30, 36), 1));
      p.setBrush(QColor(52, 72, 120).darker(130));
      p.drawEllipse(QPointF(x, head.top() + 1), 2, 2);
      QPen ring(QColor(190, 194, 202), 1.6);
      p.setPen(ring);
      p.setBrush(Qt::NoBrush);
      p.drawArc(QRectF(x - 3, head.top() - 6, 6, 9), 200 * 16, 230 * 16);
    }
  }

  // The notes pad and the board lie on the blotter; the board sits in a wooden frame.
  Shadow(p, QRectF(NotesAt.x(), NotesAt.y(), 185, 120), 2, 6);
  {
    const QRectF frame(TabloAt.x() - 7.5, TabloAt.y() - 7.5, 470 + 15, 180 + 15);
    Shadow(p, frame, 4, 6);
    QLinearGradient wood(frame.topLeft(), frame.bottomRight());
    wood.setColorAt(0, QColor(150, 98, 56));
    wood.setColorAt(1, QColor(92, 56, 30));
    p.setPen(QPen(QColor(50, 28, 12), 1));
    p.setBrush(wood);
    p.drawRoundedRect(frame, 4, 4);
    p.setPen(QPen(QColor(255, 220, 170, 70), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(frame.adjusted(1.5, 1.5, -1.5, -1.5), 3, 3);
    p.setPen(QPen(QColor(40, 22, 8), 1));
    p.drawRect(QRectF(TabloAt.x() - 1.5, TabloAt.y() - 1.5, 472, 182));
  }
  return image;
}

// ---- Banner: main menu background and help button --------------------------------------------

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

QImage BannerPicture() {
  QImage image = NewImage(297, 81, Qt::black);
  QPainter p(&image);
  Smooth(p);
  const QRectF r(0, 0, 297, 81);
  BannerBackground(p, r);
  // A faint grid on the chart side.
  p.setPen(QPen(QColor(255, 255, 255, 22), 1));
  for (int x = 168; x < 297; x += 12) p.drawLine(QPointF(x + 0.5, 6), QPointF(x + 0.5, 75));
  for (int y = 9; y < 78; y += 12) p.drawLine(QPointF(166, y + 0.5), QPointF(291, y + 0.5));
  Candles(p, 176, 66, 11, 10, 31u);

  GoldTitle(p, QPointF(14, 47), QStringLiteral("Торвик"), PixelFont(Serif, 42, true));
  Text(p, QRectF(17, 52, 150, 18), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("биржевая игра"),
       PixelFont(SerifAlt, 13, false, true), QColor(196, 224, 236));

  // The hint that the same picture is the help button.
  const QPointF q(281, 16);
  p.setPen(QPen(QColor(120, 80, 20), 1));
  p.setBrush(QColor(246, 206, 100));
  p.drawEllipse(q, 9.5, 9.5);
  Text(p, QRectF(q.x() - 9, q.y() - 10, 18, 20), Qt::AlignCenter, QStringLiteral("?"), PixelFont(Sans, 14, true),
       QColor(14, 34, 72));

  p.setPen(QPen(QColor(255, 255, 255, 60), 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(0.5, 0.5, 296, 80));
  return image;
}

// ---- Copybook page ----------------------------------------------------------------------------

// Picture-relative row geometry of the holdings lines (the game writes row f at
// x = 15 - (f - 1), y = 3 + 16 * (f - 1), shares 58 pixels to the right).
QImage CopybookPicture() {
  QImage image = NewImage(140, 132, Qt::white);
  QPainter p(&image);
  Smooth(p);
  const QColor rule(150, 180, 222);
  // Faint squares in the strips between the rows only, so the white text cells blend in.
  p.setPen(QPen(QColor(214, 226, 244), 1));
  for (int f = 1; f <= Firms; ++f) {
    const double y = 3 + 16 * (f - 1) + 14;
    if (f < Firms) p.drawLine(QPointF(0, y + 0.5), QPointF(140, y + 0.5));
  }
  p.setPen(QPen(rule, 1));
  for (int f = 1; f < Firms; ++f) {
    const double y = 3 + 16 * f - 1.5;
    p.drawLine(QPointF(0, y), QPointF(140, y));
  }
  p.drawLine(QPointF(0, 130.5), QPointF(140, 130.5));
  // Margin and the slanted column rule that follows the rows' one-pixel drift.
  p.setPen(QPen(QColor(232, 120, 120), 1));
  p.drawLine(QPointF(5.5, 0), QPointF(5.5, 132));
  p.setPen(QPen(rule, 1));
  p.drawLine(QPointF(68.5, 0), QPointF(60.25, 132));
  // The page's edges.
  p.setPen(QPen(QColor(196, 200, 210), 1));
  p.drawLine(QPointF(139.5, 0), QPointF(139.5, 132));
  p.drawLine(QPointF(0, 131.5), QPointF(140, 131.5));
  return image;
}

// ---- Notes sheet ------------------------------------------------------------------------------

QImage NotesPicture() {
  const QColor paper(252, 248, 226);
  QImage image = NewImage(185, 120, paper);
  QPainter p(&image);
  Smooth(p);
  const QColor teal(0, 128, 128);
  // Lines of the pad below the band.
  p.setPen(QPen(QColor(190, 206, 226), 1));
  for (const double y : {87.5, 118.5}) p.drawLine(QPointF(0, y), QPointF(185, y));

  // Teal band behind the mover's name (window 480,208) and money (530,238).
  p.setPen(Qt::NoPen);
  p.setBrush(teal);
  p.drawRoundedRect(QRectF(6, 4, 173, 54), 4, 4);
  p.setPen(QPen(QColor(0, 90, 90), 1));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(6.5, 4.5, 172, 53), 4, 4);
  p.setPen(QPen(QColor(120, 200, 200), 1));
  p.drawLine(QPointF(12, 36.5), QPointF(173, 36.5));
  Text(p, QRectF(8, 38, 53, 16), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Деньги:"), PixelFont(NarrowSans, 12, true),
       QColor(214, 244, 240));

  // Pale slots for the two roll lines (window 480,265 and 478,299): the lines come in red over
  // them during a roll, and an empty slot does not look like a blank red bar.
  p.setPen(QPen(QColor(200, 120, 120), 1));
  p.setBrush(QColor(252, 230, 230));
  p.drawRoundedRect(QRectF(11.5, 62.5, 64, 18), 4, 4);
  p.drawRoundedRect(QRectF(9.5, 96.5, 66, 18), 4, 4);
  const QFont label = PixelFont(SerifAlt, 11, false, true);
  const QColor ink(30, 50, 90);
  Text(p, QRectF(82, 62, 100, 18), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("← бросок"), label, ink);
  Text(p, QRectF(82, 96, 100, 18), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("← свой ход"), label, ink);

  p.setPen(QPen(QColor(196, 188, 150), 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(0.5, 0.5, 184, 119));
  return image;
}

// ---- Exchange board -----------------------------------------------------------------------------

QPointF MarkCentre(int firm, int level) {
  const QPoint m = BoardMarker(firm, level);
  return QPointF(m.x() + 2.5 - TabloAt.x(), m.y() + 5.0 - TabloAt.y());
}

QImage TabloPicture() {
  const QColor board(246, 242, 226);
  QImage image = NewImage(470, 180, board);
  QPainter p(&image);
  Smooth(p);

  // Light bands under every other track, following the rows' sink.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(234, 228, 204));
  for (int f = 2; f <= Firms; f += 2) {
    QPolygonF band;
    band << QPointF(0, MarkCentre(f, 1).y() - 7.5);
    for (int l = 1; l <= Levels; ++l) band << MarkCentre(f, l) + QPointF(0, -7.5);
    band << QPointF(432, MarkCentre(f, Levels).y() - 7.5) << QPointF(432, MarkCentre(f, Levels).y() + 7.5);
    for (int l = Levels; l >= 1; --l) band << MarkCentre(f, l) + QPointF(0, 7.5);
    band << QPointF(0, MarkCentre(f, 1).y() + 7.5);
    p.drawPolygon(band);
  }

  // Guide lines every five levels.
  p.setPen(QPen(QColor(196, 184, 150), 1, Qt::DotLine));
  for (int l = 5; l <= Levels; l += 5) {
    p.drawLine(MarkCentre(1, l) + QPointF(0, -9), MarkCentre(Firms, l) + QPointF(0, 9));
  }

  // The tracks and their 33 level marks.
  for (int f = 1; f <= Firms; ++f) {
    QPolygonF track;
    for (int l = 1; l <= Levels; ++l) track << MarkCentre(f, l);
    p.setPen(QPen(QColor(120, 110, 92), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(track);
    QPen dashed(FirmColour(f), 1, Qt::DashLine);
    dashed.setDashPattern({2, 2});
    p.setPen(dashed);
    p.drawLine(track.back() + QPointF(5, 0), QPointF(440, track.back().y()));
    for (int l = 1; l <= Levels; ++l) {
      const QPointF c = MarkCentre(f, l);
      if (l % 5 == 0) {
        p.setPen(QPen(QColor(40, 40, 56), 1.2));
        p.drawLine(c + QPointF(0, -4.5), c + QPointF(0, 4.5));
      }
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(24, 30, 60));
      p.drawEllipse(c, 2.0, 2.0);
    }
    // Firm number at the right end.
    const QPointF disc(448, track.back().y());
    p.setPen(QPen(FirmColour(f).darker(160), 1));
    p.setBrush(FirmColour(f));
    p.drawEllipse(disc, 7.5, 7.5);
    Text(p, QRectF(disc.x() - 8, disc.y() - 8, 16, 16), Qt::AlignCenter, QString::number(f), PixelFont(Sans, 11, true),
         Qt::white);
  }
  Text(p, QRectF(430, 2, 38, 12), Qt::AlignCenter, QStringLiteral("фирма"), PixelFont(SerifAlt, 9, false, true),
       QColor(90, 80, 60));

  // Price scale under the last track: a tick per level, a price every five levels.
  QPolygonF ruler;
  for (int l = 1; l <= Levels; ++l) ruler << MarkCentre(Firms, l) + QPointF(0, 9);
  p.setPen(QPen(QColor(90, 80, 60), 1));
  p.drawPolyline(ruler);
  const QFont scaleFont = PixelFont(Sans, 9, true);
  for (int l = 1; l <= Levels; ++l) {
    const QPointF r = ruler[l - 1];
    const bool labelled = l == 1 || l % 5 == 0 || l == Levels;
    p.setPen(QPen(QColor(90, 80, 60), 1));
    p.drawLine(r, r + QPointF(0, labelled ? 4 : 2));
    if (labelled) {
      const double left = std::max(0.0, r.x() - 12);
      Text(p, QRectF(left, r.y() + 4, 24, 11), l == 1 ? Qt::AlignLeft | Qt::AlignTop : Qt::AlignHCenter | Qt::AlignTop,
           QString::number(l * 10), scaleFont, QColor(70, 60, 44));
    }
  }
  Text(p, QRectF(6, 161, 200, 17), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Курсы акций"), PixelFont(Serif, 15, true),
       QColor(70, 46, 22));

  p.setPen(QPen(QColor(150, 136, 100), 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(0.5, 0.5, 469, 179));
  return image;
}

// ---- Records table --------------------------------------------------------------------------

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

  Text(p, QRectF(0, 6, 300, 22), Qt::AlignCenter, QStringLiteral("Таблица рекордов"), PixelFont(Serif, 19, true), navy);
  // The winner's name is written at window (353, 217): picture (97, 28).
  Text(p, QRectF(8, 28, 86, 17), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Победитель:"), PixelFont(Serif, 14, true),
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
  Text(p, QRectF(25, 80, 100, 16), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Игрок"), head, QColor(90, 90, 100));
  Text(p, QRectF(150, 80, 120, 16), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Итог"), head, QColor(90, 90, 100));
  p.setPen(QPen(QColor(200, 200, 210), 1));
  p.drawLine(QPointF(20, 97.5), QPointF(280, 97.5));
  // Row numbers left of the names (window x 281: picture x 25), one per 14-pixel line.
  const QFont numbers = PixelFont(Serif, 11, true);
  for (int k = 1; k <= 8; ++k)
    Text(p, QRectF(6, 100 + 14 * (k - 1), 16, 13), Qt::AlignRight | Qt::AlignVCenter, QString::number(k) + '.', numbers,
         QColor(120, 120, 130));
  p.setPen(QPen(QColor(220, 220, 228), 1));
  p.drawLine(QPointF(143.5, 82), QPointF(143.5, 208));
  return image;
}

// ---- Small button pictures -------------------------------------------------------------------

const QColor ButtonFace(240, 240, 240);

QImage NotePicture() {
  QImage image = NewImage(16, 16, ButtonFace);
  QPainter p(&image);
  Smooth(p);
  const QColor ink(20, 30, 64);
  p.setPen(Qt::NoPen);
  p.setBrush(ink);
  for (const QPointF head : {QPointF(4.2, 12.2), QPointF(11.2, 11.0)}) {
    p.save();
    p.translate(head);
    p.rotate(-22);
    p.drawEllipse(QPointF(0, 0), 3.0, 2.2);
    p.restore();
  }
  p.setPen(QPen(ink, 1.3));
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
  p.drawPolygon(QPolygonF({QPointF(1.5, 3.5), QPointF(7, 8), QPointF(1.5, 12.5)}));
  p.drawPolygon(QPolygonF({QPointF(7, 3.5), QPointF(12.5, 8), QPointF(7, 12.5)}));
  p.drawRect(QRectF(12.5, 3.5, 2, 9));
  return image;
}

}  // namespace

QPoint BoardMarker(int firm, int level) {
  if (firm < 1 || firm > Firms || level < 1 || level > Levels) return {};
  const Tracks& t = Board();
  return {t.x[static_cast<size_t>(firm)][static_cast<size_t>(level)], t.y[static_cast<size_t>(firm)][static_cast<size_t>(level)]};
}

QImage Logo() {
  QImage image = NewImage(329, 33, Qt::black);
  QPainter p(&image);
  Smooth(p);
  BannerBackground(p, QRectF(0, 0, 329, 33));
  // Only x 16..312 shows on the 297-pixel button.
  GoldTitle(p, QPointF(26, 25), QStringLiteral("Торвик"), PixelFont(Serif, 24, true));
  Text(p, QRectF(120, 0, 186, 33), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("щёлкните, чтобы начать  ▶"),
       PixelFont(Sans, 11), QColor(214, 232, 240));
  return image;
}

QImage Icon() {
  QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  Smooth(p);
  QLinearGradient back(QPointF(0, 0), QPointF(32, 32));
  back.setColorAt(0, QColor(20, 44, 90));
  back.setColorAt(1, QColor(8, 96, 104));
  p.setPen(QPen(QColor(8, 20, 40), 1));
  p.setBrush(back);
  p.drawRoundedRect(QRectF(0.5, 0.5, 31, 31), 6, 6);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(236, 190, 80));
  p.drawRect(QRectF(6, 19, 5, 8));
  p.drawRect(QRectF(13.5, 14, 5, 13));
  p.drawRect(QRectF(21, 9, 5, 18));
  QPen line(QColor(255, 255, 255), 2);
  line.setCapStyle(Qt::RoundCap);
  line.setJoinStyle(Qt::RoundJoin);
  p.setPen(line);
  p.setBrush(Qt::NoBrush);
  p.drawPolyline(QPolygonF({QPointF(5, 17), QPointF(12, 12), QPointF(17, 14), QPointF(26, 5)}));
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawPolygon(QPolygonF({QPointF(28, 3), QPointF(27, 9), QPointF(22, 4)}));
  return image;
}

QStringList PictureFiles() {
  return {QStringLiteral("QXlog.tvk"),    QStringLiteral("Play.tvk"),  QStringLiteral("Copybook.tvk"),
          QStringLiteral("Notes.tvk"),    QStringLiteral("Tablo.tvk"), QStringLiteral("Note.tvk"),
          QStringLiteral("Next.tvk"),     QStringLiteral("TOfRec.tvk")};
}

QImage Picture(const QString& file) {
  if (file == QLatin1String("QXlog.tvk")) return BannerPicture();
  if (file == QLatin1String("Play.tvk")) return PlayPicture();
  if (file == QLatin1String("Copybook.tvk")) return CopybookPicture();
  if (file == QLatin1String("Notes.tvk")) return NotesPicture();
  if (file == QLatin1String("Tablo.tvk")) return TabloPicture();
  if (file == QLatin1String("Note.tvk")) return NotePicture();
  if (file == QLatin1String("Next.tvk")) return NextPicture();
  if (file == QLatin1String("TOfRec.tvk")) return RecordsPicture();
  return {};
}

}  // namespace torvik::art
