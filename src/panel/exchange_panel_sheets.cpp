// The panel's painting: the wood and the empty sheets behind, the figures drawn on each sheet.
// Where the panel lies and how it answers events is in exchange_panel.cpp.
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
#include <iterator>
#include <optional>
#include <vector>

#include "layout/layout_qt.h"
#include "language/game_text.h"
#include "language/language.h"
#include "turns/chronicle.h"
#include "turns/overview.h"

namespace torvik {

namespace {

const QColor Wood1(128, 84, 50);
const QColor Wood2(96, 60, 34);
const QColor Paper(248, 244, 232);
const QColor PaperLine(214, 204, 184);
const QColor Ink(40, 34, 28);
const QColor Faint(120, 110, 96);
const QColor Up(20, 120, 40);
const QColor Down(190, 30, 30);

// The players' lines on the worth chart and their marks in the standings.
QColor SeatColour(int seat) {
  static const std::array<QColor, MaxPlayers> colours = {
      QColor(200, 30, 30),  QColor(30, 80, 200), QColor(20, 140, 50),  QColor(230, 130, 0),
      QColor(140, 50, 170), QColor(0, 150, 160), QColor(120, 80, 30),  QColor(60, 60, 60)};
  return colours[static_cast<std::size_t>(seat) % colours.size()];
}

QFont PanelFont(int pixels, bool bold = false) {
  // Kept: a copy shares the font the first one found, where a new one would be looked up again.
  static QHash<int, QFont> fonts;
  const int key = pixels * 2 + (bold ? 1 : 0);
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
QString Money(int64_t value) { return GroupedNumber(value); }

QString SignedMoney(int64_t value) {
  if (value == 0) return QStringLiteral("±0");
  return (value > 0 ? QStringLiteral("+") : QStringLiteral("−")) + Money(value < 0 ? -value : value);
}

// A sheet of paper on the desk with its heading. The sheets belong to the backdrop, which is drawn
// once for a layout; the contents are drawn over it.
void DrawSheet(QPainter& p, const QRect& box, const QString& title) {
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
QRect Inside(const QRect& box, bool titled) { return titled ? box.adjusted(8, 19, -8, -5) : box.adjusted(8, 5, -8, -5); }

QString Name(const GameState& game, int seat) { return ShownName(game, seat); }

// Both charts share the moves along their width: the first move recorded at the left edge, the
// game's last at the right.
struct MoveAxis {
  int first;
  int span;
  double X(const QRect& r, int move) const { return r.left() + double(move - first) * (r.width() - 1) / span; }
};

// Room right of the plots for the numbers that end the lines.
constexpr int LabelRoom = 14;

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

void PaintEndLabels(QPainter& p, const QRect& plot, std::vector<EndLabel> labels) {
  if (labels.empty()) return;
  constexpr double pitch = 9;
  std::sort(labels.begin(), labels.end(), [](const EndLabel& a, const EndLabel& b) { return a.end.y() < b.end.y(); });
  const double top = plot.top() + pitch / 2;
  const double bottom = plot.bottom() - pitch / 2;
  double last = top - pitch;
  for (EndLabel& label : labels) {
    label.y = std::max(label.end.y(), last + pitch);
    last = label.y;
  }
  // Pushed past the bottom: the lowest go back up, each pushing the one above it.
  double below = bottom + pitch;
  for (auto it = labels.rbegin(); it != labels.rend(); ++it) {
    it->y = std::min(it->y, below - pitch);
    below = it->y;
  }
  p.save();
  p.setFont(PanelFont(9, true));
  for (const EndLabel& label : labels) {
    const double x = label.end.x() + 4;
    p.setPen(label.colour.darker(120));
    p.drawText(QRectF(x, label.y - pitch / 2, LabelRoom + 8, pitch), Qt::AlignLeft | Qt::AlignVCenter, label.text);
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


// Where the plots lie in the chart's room: with the chances the three share it, prices 2/5,
// worth and chances 3/10 each.
struct ChartPlots {
  QRect prices, worth, chance;
};

ChartPlots PlotsIn(const QRect& in, bool chances) {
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

// The plots' frames, the price grid and the numbers that never change: they go with the
// backdrop, drawn once for a layout instead of with every point.
void PaintChartFrames(QPainter& p, const QRect& in, const ChartPlots& plots, int seats) {
  p.save();
  p.setFont(PanelFont(9));
  for (int price : {100, 200, 300}) {
    const double y = plots.prices.bottom() - double(price - 10) * (plots.prices.height() - 1) / 320;
    p.setPen(QPen(PaperLine, 1));
    p.drawLine(QPointF(plots.prices.left(), y), QPointF(plots.prices.right(), y));
    p.setPen(Faint);
    p.drawText(QRectF(in.left(), y - 6, 24, 12), Qt::AlignRight | Qt::AlignVCenter, QString::number(price));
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

}  // namespace

ExchangePanel::BackdropKey ExchangePanel::CurrentBackdropKey() const {
  const bool chart = !game_.History.Points.empty();
  return {size(), game_.PlayerCount(), final_, ReviewShown(), HintCurrent(), chart, chart && chancesShown_ && !chances_.empty()};
}

void ExchangePanel::PaintBackdrop(const Layout& l) {
  const qreal ratio = devicePixelRatioF();
  backdrop_ = QImage(size() * ratio, QImage::Format_RGB32);
  backdrop_.setDevicePixelRatio(ratio);
  QPainter p(&backdrop_);
  QLinearGradient wood(0, 0, width(), height());
  wood.setColorAt(0, Wood1);
  wood.setColorAt(1, Wood2);
  p.fillRect(rect(), wood);
  backdropKey_ = CurrentBackdropKey();
  ++backdropDrawn_;
  if (game_.PlayerCount() == 0) return;
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  DrawSheet(p, l.turn, QString());
  DrawSheet(p, l.table, final_ ? tr("Итоги игры") : tr("Игроки"));
  DrawSheet(p, l.firms, final_ ? tr("Фирмы: цены в конце игры")
                               : tr("Фирмы: цена и перемена с прошлого хода"));
  DrawSheet(p, l.chart, chancesShown_ ? tr("История: цены, состояние, шансы")
                                      : tr("История: цены фирм и состояние игроков"));
  DrawSheet(p, l.log, HintCurrent() ? tr("Подсказка: что сделал бы Компьютер+") : tr("Последние ходы"));
  const QRect chartRoom = Inside(l.chart, true);
  if (backdropKey_.chart && chartRoom.height() >= 40) {
    PaintChartFrames(p, chartRoom, PlotsIn(chartRoom, backdropKey_.chancePlot), game_.PlayerCount());
  }
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(30, 34, 30));
  p.drawRoundedRect(l.status, 4, 4);
}

void ExchangePanel::paintEvent(QPaintEvent*) {
  const Layout l = LayOut();
  // The wood and the empty sheets change only with the panel's size, the number of seats and
  // the end of the game; drawing them afresh every time cost more than all the figures on them.
  if (backdropKey_ != CurrentBackdropKey()) PaintBackdrop(l);
  QPainter p(this);
  p.drawImage(0, 0, backdrop_);
  if (game_.PlayerCount() == 0) return;
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  PaintTurn(p, Inside(l.turn, false));
  if (final_) {
    PaintFinal(p, Inside(l.table, true));
  } else {
    PaintStandings(p, Inside(l.table, true));
  }
  PaintFirms(p, Inside(l.firms, true));
  DrawChartSheet(p, l);
  if (HintCurrent()) {
    PaintHint(p, Inside(l.log, true));
  } else {
    PaintLog(p, Inside(l.log, true));
  }
  PaintStatus(p, l.status);
}

void ExchangePanel::PaintTurn(QPainter& p, const QRect& in) {
  p.setPen(Ink);
  if (final_) {
    p.setFont(PanelFont(15, true));
    p.drawText(in, Qt::AlignLeft | Qt::AlignVCenter, tr("Игра окончена"));
    return;
  }
  const TurnInfo info = CurrentTurn(game_);
  // The texts keep clear of the hint's button.
  const QRect text = hintButton_->isVisible() ? in.adjusted(0, 0, -(hintButton_->width() + 4), 0) : in;
  const auto elided = [&p, &text](const QString& line) { return p.fontMetrics().elidedText(line, Qt::ElideRight, text.width()); };
  p.setFont(PanelFont(13, true));
  const QString mover = Name(game_, info.Mover);
  p.drawText(text.adjusted(0, 0, 0, -text.height() / 2), Qt::AlignLeft | Qt::AlignVCenter,
             elided(tr("Ходит: %1 — %2-й ход из %3").arg(mover).arg(info.MoverTurn).arg(TurnsPerPlayer)));
  p.setFont(PanelFont(11));
  p.setPen(Faint);
  const QString next = info.Next < 0 ? tr("это последний ход") : Name(game_, info.Next);
  p.drawText(text.adjusted(0, text.height() / 2, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
             elided(tr("Ход игры %1 из %2 · следующий: %3").arg(info.Move).arg(info.MovesLimit).arg(next)));
}

void ExchangePanel::PaintStandings(QPainter& p, const QRect& in) {
  const std::vector<Standing> rows = Standings(game_);
  // Columns: place, name, cash, shares, worth, and the chance of winning; the numbers right-aligned.
  const bool chances = chancesShown_ && !chances_.empty();
  // In a narrow band the figure stands alone, to leave the money its room.
  const bool bars = in.width() >= 360;
  const int chanceWidth = !chances ? 0 : bars ? 58 : 36;
  const int num = std::min(84, (in.width() - 24 - 70 - chanceWidth) / 3);
  const int nameWidth = in.width() - 24 - 3 * num - 10 - chanceWidth;
  const auto columns = [&](int top, int h, const std::array<QString, 5>& texts, bool bold) {
    p.setFont(PanelFont(11, bold));
    int x = in.left();
    p.drawText(QRect(x, top, 20, h), Qt::AlignRight | Qt::AlignVCenter, texts[0]);
    x += 34;
    p.drawText(QRect(x, top, nameWidth - 4, h), Qt::AlignLeft | Qt::AlignVCenter,
               p.fontMetrics().elidedText(texts[1], Qt::ElideRight, nameWidth - 4));
    x += nameWidth;
    for (int c = 2; c < 5; ++c, x += num) p.drawText(QRect(x, top, num, h), Qt::AlignRight | Qt::AlignVCenter, texts[c]);
  };
  // The chance: a small bar in the seat's colour and the figure beside it.
  const auto chanceCell = [&](int top, int seat, bool bold) {
    const double chance = ChanceOf(seat);
    if (chance < 0) return;
    const QRect cell(in.right() - chanceWidth + 8, top, chanceWidth - 8, 15);
    const QRect bar(cell.left(), top + 4, bars ? 20 : 0, 7);
    if (bars) {
      p.setPen(QPen(PaperLine, 1));
      p.setBrush(Qt::white);
      p.drawRect(bar);
      p.setPen(Qt::NoPen);
      p.setBrush(SeatColour(seat));
      p.drawRect(QRectF(bar.left(), bar.top(), bar.width() * std::clamp(chance, 0.0, 1.0), bar.height()));
    }
    p.setPen(Ink);
    p.setFont(PanelFont(11, bold));
    p.drawText(cell.adjusted(bar.width() + 2, 0, 0, 0), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("%1%").arg(qRound(chance * 100)));
  };
  p.setPen(Faint);
  columns(in.top(), 15, {QStringLiteral("№"), tr("игрок"), tr("деньги"),
                         tr("акции"), tr("всего")},
          false);
  if (chances) {
    p.drawText(QRect(in.right() - chanceWidth + 8, in.top(), chanceWidth - 8, 15), Qt::AlignRight | Qt::AlignVCenter,
               tr("шанс"));
  }
  int top = in.top() + 16;
  for (const Standing& row : rows) {
    const QRect line(in.left() - 4, top, in.width() + 8, 15);
    if (row.Mover) p.fillRect(line, QColor(255, 226, 140));
    // The seat's colour, as its line on the worth chart.
    p.setPen(Qt::NoPen);
    p.setBrush(SeatColour(row.Seat));
    p.drawEllipse(QRectF(in.left() + 24, top + 4, 7, 7));
    p.setPen(Ink);
    columns(top, 15,
            {QString::number(row.Place), (row.Mover ? QStringLiteral("▶ ") : QString()) + Name(game_, row.Seat),
             Money(row.Cash), Money(row.Shares), Money(row.Worth)},
            row.Mover);
    if (chances) chanceCell(top, row.Seat, row.Mover);
    top += 15;
  }
}

void ExchangePanel::PaintFinal(QPainter& p, const QRect& in) {
  const std::vector<FinalRow> rows = FinalTable(game_);
  p.setFont(PanelFont(11));
  p.setPen(Faint);
  p.drawText(QRect(in.left(), in.top(), 20, 15), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("№"));
  p.drawText(QRect(in.left() + 24, in.top(), in.width() - 24 - 110, 15), Qt::AlignLeft | Qt::AlignVCenter,
             tr("игрок"));
  p.drawText(QRect(in.right() - 110, in.top(), 110, 15), Qt::AlignRight | Qt::AlignVCenter,
             tr("результат"));
  const QStringList review = ReviewShown() ? ReviewLines() : QStringList();
  int top = in.top() + 16;
  for (const FinalRow& row : rows) {
    const QRect line(in.left() - 4, top, in.width() + 8, review.isEmpty() ? 15 : 28);
    if (row.Winner) p.fillRect(line, QColor(255, 214, 90));
    p.setPen(Ink);
    p.setFont(PanelFont(11, row.Winner));
    p.drawText(QRect(in.left(), top, 20, 15), Qt::AlignRight | Qt::AlignVCenter, QString::number(row.Place));
    const QString name = Name(game_, row.Seat) + (row.Winner ? tr("  — победитель") : QString());
    p.drawText(QRect(in.left() + 24, top, in.width() - 24 - 110, 15), Qt::AlignLeft | Qt::AlignVCenter, name);
    p.drawText(QRect(in.right() - 110, top, 110, 15), Qt::AlignRight | Qt::AlignVCenter, Money(row.Result));
    top += 15;
    if (row.Seat < review.size()) {
      // Where the chances of this player turned, and the own move that cost the most.
      p.setFont(PanelFont(10));
      p.setPen(Faint);
      const QRect below(in.left() + 24, top - 1, in.width() - 24, 13);
      p.drawText(below, Qt::AlignLeft | Qt::AlignVCenter,
                 p.fontMetrics().elidedText(review[row.Seat], Qt::ElideRight, below.width()));
      top += 13;
    }
  }
}

void ExchangePanel::PaintFirms(QPainter& p, const QRect& in) {
  const FirmArray<int32_t> changes = PriceChanges(game_);
  const int cell = in.width() / 4;
  for (int f = 1; f <= FirmCount; ++f) {
    const int col = (f - 1) % 4;
    const int row = (f - 1) / 4;
    const QRect c(in.left() + col * cell, in.top() + row * 17, cell - 4, 16);
    const QColor colour = layout::FirmColour(f);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(QRect(c.left(), c.top() + 1, 16, 14), 3, 3);
    p.setPen(Qt::white);
    p.setFont(PanelFont(11, true));
    p.drawText(QRect(c.left(), c.top() + 1, 16, 14), Qt::AlignCenter, QString::number(f));
    p.setPen(colour.darker(130));
    p.setFont(PanelFont(12, true));
    const QRect price(c.left() + 20, c.top(), 30, 16);
    p.drawText(price, Qt::AlignLeft | Qt::AlignVCenter, QString::number(PriceStep * game_.Board.RateLevel[f]));
    const int32_t change = changes[f];
    p.setPen(change > 0 ? Up : change < 0 ? Down : Faint);
    p.setFont(PanelFont(11, change != 0));
    p.drawText(QRect(price.right() + 2, c.top(), c.right() - price.right() - 2, 16), Qt::AlignLeft | Qt::AlignVCenter,
               SignedMoney(change));
  }
}

void ExchangePanel::UpdateChartLines(const Layout& l) {
  // The lines of the chart's history on fixed scales: prices and chances, each drawn thin. A
  // move adds a piece to each line, so the picture of the lines is kept and the pieces are
  // drawn onto it; it is drawn whole again when the layout or a point already drawn change.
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
  const bool appends = !lines_.isNull() && key == linesKey_ && linesPoints_ > 0 && points.size() >= linesPoints_ &&
                       points[linesPoints_ - 1] == linesLastPoint_ && chances_.size() >= linesChances_ &&
                       (linesChances_ == 0 || (chances_[linesChances_ - 1].Turn == linesLastChance_.Turn &&
                                               chances_[linesChances_ - 1].Chance == linesLastChance_.Chance));
  if (appends && points.size() == linesPoints_ && chances_.size() == linesChances_) return;
  std::size_t fromPoint = linesPoints_, fromChance = linesChances_;
  if (!appends) {
    const qreal ratio = key.ratio;
    lines_ = backdrop_.copy(QRect(l.chart.topLeft() * ratio, l.chart.size() * ratio));
    lines_.setDevicePixelRatio(ratio);
    fromPoint = 0;
    fromChance = 0;
    for (int f = 1; f <= FirmCount; ++f) {
      markNext_[static_cast<std::size_t>(f)] = plots.prices.left() + MarkSpacing * (f - 1) / FirmCount + MarkSpacing / 2;
    }
  }
  QPainter p(&lines_);
  p.translate(-l.chart.topLeft());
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
  if (chances) {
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

void ExchangePanel::DrawChartSheet(QPainter& p, const Layout& l) {
  const QRect in = Inside(l.chart, true);
  if (game_.History.Points.empty() || in.height() < 40) return;
  UpdateChartLines(l);
  p.drawImage(l.chart.topLeft(), lines_);
  PaintChart(p, in);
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
  // The places by seat, as the table beside the chart numbers its players.
  std::vector<int> places(static_cast<std::size_t>(seats), 0);
  if (final_) {
    for (const FinalRow& row : FinalTable(game_)) places.at(static_cast<std::size_t>(row.Seat)) = row.Place;
  } else {
    for (const Standing& row : Standings(game_)) places.at(static_cast<std::size_t>(row.Seat)) = row.Place;
  }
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
    worthEnds.push_back({WorthAt(plots.worth, axis, points.back(), k, top), QString::number(places[static_cast<std::size_t>(k)]),
                         SeatColour(k)});
  }
  PaintEndLabels(p, plots.worth, std::move(worthEnds));
  if (chances && bold >= 0 && bold < seats) {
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

void ExchangePanel::PaintLog(QPainter& p, const QRect& in) {
  QStringList lines;
  // The turn in progress shows what it has done so far; once recorded, it shows once.
  for (const MoveRecord& move : RecentMoves(game_, 4)) lines << ShownMoveLine(game_, move);
  // Newest at the bottom; a long move wraps, and older moves give way when the room runs out.
  // A move's words never change once it is made: each line is laid out once and kept while
  // it is on show.
  const QFont font = PanelFont(11);
  if (in.width() != logWidth_) {
    logTexts_.clear();
    logWidth_ = in.width();
  }
  QHash<QString, QStaticText> shown;
  p.setFont(font);
  p.save();
  p.setClipRect(in);
  int bottom = in.bottom() + 1;
  for (int i = static_cast<int>(lines.size()) - 1; i >= 0 && bottom > in.top(); --i) {
    QStaticText text = logTexts_.value(lines[i]);
    if (text.text().isEmpty()) {
      text.setText(lines[i]);
      text.setTextFormat(Qt::PlainText);
      text.setTextWidth(in.width());
      text.prepare(QTransform(), font);
    }
    shown.insert(lines[i], text);
    const int height = qCeil(text.size().height());
    QPoint at(in.left(), bottom - height);
    // The newest move begins at the top when it alone fills the room.
    if (at.y() < in.top() && i == lines.size() - 1) at.setY(in.top());
    p.setPen(i == lines.size() - 1 ? Ink : Faint);
    p.drawStaticText(at, text);
    bottom = at.y() - 2;
  }
  p.restore();
  logTexts_ = std::move(shown);
}

void ExchangePanel::PaintHint(QPainter& p, const QRect& in) {
  const auto percent = [](double chance) { return HintPercent(chance); };
  QRect rest = in;
  const auto paragraph = [&p, &rest](const QString& text, const QFont& font, const QColor& colour) {
    p.setFont(font);
    p.setPen(colour);
    const QRect used = p.fontMetrics().boundingRect(rest, Qt::TextWordWrap, text);
    p.drawText(rest, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
    rest.setTop(rest.top() + used.height() + 3);
  };
  p.save();
  p.setClipRect(in);
  paragraph(ShownHint(hint_), PanelFont(12, true), Ink);
  paragraph(tr("Шанс на победу после этого: %1").arg(percent(hint_.Chance)), PanelFont(11), Up);
  if (hint_.AlternativeChance >= 0) {
    paragraph(tr("Лучшее другое — %1: %2").arg(ShownAlternative(hint_), percent(hint_.AlternativeChance)),
              PanelFont(11), Faint);
  }
  p.restore();
}

void ExchangePanel::PaintStatus(QPainter& p, const QRect& box) {
  p.setFont(PanelFont(12, true));
  p.setPen(QColor(120, 255, 120));
  p.drawText(box.adjusted(8, 0, -8, 0), Qt::AlignLeft | Qt::AlignVCenter,
             p.fontMetrics().elidedText(status_, Qt::ElideRight, box.width() - 16));
}

}  // namespace torvik
