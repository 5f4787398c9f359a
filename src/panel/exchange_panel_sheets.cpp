// The panel's painting: the wood and the empty sheets behind, the figures drawn on each sheet
// but the chart's (exchange_panel_chart.cpp). Where the panel lies and how it answers events is
// in exchange_panel.cpp.
#include "panel/exchange_panel.h"

#include <QLinearGradient>
#include <QPaintEvent>
#include <QFontMetricsF>
#include <QPaintEngine>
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
#include "panel/panel_paint.h"
#include "look/text_stamps.h"

namespace torvik {

using namespace panel_paint;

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
  PaintFirmBadges(p, Inside(l.firms, true));
  const QRect chartRoom = Inside(l.chart, true);
  if (backdropKey_.chart && chartRoom.height() >= 40) {
    PaintChartFrames(p, chartRoom, PlotsIn(chartRoom, backdropKey_.chancePlot), game_.PlayerCount());
  }
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(30, 34, 30));
  p.drawRoundedRect(l.status, 4, 4);
}

QRect ExchangePanel::SheetBox(const Layout& l, int sheet) {
  // With the sheet's shadow, which the backdrop draws two pixels below and right of it.
  const std::array<QRect, SheetCount> boxes{l.turn, l.table, l.firms, l.chart, l.log, l.status};
  return boxes[static_cast<std::size_t>(sheet)].adjusted(0, 0, 2, 2);
}

void ExchangePanel::paintEvent(QPaintEvent* event) {
  const Layout l = LayOut();
  // The wood and the empty sheets change only with the panel's size, the number of seats and
  // the end of the game; drawing them afresh every time cost more than all the figures on them.
  if (backdropKey_ != CurrentBackdropKey()) PaintBackdrop(l);
  // Only the sheets the paint reaches are drawn (a computer's turn asks for those that changed,
  // the system for what it uncovered), over the backdrop copied under the paint's rectangles
  // alone; the painter is cut to the paint's region besides.
  const QRegion& region = event->region();
  std::array<bool, SheetCount> drawn{};
  for (int s = 0; s < SheetCount; ++s) drawn[static_cast<std::size_t>(s)] = region.intersects(SheetBox(l, s));
  if (drawn[ChartSheet] && ChartShown(l)) UpdateChartLines(l);
  QPainter p(this);
  const qreal ratio = backdrop_.devicePixelRatio();
  if (ratio == qRound(ratio)) {
    for (const QRect& r : region) p.drawImage(r, backdrop_, QRect(r.topLeft() * qRound(ratio), r.size() * qRound(ratio)));
  } else {
    // A fractional ratio puts the rectangles' edges inside the picture's pixels.
    p.drawImage(0, 0, backdrop_);
  }
  if (game_.PlayerCount() == 0) return;
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  if (drawn[TurnSheet]) PaintTurn(p, Inside(l.turn, false));
  if (drawn[TableSheet]) {
    if (final_) {
      PaintFinal(p, Inside(l.table, true));
    } else {
      PaintStandings(p, Inside(l.table, true));
    }
    tableStamps_.EndPaint();
  }
  if (drawn[FirmsSheet]) {
    PaintFirms(p, Inside(l.firms, true));
    firmStamps_.EndPaint();
  }
  if (drawn[ChartSheet] && ChartShown(l)) PaintChart(p, Inside(l.chart, true));
  if (drawn[LogSheet]) {
    if (HintCurrent()) {
      PaintHint(p, Inside(l.log, true));
    } else {
      PaintLog(p, Inside(l.log, true), QRegion(Inside(l.log, true)).subtracted(region).isEmpty());
    }
  }
  if (drawn[StatusSheet]) {
    PaintStatus(p, l.status);
    statusStamps_.EndPaint();
  }
}

std::array<QString, 2> ExchangePanel::TurnLines() const {
  const TurnInfo info = CurrentTurn(game_);
  const QString next = info.Next < 0 ? tr("это последний ход") : Name(game_, info.Next);
  return {tr("Ходит: %1 — %2-й ход из %3").arg(Name(game_, info.Mover)).arg(info.MoverTurn).arg(TurnsPerPlayer),
          tr("Ход игры %1 из %2 · следующий: %3").arg(info.Move).arg(info.MovesLimit).arg(next)};
}

