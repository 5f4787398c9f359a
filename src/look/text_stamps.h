// Short texts kept as the pixels they leave on a plain ground, and copied instead of drawn
// again. Most of the panel's texts read the same from one turn to the next (the headings, the
// names, most prices), and laying a text out and setting its glyphs cost more than the rest of
// its painting. The pixels are exactly drawText's: the text is drawn once by drawText on the
// same plain ground at the same fraction of a pixel, and only the pixels it changed are kept.
#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QPoint>
#include <QRectF>
#include <QString>

#include <functional>

class QPainter;

namespace torvik {

// Whether pixels drawn on an image of this painter's device format, at one pixel a point, and
// copied to whole pixels are the very pixels the painter itself would draw there: a raster
// painter on an image of 32-bit pixels, moved by whole pixels only, blending nothing in.
bool CopiesExactly(const QPainter& p);

class TextStamps {
 public:
  // As p.drawText(box, flags, text) with `font` and `ink` over a ground of the one colour
  // `ground` wherever the text's pixels fall; `fontKey` names the font among the panel's.
  // With `elide` > 0 the text is first elided on the right to that width. Falls back to
  // drawText itself where a copy could differ (a scaled or rotated painter, a fractional
  // device pixel ratio, a paint device that is not an image).
  void Draw(QPainter& p, const QRectF& box, int flags, const QString& text, const QFont& font, int fontKey,
            const QColor& ink, const QColor& ground, int elide = 0);
  // Ends a paint: the texts not drawn in it nor in the one before are let go.
  void EndPaint();

 private:
  struct Key {
    QString text;
    int fontKey = 0;
    int flags = 0;
    int elide = 0;
    QRgb ink = 0, ground = 0;
    qreal width = 0, height = 0;  // the box's size
    qreal fx = 0, fy = 0;         // where in a pixel the box begins
    int format = 0;               // the paint device's pixel format
    bool operator==(const Key&) const = default;
  };
  friend size_t qHash(const Key& key, size_t seed) noexcept;
  struct Stamp {
    QImage pixels;  // premultiplied: the text's pixels opaque, the rest clear
    QPoint offset;  // from the box's whole-pixel corner to the image's
    int used = 0;
    bool direct = false;  // reaches too far out of its box to be kept: drawn as it is
  };
  // What `draw` draws at the point it is given, on the ground, cut to the pixels it changed.
  static Stamp Make(const QPainter& p, QImage::Format format, QSizeF size, const QColor& ground,
                    const std::function<void(QPainter&, QPoint)>& draw);
  QHash<Key, Stamp> stamps_;
  int paint_ = 0;
};

}  // namespace torvik
