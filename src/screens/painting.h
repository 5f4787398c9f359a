// Drawing on the window's canvas as the old toolkit did: text with its top-left corner at a
// point on an opaque fill, and the firms' red markers.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QPainter;

namespace torvik {

inline const QColor Red{255, 0, 0};
inline const QColor Teal{0, 128, 128};
inline const QColor White{255, 255, 255};
inline const QColor Black{0, 0, 0};
inline const QColor Lime{0, 255, 0};

// Writes text with its top-left corner at (x, y); the character cells are filled with `fill` first.
// Returns the text's advance, the width of the fill.
int TextOut(QPainter& painter, int x, int y, const QString& text, const QFont& font, const QColor& ink,
            const QColor& fill);

// A red ellipse 5 wide and 10 high with its top-left corner at (x, y).
void DrawMarker(QPainter& painter, int x, int y);

}  // namespace torvik
