// Shared tools of the picture files: the play screen's layout in Qt's types, a fixed-seed
// generator, fonts at pixel sizes, the desk's wood and shadows, and the banner's colours that
// the logo and icon reuse.
// Internal to the pictures; the game and the generator use artwork.h.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QString>

#include <array>
#include <cstdint>

#include "layout/layout_qt.h"

namespace torvik::art::kit {

inline constexpr int Firms = FirmCount;
inline constexpr int Levels = MaxLevel;

// The play screen's layout (layout/layout.h) in the painter's types.
inline constexpr QPoint TabloAt = layout::ToQPoint(layout::TabloAt);
inline constexpr QPoint NotesAt = layout::ToQPoint(layout::NotesAt);
inline constexpr QPoint CopybookAt = layout::ToQPoint(layout::CopybookAt);
inline constexpr QPoint RecordsAt = layout::ToQPoint(layout::RecordsAt);
// Top-left corner of firm f's marker at rate level l, where the game draws it.
constexpr QPoint BoardMarker(int firm, int level) { return layout::ToQPoint(layout::MarkerAt(firm, level)); }
using layout::FirmColour;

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

inline constexpr const char* Sans = "DejaVu Sans";
inline constexpr const char* Serif = "Liberation Serif";
inline constexpr const char* SerifAlt = "DejaVu Serif";
inline constexpr const char* NarrowSans = "Liberation Sans";

QFont PixelFont(const char* family, int pixels, bool bold = false, bool italic = false);
// The device pixel ratio the pictures are being drawn for, while an AtRatio lives (1 otherwise).
double Ratio();
class AtRatio {
 public:
  explicit AtRatio(double ratio);
  ~AtRatio();
  AtRatio(const AtRatio&) = delete;
  AtRatio& operator=(const AtRatio&) = delete;

 private:
  double before_;
};
// A picture of w x h window pixels, filled: at a ratio above 1 it has that many more pixels and
// says so (QImage::devicePixelRatio), so the same drawing in window pixels fills it finely.
QImage NewImage(int w, int h, QColor fill);
void Smooth(QPainter& p);
// Soft shadow of a rounded shape lying on the desk, light from the upper left.
void Shadow(QPainter& p, const QRectF& r, double radius, int depth = 5);
// Adds a little grain to a region (in window pixels) so that flat fills look like material.
void Grain(QImage& image, const QRect& area, int strength, uint32_t seed);
// A calm walnut desk: a warm base with long, gently waving grain lines.
void WoodDesk(QPainter& p, const QRect& r, uint32_t seed);
void Text(QPainter& p, const QRectF& box, int flags, const QString& text, const QFont& font, QColor colour);
// Text with a one-pixel light edge below it, as if stamped into the surface.
void EngravedText(QPainter& p, const QRectF& box, int flags, const QString& text, const QFont& font,
                  QColor colour, QColor light);

// The banner's night-sky gradient, its candle chart with a gold trend line, and gold lettering.
void BannerBackground(QPainter& p, const QRectF& r);
void Candles(QPainter& p, double left, double bottom, double step, int count, uint32_t seed);
void GoldTitle(QPainter& p, const QPointF& baseline, const QString& text, const QFont& font);

// One function per picture file, each in a file of its own.
QImage PlayPicture();
QImage BannerPicture();
QImage CopybookPicture();
QImage NotesPicture();
QImage TabloPicture();
QImage RecordsPicture();
QImage NotePicture();
QImage NextPicture();
QImage LogoPicture();

}  // namespace torvik::art::kit
