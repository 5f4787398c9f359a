// The panel's chart: the prices of the firms and the players' worth move by move, with the
// chances below them when they are shown, drawn over the frames the backdrop keeps.
#include "panel/exchange_panel.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QPushButton>
#include <QStaticText>
#include <QtMath>
#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <optional>
#include <vector>

#include "layout/layout_qt.h"
#include "language/game_text.h"
#include "language/language.h"
#include "turns/chronicle.h"
#include "turns/overview.h"
#include "panel/panel_paint.h"

namespace torvik {

using namespace panel_paint;

namespace {

// Both charts share the moves along their width: the first move recorded at the left edge, the
// game's last at the right.
struct MoveAxis {
  int first;
  int span;
  double X(const QRect& r, int move) const { return r.left() + double(move - first) * (r.width() - 1) / span; }
};

// Room right of the plots for the numbers that end the lines.
constexpr int LabelRoom = 14;
// The chart's inside height below which the chances' plot is left out.
constexpr int ChancesRoom = 150;

// Firm f's mark on its price line: each firm its own shape, so that the lines are told apart
// by shape and number as well as by colour.
void FirmMark(QPainter& p, const QPointF& c, int firm, const QColor& colour) {
  constexpr double r = 3.0;
  p.save();
  p.setPen(QPen(colour.darker(150), 1));
  p.setBrush(colour);
  switch (firm) {
    case 1: p.drawEllipse(c, r, r); break;
    case 2: p.drawRect(QRectF(c.x() - r + 0.5, c.y() - r + 0.5, 2 * r - 1, 2 * r - 1)); break;
    case 3: p.drawPolygon(QPolygonF({c + QPointF(0, -r - 0.5), c + QPointF(r + 0.5, r), c + QPointF(-r - 0.5, r)})); break;
    case 4: p.drawPolygon(QPolygonF({c + QPointF(0, -r - 0.5), c + QPointF(r + 0.5, 0), c + QPointF(0, r + 0.5), c + QPointF(-r - 0.5, 0)})); break;
    case 5: p.drawPolygon(QPolygonF({c + QPointF(0, r + 0.5), c + QPointF(r + 0.5, -r), c + QPointF(-r - 0.5, -r)})); break;
    case 6:
      p.setPen(QPen(colour, 2));
      p.drawLine(c + QPointF(-r, 0), c + QPointF(r, 0));
      p.drawLine(c + QPointF(0, -r), c + QPointF(0, r));
      break;
    case 7:
      p.setPen(QPen(colour, 2));
      p.drawLine(c + QPointF(-r + 0.5, -r + 0.5), c + QPointF(r - 0.5, r - 0.5));
      p.drawLine(c + QPointF(-r + 0.5, r - 0.5), c + QPointF(r - 0.5, -r + 0.5));
      break;
    default:
      p.setPen(QPen(colour, 1.6));
      p.setBrush(Paper);
      p.drawEllipse(c, r - 0.3, r - 0.3);
      break;
  }
  p.restore();
}

// The numbers at the lines' ends, each beside its line's last point and pushed apart upwards
// or downwards where lines end close together, kept within the plot's height.
struct EndLabel {
  QPointF end;
  QString text;
  QColor colour;
  double y = 0;
};

// Lays out one column of labels: each at its line's end, pushed apart by `pitch` and kept
// within the plot's height.
void SpreadLabels(std::vector<EndLabel*>& labels, const QRect& plot, double pitch) {
  const double top = plot.top() + pitch / 2;
  const double bottom = plot.bottom() - pitch / 2;
  double last = top - pitch;
  for (EndLabel* label : labels) {
    label->y = std::max(label->end.y(), last + pitch);
    last = label->y;
  }
  // Pushed past the bottom: the lowest go back up, each pushing the one above it.
  double below = bottom + pitch;
  for (auto it = labels.rbegin(); it != labels.rend(); ++it) {
    (*it)->y = std::max(top, std::min((*it)->y, below - pitch));
    below = (*it)->y;
  }
}

// The numbers at the lines' ends. Where they cannot all stand apart in one column (lines ending
// together in a low plot, as every firm does at the game's start) they take two, side by side,
// and never leave the plot for the heading above it.
void PaintEndLabels(QPainter& p, const QRect& plot, std::vector<EndLabel> labels) {
  if (labels.empty()) return;
  constexpr double fullPitch = 9;
  std::sort(labels.begin(), labels.end(), [](const EndLabel& a, const EndLabel& b) { return a.end.y() < b.end.y(); });
  const std::size_t fit = static_cast<std::size_t>(std::max(1.0, std::floor((plot.height() + 1) / fullPitch)));
  const int columns = labels.size() > fit ? 2 : 1;
  std::array<std::vector<EndLabel*>, 2> column;
  for (std::size_t i = 0; i < labels.size(); ++i) column[i % static_cast<std::size_t>(columns)].push_back(&labels[i]);
  const std::size_t tallest = column[0].size();
  const double pitch = std::min(fullPitch, (plot.height() + 1) / static_cast<double>(std::max<std::size_t>(tallest, 1)));
  for (int c = 0; c < columns; ++c) SpreadLabels(column[static_cast<std::size_t>(c)], plot, pitch);
  p.save();
  p.setFont(PanelFont(9, true));
  for (int c = 0; c < columns; ++c) {
    for (const EndLabel* label : column[static_cast<std::size_t>(c)]) {
      const double x = label->end.x() + 4 + c * 7;
      p.setPen(label->colour.darker(120));
      p.drawText(QRectF(x, label->y - fullPitch / 2, LabelRoom + 8 - c * 7, fullPitch), Qt::AlignLeft | Qt::AlignVCenter,
                 label->text);
    }
  }
  p.restore();
}

// Where a point of the history lies on each plot.
QPointF PriceAt(const QRect& prices, const MoveAxis& axis, const HistoryPoint& point, int firm) {
  return QPointF(axis.X(prices, point.Move),
                 prices.bottom() - double(PriceStep * point.Levels[firm] - 10) * (prices.height() - 1) / 320);
}

QPointF WorthAt(const QRect& worth, const MoveAxis& axis, const HistoryPoint& point, int seat, double top) {
  return QPointF(axis.X(worth, point.Move),
                 worth.bottom() - double(point.Worth[static_cast<std::size_t>(seat)]) * (worth.height() - 1) / top);
}

// The largest worth so far: the top of the worth plot.
double WorthTop(const std::vector<HistoryPoint>& points, int seats) {
  double top = 1;
  for (const HistoryPoint& point : points) {
    for (int k = 0; k < seats; ++k) top = std::max(top, double(point.Worth[static_cast<std::size_t>(k)]));
  }
  return top;
}

// One line through the points `from` to `to` (not included), `at` giving each point's place;
// from the point before `from` when there is one, so that a piece joins the line drawn before.
template <typename At>
void Stroke(QPainter& p, std::size_t from, std::size_t to, const At& at, const QPen& pen) {
  QPainterPath path;
  bool started = false;
  for (std::size_t i = from > 0 ? from - 1 : 0; i < to; ++i) {
    const std::optional<QPointF> point = at(i);
    if (!point) continue;
    if (!started) {
      path.moveTo(*point);
      started = true;
    } else {
      path.lineTo(*point);
    }
  }
  if (path.elementCount() < 2) return;
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
}

// The marks along the price lines, one every so many pixels, each firm's a little further on
// than the firm's before, so that lines running together still show all their marks.
constexpr double MarkSpacing = 48;


}  // namespace

namespace panel_paint {

ChartPlots PlotsIn(const QRect& in, bool wanted) {
  // The chances' plot only where the three plots still read (a small panel window keeps two).
  const bool chances = wanted && in.height() >= ChancesRoom;
  const int gap = 8;
  const int room = in.height() - (chances ? 2 : 1) * gap;
  const int priceHeight = chances ? room * 2 / 5 : room * 11 / 20;
  const int worthHeight = chances ? room * 3 / 10 : room - priceHeight;
  ChartPlots plots;
  plots.prices = QRect(in.left() + 26, in.top(), in.width() - 26 - LabelRoom, priceHeight);
  plots.worth = QRect(in.left() + 26, plots.prices.bottom() + 1 + gap, in.width() - 26 - LabelRoom, worthHeight);
  if (chances) {
    plots.chance = QRect(in.left() + 26, plots.worth.bottom() + 1 + gap, in.width() - 26 - LabelRoom,
                         in.bottom() - plots.worth.bottom() - gap);
  }
  return plots;
}

void PaintChartFrames(QPainter& p, const QRect& in, const ChartPlots& plots, int seats) {
  p.save();
  p.setFont(PanelFont(9));
  for (int price : {100, 200, 300}) {
    const double y = plots.prices.bottom() - double(price - 10) * (plots.prices.height() - 1) / 320;
    p.setPen(QPen(PaperLine, 1));
    p.drawLine(QPointF(plots.prices.left(), y), QPointF(plots.prices.right(), y));
    p.setPen(Faint);
    // Clear of the marks a line's first point puts on the plot's left edge.
    p.drawText(QRectF(in.left() - 4, y - 6, 24, 12), Qt::AlignRight | Qt::AlignVCenter, QString::number(price));
  }
  p.setPen(QPen(PaperLine, 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(plots.prices);
  p.drawRect(plots.worth);
  p.setPen(Faint);
  p.drawText(QRectF(in.left(), plots.worth.bottom() - 6, 24, 12), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("0"));
  if (!plots.chance.isNull()) {
    const QRect& box = plots.chance;
    p.setPen(QPen(PaperLine, 1));
    p.drawRect(box);
    const double even = seats > 0 ? 1.0 / seats : 0;
    const double evenY = box.bottom() - even * (box.height() - 1);
    p.setPen(QPen(PaperLine, 1, Qt::DashLine));
    p.drawLine(QPointF(box.left(), evenY), QPointF(box.right(), evenY));
    p.setPen(Faint);
    p.drawText(QRectF(in.left() - 4, box.top() - 6, 30, 12), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("100%"));
    p.drawText(QRectF(in.left(), box.bottom() - 6, 24, 12), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("0"));
  }
  p.restore();
}

}  // namespace panel_paint

void ExchangePanel::UpdateChartLines(const Layout& l) {
  // The lines of the chart's history on fixed scales: prices and chances, each drawn thin. A
  // move adds a piece to each line, so the lines stay on the backdrop's chart sheet and the
  // pieces are drawn onto it; they are drawn whole again, on a fresh backdrop, when the layout or
  // a point already drawn change.
  // The worths' scale grows with the game: their lines are drawn with every paint.
  const auto& points = game_.History.Points;
  const QRect in = Inside(l.chart, true);
  const int seats = game_.PlayerCount();
  const bool chances = chancesShown_ && !chances_.empty();
  const ChartPlots plots = PlotsIn(in, chances);
  const int first = points.front().Move;
  const int last = std::max<int>(game_.MovesLimit, points.back().Move);
  const int chanceFirst = chances ? std::min(first, chances_.front().Turn) : first;
  LinesKey key{l.chart, devicePixelRatioF(), backdropDrawn_, chances, first, last, chanceFirst};
  const bool appends = key == linesKey_ && linesPoints_ > 0 && points.size() >= linesPoints_ &&
                       points[linesPoints_ - 1] == linesLastPoint_ && chances_.size() >= linesChances_ &&
                       (linesChances_ == 0 || (chances_[linesChances_ - 1].Turn == linesLastChance_.Turn &&
                                               chances_[linesChances_ - 1].Chance == linesLastChance_.Chance));
  if (appends && points.size() == linesPoints_ && chances_.size() == linesChances_) return;
  std::size_t fromPoint = linesPoints_, fromChance = linesChances_;
  if (!appends) {
    // Lines of another layout or history lie on the backdrop: it is drawn afresh under the new ones.
    if (linesPoints_ > 0 && linesKey_.backdrop == backdropDrawn_) {
      PaintBackdrop(l);
      key.backdrop = backdropDrawn_;
    }
    fromPoint = 0;
    fromChance = 0;
    for (int f = 1; f <= FirmCount; ++f) {
      markNext_[static_cast<std::size_t>(f)] = plots.prices.left() + MarkSpacing * (f - 1) / FirmCount + MarkSpacing / 2;
    }
  }
  QPainter p(&backdrop_);
  p.setClipRect(l.chart);
  p.setRenderHint(QPainter::Antialiasing, true);
  const MoveAxis axis{first, std::max(last - first, 1)};
  for (int f = 1; f <= FirmCount; ++f) {
    Stroke(p, fromPoint, points.size(), [&](std::size_t i) { return std::optional(PriceAt(plots.prices, axis, points[i], f)); },
           QPen(layout::FirmColour(f), 1.6));
  }
  // A point gets its mark once the line goes on past it; the last point's is drawn over the lines.
  for (int f = 1; f <= FirmCount; ++f) {
    double& next = markNext_[static_cast<std::size_t>(f)];
    for (std::size_t i = fromPoint > 0 ? fromPoint - 1 : 0; i + 1 < points.size(); ++i) {
      const QPointF here = PriceAt(plots.prices, axis, points[i], f);
      if (here.x() < next) continue;
      FirmMark(p, here, f, layout::FirmColour(f));
      next = here.x() + MarkSpacing;
    }
  }
  if (!plots.chance.isNull()) {
    const MoveAxis chanceAxis{chanceFirst, std::max(last - chanceFirst, 1)};
    const QRect& box = plots.chance;
    for (int k = 0; k < seats; ++k) {
      const auto seat = static_cast<std::size_t>(k);
      Stroke(p, fromChance, chances_.size(),
             [&](std::size_t i) -> std::optional<QPointF> {
               if (seat >= chances_[i].Chance.size()) return std::nullopt;
               return QPointF(chanceAxis.X(box, chances_[i].Turn), box.bottom() - chances_[i].Chance[seat] * (box.height() - 1));
             },
             QPen(SeatColour(k), 1.4));
    }
  }
  linesKey_ = key;
  linesPoints_ = points.size();
  linesLastPoint_ = points.back();
  linesChances_ = chances_.size();
  if (!chances_.empty()) linesLastChance_ = chances_.back();
}

bool ExchangePanel::ChartShown(const Layout& l) const {
  return game_.PlayerCount() > 0 && !game_.History.Points.empty() && Inside(l.chart, true).height() >= 40;
}

// Over the lines: the worths, the moving player's chance drawn thicker, the marks at the lines'
// ends and their numbers.
void ExchangePanel::PaintChart(QPainter& p, const QRect& in) {
  const auto& points = game_.History.Points;
  const int seats = game_.PlayerCount();
  const bool chances = chancesShown_ && !chances_.empty();
  const ChartPlots plots = PlotsIn(in, chances);
  const MoveAxis axis{linesKey_.first, std::max(linesKey_.last - linesKey_.first, 1)};
  const double top = WorthTop(points, seats);
  const int bold = final_ ? -1 : int{game_.CurrentPlayer};
  std::vector<EndLabel> priceEnds;
  for (int f = 1; f <= FirmCount; ++f) {
    const QPointF end = PriceAt(plots.prices, axis, points.back(), f);
    FirmMark(p, end, f, layout::FirmColour(f));
    priceEnds.push_back({end, QString::number(f), layout::FirmColour(f)});
  }
  PaintEndLabels(p, plots.prices, std::move(priceEnds));

  p.setFont(PanelFont(9));
  p.setPen(Faint);
  p.drawText(QRectF(in.left() - 4, plots.worth.top() - 6, 30, 12), Qt::AlignRight | Qt::AlignVCenter,
             top >= 1e6 ? QStringLiteral("%1M").arg(top / 1e6, 0, 'f', top >= 1e7 ? 0 : 1)
                        : QStringLiteral("%1K").arg(top / 1e3, 0, 'f', 0));
  for (int k = 0; k < seats; ++k) {
    Stroke(p, 0, points.size(), [&](std::size_t i) { return std::optional(WorthAt(plots.worth, axis, points[i], k, top)); },
           QPen(SeatColour(k), k == bold ? 2.2 : 1.4));
  }
  std::vector<EndLabel> worthEnds;
  for (int k = 0; k < seats; ++k) {
    // By player (the seat's number, the players' row in the table beside): places tie at the start.
    worthEnds.push_back({WorthAt(plots.worth, axis, points.back(), k, top), QString::number(k + 1), SeatColour(k)});
  }
  PaintEndLabels(p, plots.worth, std::move(worthEnds));
  if (!plots.chance.isNull() && bold >= 0 && bold < seats) {
    const MoveAxis chanceAxis{linesKey_.chanceFirst, std::max(linesKey_.last - linesKey_.chanceFirst, 1)};
    const QRect& box = plots.chance;
    const auto seat = static_cast<std::size_t>(bold);
    Stroke(p, 0, chances_.size(),
           [&](std::size_t i) -> std::optional<QPointF> {
             if (seat >= chances_[i].Chance.size()) return std::nullopt;
             return QPointF(chanceAxis.X(box, chances_[i].Turn), box.bottom() - chances_[i].Chance[seat] * (box.height() - 1));
           },
           QPen(SeatColour(bold), 2.2));
  }
}

}  // namespace torvik
