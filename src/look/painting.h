// Drawing on the window's canvas as the old toolkit did: text with its top-left corner at a
// point on an opaque fill, and the firms' red markers.
#pragma once

#include <QColor>
#include <QFont>
#include <QSize>
#include <QString>

#include "layout/layout_qt.h"

class QPainter;

namespace torvik {

inline const QColor Red = layout::ToQColor(layout::Red);
inline const QColor Teal = layout::ToQColor(layout::Teal);
inline const QColor White{255, 255, 255};
inline const QColor Black{0, 0, 0};
inline const QColor Lime = layout::ToQColor(layout::Lime);

// Writes text with its top-left corner at (x, y); the character cells are filled with `fill` first.
// Returns the text's advance, the width of the fill.
// The advance and height of `text` as TextOut writes it with `font` on `painter` (which it sets).
QSize TextCell(QPainter& painter, const QString& text, const QFont& font);
int TextOut(QPainter& painter, int x, int y, const QString& text, const QFont& font, const QColor& ink,
            const QColor& fill);

// A red ellipse of the marker's size (layout::MarkerWidth x MarkerHeight), top-left at (x, y).
// Ringed (the contrast look), its edge is a dark ring within the same box, so that it stands out
// from the board for eyes that do not see its red.
void DrawMarker(QPainter& painter, int x, int y, bool ringed = false);

}  // namespace torvik
