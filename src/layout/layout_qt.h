// The layout's numbers as Qt's types, for the window and the picture generator alike.
#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>

#include "layout/layout.h"

namespace torvik::layout {

constexpr QPoint ToQPoint(Point p) { return {p.x, p.y}; }
constexpr QRect ToQRect(Rect r) { return {r.x, r.y, r.width, r.height}; }
inline QColor ToQColor(Rgb c) { return {c.r, c.g, c.b}; }

// Firm f's colour (1..8).
inline QColor FirmColour(int firm) { return ToQColor(FirmColours.at(static_cast<std::size_t>(firm))); }

}  // namespace torvik::layout
