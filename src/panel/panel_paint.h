// What the panel's sheets share in their painting: the colours of the desk and the paper, the
// fonts, an empty sheet and the room inside it, and where the chart's plots lie (the backdrop
// draws their frames once, exchange_panel_chart.cpp the lines over them).
#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QPainter>
#include <QRect>
#include <QString>
#include <array>
#include <cstdint>

#include "language/game_text.h"
#include "language/language.h"
#include "model/game_state.h"

namespace torvik::panel_paint {

inline const QColor Wood1(128, 84, 50);
inline const QColor Wood2(96, 60, 34);
inline const QColor Paper(248, 244, 232);
inline const QColor PaperLine(214, 204, 184);
inline const QColor Ink(40, 34, 28);
inline const QColor Faint(120, 110, 96);
inline const QColor Up(20, 120, 40);
inline const QColor Down(190, 30, 30);

// The players' lines on the worth chart and their marks in the standings.
inline QColor SeatColour(int seat) {
  static const std::array<QColor, MaxPlayers> colours = {
      QColor(200, 30, 30),  QColor(30, 80, 200), QColor(20, 140, 50),  QColor(230, 130, 0),
      QColor(140, 50, 170), QColor(0, 150, 160), QColor(120, 80, 30),  QColor(60, 60, 60)};
  return colours[static_cast<std::size_t>(seat) % colours.size()];
}

// Names each of the panel's fonts by a number.
constexpr int FontKey(int pixels, bool bold) { return pixels * 2 + (bold ? 1 : 0); }

inline QFont PanelFont(int pixels, bool bold = false) {
  // Kept: a copy shares the font the first one found, where a new one would be looked up again.
  static QHash<int, QFont> fonts;
  const int key = FontKey(pixels, bold);
  auto it = fonts.find(key);
  if (it == fonts.end()) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    it = fonts.insert(key, font);
  }
  return *it;
}

// Whole numbers with thin groups of three: 12 345 678.
inline QString Money(int64_t value) { return GroupedNumber(value); }

inline QString SignedMoney(int64_t value) {
  if (value == 0) return QStringLiteral("±0");
  return (value > 0 ? QStringLiteral("+") : QStringLiteral("−")) + Money(value < 0 ? -value : value);
}

// A sheet of paper on the desk with its heading. The sheets belong to the backdrop, which is drawn
// once for a layout; the contents are drawn over it.
inline void DrawSheet(QPainter& p, const QRect& box, const QString& title) {
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 60));
  p.drawRoundedRect(box.translated(2, 2), 4, 4);
  p.setBrush(Paper);
  p.setPen(QPen(PaperLine, 1));
  p.drawRoundedRect(box, 4, 4);
  p.restore();
  if (title.isEmpty()) return;
  p.setFont(PanelFont(11, true));
  p.setPen(Faint);
  p.drawText(box.adjusted(8, 4, -8, 0), Qt::AlignLeft | Qt::AlignTop, title.toUpper());
}

// The room inside a sheet, below its heading if it has one.
inline QRect Inside(const QRect& box, bool titled) { return titled ? box.adjusted(8, 19, -8, -5) : box.adjusted(8, 5, -8, -5); }

inline QString Name(const GameState& game, int seat) { return ShownName(game, seat); }

// Where the plots lie in the chart's room: with the chances the three share it, prices 2/5,
// worth and chances 3/10 each.
struct ChartPlots {
  QRect prices, worth, chance;
};

ChartPlots PlotsIn(const QRect& in, bool chances);
// The plots' frames, the price grid and the numbers that never change: they go with the
// backdrop, drawn once for a layout instead of with every point.
void PaintChartFrames(QPainter& p, const QRect& in, const ChartPlots& plots, int seats);

}  // namespace torvik::panel_paint