void ExchangePanel::PaintTurn(QPainter& p, const QRect& in) {
  p.setPen(Ink);
  if (final_) {
    p.setFont(PanelFont(15, true));
    p.drawText(in, Qt::AlignLeft | Qt::AlignVCenter, tr("Игра окончена"));
    return;
  }
  const std::array<QString, 2> lines = TurnLines();
  // The texts keep clear of the hint's button.
  const QRect text = hintButton_->isVisible() ? in.adjusted(0, 0, -(hintButton_->width() + 4), 0) : in;
  // Its two lines read differently every turn: drawn as they are rather than kept.
  const auto elided = [&p, &text](const QString& line) { return p.fontMetrics().elidedText(line, Qt::ElideRight, text.width()); };
  p.setFont(PanelFont(13, true));
  p.drawText(text.adjusted(0, 0, 0, -text.height() / 2), Qt::AlignLeft | Qt::AlignVCenter, elided(lines[0]));
  p.setFont(PanelFont(11));
  p.setPen(Faint);
  p.drawText(text.adjusted(0, text.height() / 2, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, elided(lines[1]));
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
  const auto columns = [&](int top, int h, const std::array<QString, 5>& texts, bool bold, const QColor& ink,
                           const QColor& ground) {
    const QFont font = PanelFont(11, bold);
    const int key = FontKey(11, bold);
    int x = in.left();
    tableStamps_.Draw(p, QRect(x, top, 20, h), Qt::AlignRight | Qt::AlignVCenter, texts[0], font, key, ink, ground);
    x += 34;
    tableStamps_.Draw(p, QRect(x, top, nameWidth - 4, h), Qt::AlignLeft | Qt::AlignVCenter, texts[1], font, key, ink, ground,
                 nameWidth - 4);
    x += nameWidth;
    for (int c = 2; c < 5; ++c, x += num) {
      tableStamps_.Draw(p, QRect(x, top, num, h), Qt::AlignRight | Qt::AlignVCenter, texts[c], font, key, ink, ground);
    }
  };
  const QColor moverGround(255, 226, 140);
  // The chance: a small bar in the seat's colour and the figure beside it.
  const auto chanceCell = [&](int top, int seat, bool bold, const QColor& ground) {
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
    tableStamps_.Draw(p, cell.adjusted(bar.width() + 2, 0, 0, 0), Qt::AlignRight | Qt::AlignVCenter,
                 QStringLiteral("%1%").arg(qRound(chance * 100)), PanelFont(11, bold), FontKey(11, bold), Ink, ground);
  };
  columns(in.top(), 15, {QStringLiteral("№"), tr("игрок"), tr("деньги"),
                         tr("акции"), tr("всего")},
          false, Faint, Paper);
  if (chances) {
    tableStamps_.Draw(p, QRect(in.right() - chanceWidth + 8, in.top(), chanceWidth - 8, 15), Qt::AlignRight | Qt::AlignVCenter,
                 tr("шанс"), PanelFont(11), FontKey(11, false), Faint, Paper);
  }
  int top = in.top() + 16;
  for (const Standing& row : rows) {
    const QRect line(in.left() - 4, top, in.width() + 8, 15);
    if (row.Mover) p.fillRect(line, moverGround);
    // The seat's colour, as its line on the worth chart.
    p.setPen(Qt::NoPen);
    p.setBrush(SeatColour(row.Seat));
    p.drawEllipse(QRectF(in.left() + 24, top + 4, 7, 7));
    const QColor& ground = row.Mover ? moverGround : Paper;
    columns(top, 15,
            {QString::number(row.Place), (row.Mover ? QStringLiteral("▶ ") : QString()) + Name(game_, row.Seat),
             Money(row.Cash), Money(row.Shares), Money(row.Worth)},
            row.Mover, Ink, ground);
    if (chances) chanceCell(top, row.Seat, row.Mover, ground);
    top += 15;
  }
}

void ExchangePanel::PaintFinal(QPainter& p, const QRect& in) {
  const std::vector<FinalRow> rows = FinalTableByPlace(game_);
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

QRect ExchangePanel::FirmCell(const QRect& in, int firm) {
  const int cell = in.width() / 4;
  return {in.left() + (firm - 1) % 4 * cell, in.top() + (firm - 1) / 4 * 17, cell - 4, 16};
}

void ExchangePanel::PaintFirmBadges(QPainter& p, const QRect& in) {
  // Each firm's number on its colour, the same all game long: they go with the backdrop.
  for (int f = 1; f <= FirmCount; ++f) {
    const QRect c = FirmCell(in, f);
    const QColor colour = layout::FirmColour(f);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(QRect(c.left(), c.top() + 1, 16, 14), 3, 3);
    p.setFont(PanelFont(11, true));
    p.setPen(Qt::white);
    p.drawText(QRect(c.left(), c.top() + 1, 16, 14), Qt::AlignCenter, QString::number(f));
  }
}

void ExchangePanel::PaintFirms(QPainter& p, const QRect& in) {
  const FirmArray<int32_t> changes = PriceChanges(game_);
  for (int f = 1; f <= FirmCount; ++f) {
    const QRect c = FirmCell(in, f);
    const QColor colour = layout::FirmColour(f);
    const QRect price(c.left() + 20, c.top(), 30, 16);
    firmStamps_.Draw(p, price, Qt::AlignLeft | Qt::AlignVCenter, QString::number(PriceStep * game_.Board.RateLevel[f]),
                     PanelFont(12, true), FontKey(12, true), colour.darker(130), Paper);
    const int32_t change = changes[f];
    firmStamps_.Draw(p, QRect(price.right() + 2, c.top(), c.right() - price.right() - 2, 16),
                     Qt::AlignLeft | Qt::AlignVCenter, SignedMoney(change), PanelFont(11, change != 0),
                     FontKey(11, change != 0), change > 0 ? Up : change < 0 ? Down : Faint, Paper);
  }
}

bool ExchangePanel::GlyphContained(const QFont& font, QChar c) {
  // A mark joins the glyph before it, and the two may reach higher than either alone; a
  // surrogate is half a character. Those count as reaching out.
  if (c.isSurrogate() || c.isMark()) return false;
  auto it = logGlyphs_.constFind(c.unicode());
  if (it == logGlyphs_.constEnd()) {
    const QFontMetricsF metrics(font);
    const QRectF ink = metrics.boundingRect(c);
    it = logGlyphs_.insert(c.unicode(), ink.top() >= -metrics.ascent() && ink.bottom() <= metrics.descent());
  }
  return *it;
}

void ExchangePanel::PaintLog(QPainter& p, const QRect& in, bool whole) {
  QStringList lines;
  // The turn in progress shows what it has done so far; once recorded, it shows once.
  for (const MoveRecord& move : RecentMoves(game_, 4)) lines << MoveText(move);
  // Newest at the bottom; a long move wraps, and older moves give way when the room runs out.
  // A move's words never change once it is made: each line is laid out once and kept while
  // it is on show.
  const QFont font = PanelFont(11);
  if (in.width() != logWidth_) {
    logTexts_.clear();
    logWidth_ = in.width();
  }
  QHash<QString, LogText> shown;
  std::vector<LogEntry> entries;
  int bottom = in.bottom() + 1;
  for (int i = static_cast<int>(lines.size()) - 1; i >= 0 && bottom > in.top(); --i) {
    LogText text = logTexts_.value(lines[i]);
    if (text.text.text().isEmpty()) {
      text.text.setText(lines[i]);
      text.text.setTextFormat(Qt::PlainText);
      text.text.setTextWidth(in.width());
      text.text.prepare(QTransform(), font);
      // A glyph reaching above the font's ascent or below its descent could fall on the line
      // beside: such a line is never copied.
      text.contained = std::all_of(lines[i].cbegin(), lines[i].cend(), [&](QChar c) { return GlyphContained(font, c); });
    }
    shown.insert(lines[i], text);
    const int height = qCeil(text.text.size().height());
    QPoint at(in.left(), bottom - height);
    // The newest move begins at the top when it alone fills the room.
    if (at.y() < in.top() && i == lines.size() - 1) at.setY(in.top());
    entries.push_back({lines[i], i == lines.size() - 1, at.y(), height, text.contained});
    bottom = at.y() - 2;
  }
  // The older lines the log drew last time, each in the same grey and moved up alike, are copied
  // from there, from a pixel above the oldest to a pixel below the newest of them; the rows below
  // them, from a pixel above the next line down, are drawn. Only the newest lines are drawn.
  const bool exact = CopiesExactly(p);
  const QImage::Format format =
      exact ? static_cast<const QImage*>(p.paintEngine()->paintDevice())->format() : QImage::Format_Invalid;
  std::size_t drawn = entries.size();
  int shift = 0;
  const QPaintDevice* device = p.paintEngine()->paintDevice();
  if (exact && keptLog_ && keptLog_->device == device && keptLog_->room == in && keptLog_->pixels.format() == format) {
    const std::vector<LogEntry>& old = keptLog_->entries;
    for (std::size_t k = 1; k < entries.size() && drawn == entries.size(); ++k) {
      for (std::size_t m = 0; m < old.size(); ++m) {
        const int dy = entries[k].top - old[m].top;
        if (dy > 0 || old.size() - m < entries.size() - k) continue;
        bool same = true;
        for (std::size_t j = 0; same && k + j < entries.size(); ++j) {
          const LogEntry& e = entries[k + j];
          const LogEntry& o = old[m + j];
          same = e.contained && !e.newest && !o.newest && e.text == o.text && e.height == o.height && e.top - o.top == dy;
        }
        // The line drawn next to the copied ones must keep to its own rows too.
        if (same && entries[k - 1].contained) {
          drawn = k;
          shift = dy;
          break;
        }
      }
    }
  }
  p.setFont(font);
  p.save();
  p.setClipRect(in);
  if (drawn < entries.size()) {
    // From a pixel above the oldest line: above it the older moves' pixels stood, gone now.
    const LogEntry& last = entries[drawn];
    const int top = std::max(in.top(), entries.back().top - 1);
    const int band = std::min(last.top + last.height + 1, in.bottom() + 1);
    if (band > top) {
      const QRect to(in.left(), top, in.width(), band - top);
      p.drawImage(to, keptLog_->pixels, to.translated(-in.left(), -in.top() - shift));
    }
    p.setClipRect(QRect(in.left(), band, in.width(), in.bottom() + 1 - band));
  }
  for (std::size_t k = 0; k < drawn; ++k) {
    p.setPen(entries[k].newest ? Ink : Faint);
    p.drawStaticText(QPoint(in.left(), entries[k].top), shown.value(entries[k].text).text);
  }
  p.restore();
  logTexts_ = std::move(shown);
  if (exact && whole) {
    const QTransform& to = p.deviceTransform();
    const auto* image = static_cast<const QImage*>(device);
    keptLog_ = KeptLog{device, image->copy(in.translated(qRound(to.dx()), qRound(to.dy()))), in, std::move(entries)};
  }
}

void ExchangePanel::PaintHint(QPainter& p, const QRect& in) {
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
  const QStringList chances = HintChanceLines();
  paragraph(chances.value(0), PanelFont(11), Up);
  if (chances.size() > 1) paragraph(chances[1], PanelFont(11), Faint);
  p.restore();
}

void ExchangePanel::PaintStatus(QPainter& p, const QRect& box) {
  statusStamps_.Draw(p, box.adjusted(8, 0, -8, 0), Qt::AlignLeft | Qt::AlignVCenter, status_, PanelFont(12, true),
               FontKey(12, true), QColor(120, 255, 120), QColor(30, 34, 30), box.width() - 16);
}

}  // namespace torvik
