// Where the panel lies and how it answers events; its painting is in exchange_panel_sheets.cpp.
#include "panel/exchange_panel.h"

#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <array>

#include "language/game_text.h"
#include "layout/board_fit.h"
#include "language/language.h"
#include "look/reader.h"
#include "turns/chronicle.h"
#include "turns/overview.h"

namespace torvik {

ExchangePanel::ExchangePanel(const GameState& game, QWidget* playWindow)
    : QWidget(playWindow), game_(game), playWindow_(playWindow) {
  setObjectName(QStringLiteral("Panel"));
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::NoFocus);
  edgeButton_ = new QPushButton(tr("Биржа ▸ F2"), playWindow);
  edgeButton_->setObjectName(QStringLiteral("PanelButton"));
  edgeButton_->setToolTip(tr("Показать или скрыть панель биржи (F2)"));
  edgeButton_->setFocusPolicy(Qt::NoFocus);
  edgeButton_->hide();
  connect(edgeButton_, &QPushButton::clicked, this, &ExchangePanel::Toggle);
  hintButton_ = new QPushButton(tr("Подсказка (H)"), this);
  hintButton_->setObjectName(QStringLiteral("HintButton"));
  hintButton_->setToolTip(tr("Что сделал бы Компьютер+ сейчас? (H) Подсказка отмечается в записи ходов"));
  hintButton_->setAccessibleName(tr("Подсказка"));
  hintButton_->setFocusPolicy(Qt::NoFocus);
  hintButton_->setEnabled(false);
  connect(hintButton_, &QPushButton::clicked, this, &ExchangePanel::HintAsked);
  playWindow->installEventFilter(this);
  Speak(this, tr("Биржа"), tr("Ход, игроки, цены фирм, последние ходы и строка состояния"));
  for (ReaderText*& text : texts_) text = new ReaderText(this, "PanelText", QRect());
  texts_[0]->setObjectName(QStringLiteral("PanelTurn"));
  texts_[1]->setObjectName(QStringLiteral("PanelTable"));
  texts_[2]->setObjectName(QStringLiteral("PanelFirms"));
  texts_[3]->setObjectName(QStringLiteral("PanelLog"));
  texts_[4]->setObjectName(QStringLiteral("PanelStatus"));
  Place();
  SayAll();
}

// The sheets' figures are painted; the reader gets each sheet as one text over it.
void ExchangePanel::SayAll() {
  const Layout l = LayOut();
  const std::array<QRect, 5> places{l.turn, l.table, l.firms, l.log, l.status};
  for (std::size_t k = 0; k < texts_.size(); ++k) {
    if (texts_[k]->geometry() != places[k]) texts_[k]->setGeometry(places[k]);
  }
  const QString separator = QStringLiteral("; ");
  if (game_.PlayerCount() == 0) return;
  if (final_) {
    texts_[0]->Say(tr("Игра окончена"));
    QStringList rows;
    for (const FinalRow& row : FinalTableByPlace(game_)) {
      rows << tr("место %1: %2, результат %3%4")
                  .arg(row.Place)
                  .arg(ShownName(game_, row.Seat))
                  .arg(row.Result)
                  .arg(row.Winner ? tr(", победитель") : QString());
    }
    texts_[1]->Say(tr("Итоги: ") + rows.join(separator));
  } else {
    const TurnInfo info = CurrentTurn(game_);
    texts_[0]->Say(tr("Ходит: %1, %2-й ход из %3; ход игры %4 из %5")
                       .arg(ShownName(game_, info.Mover))
                       .arg(info.MoverTurn)
                       .arg(TurnsPerPlayer)
                       .arg(info.Move)
                       .arg(info.MovesLimit));
    QStringList rows;
    for (const Standing& row : Standings(game_)) {
      rows << tr("место %1: %2, деньги %3, акции %4, всего %5")
                  .arg(row.Place)
                  .arg(ShownName(game_, row.Seat))
                  .arg(row.Cash)
                  .arg(row.Shares)
                  .arg(row.Worth);
    }
    texts_[1]->Say(tr("Игроки: ") + rows.join(separator));
  }
  const FirmArray<int32_t> changes = PriceChanges(game_);
  QStringList firms;
  for (int f = 1; f <= FirmCount; ++f) {
    firms << tr("фирма %1: цена %2, изменение %3").arg(f).arg(PriceStep * game_.Board.RateLevel[f]).arg(changes[f]);
  }
  texts_[2]->Say(tr("Цены фирм: ") + firms.join(separator));
  const QStringList log = RecentLogLines(8);
  texts_[3]->Say(log.isEmpty() ? tr("Ходов ещё не было") : tr("Последние ходы: ") + log.join(separator));
  texts_[4]->Say(status_.isEmpty() ? tr("Состояние: всё в порядке") : tr("Состояние: ") + status_);
}

void ExchangePanel::Place() {
  if (playWindow_ == nullptr) return;
  // The board fills a larger window as far as it leaves the panel its band; the band is what
  // lies right of it.
  const layout::BoardFit board = layout::FitBoard(playWindow_->width(), playWindow_->height());
  const int band = playWindow_->width() - board.Right();
  const bool wide = band >= MinimumWidth;
  if (wide) {
    if (!docked_ || parentWidget() != playWindow_) {
      setParent(playWindow_, Qt::Widget);
      docked_ = true;
    }
    edgeButton_->hide();
    // Back from a narrow band: the compact view gives way to the panel.
    if (compact_ != nullptr) compact_->hide();
    // A taller window (full screen) gives the band its whole height; beside a scaled board the
    // panel takes the whole band.
    const int width = board.scale == 1 ? std::min(band, 640) : band;
    setGeometry(board.Right(), 0, width, std::max(PlayHeight, playWindow_->height()));
    show();
    return;
  }
  if (docked_) {
    // Its own small window above the play window, which stays on top of everything.
    const bool wasVisible = false;
    setParent(playWindow_, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint);
    setWindowTitle(tr("Торвик - биржа"));
    docked_ = false;
    resize(WindowWidth, PlayHeight);
    setVisible(wasVisible);
  }
  PlaceWindow();
  edgeButton_->setGeometry(board.Right() + 4, 4, std::max(band - 8, 60), 22);
  edgeButton_->setVisible(band >= 60);
  edgeButton_->raise();
  if (compact_ == nullptr) {
    auto* label = new QLabel(playWindow_);
    label->setObjectName(QStringLiteral("CompactPanel"));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    label->setAutoFillBackground(true);
    label->setMargin(6);
    compact_ = label;
  }
  compact_->setGeometry(board.Right() + 4, 30, std::max(band - 8, 0), board.height - 34);
  compact_->setVisible(band >= CompactWidth);
  UpdateCompact();
}

QRect ExchangePanel::WindowPlace(const QRect& available, QPoint playOrigin) {
  const int room = available.right() + 1 - (playOrigin.x() + ClearX);
  if (room >= MinimumWidth) {
    // Beside the board rather than over it.
    const int width = std::min(room, WindowWidth);
    // Down to the screen's bottom where the screen is taller than the board: the charts get the
    // height the board leaves unused.
    const int top = playOrigin.y() + ClearY;
    const int height = std::max(PlayHeight - ClearY, available.bottom() + 1 - top);
    return {available.right() + 1 - width, top, width, height};
  }
  return {available.right() + 1 - WindowWidth, available.top(), WindowWidth, PlayHeight};
}

void ExchangePanel::PlaceWindow() {
  QRect area(0, 0, playWindow_->width(), PlayHeight);
  if (const QScreen* screen = playWindow_->screen()) area = screen->availableGeometry();
  setGeometry(WindowPlace(area, playWindow_->mapToGlobal(QPoint(0, 0))));
}

void ExchangePanel::UpdateCompact() {
  if (compact_ == nullptr || !compact_->isVisible()) return;
  QString html;
  if (game_.CurrentPlayer < game_.PlayerCount() && game_.MovesMade >= 1) {
    const TurnInfo turn = CurrentTurn(game_);
    html += tr("<b>Ход %1 из %2</b><br>").arg(std::min(turn.Move, turn.MovesLimit)).arg(turn.MovesLimit);
  }
  for (const Standing& standing : Standings(game_)) {
    const QString name = ShownName(game_, standing.Seat).toHtmlEscaped();
    const double chance = chancesShown_ ? ChanceOf(standing.Seat) : -1;
    html += QStringLiteral("%1%2. %3: %4%5%6<br>")
                .arg(standing.Mover ? QStringLiteral("<b>") : QString())
                .arg(standing.Place)
                .arg(name)
                .arg(GroupedNumber(standing.Worth))
                .arg(chance >= 0 ? QStringLiteral(" · %1%").arg(qRound(chance * 100)) : QString())
                .arg(standing.Mover ? QStringLiteral("</b>") : QString());
  }
  if (HintCurrent()) {
    html += QStringLiteral("<br><i>%1</i>").arg(HintText().toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")));
  }
  if (!status_.isEmpty()) html += QStringLiteral("<br><span style=\"color:#a00000\">%1</span>").arg(status_.toHtmlEscaped());
  static_cast<QLabel*>(compact_)->setText(html);
}

void ExchangePanel::SetChancesShown(bool shown) {
  if (shown == chancesShown_) return;
  chancesShown_ = shown;
  Refresh();
}

void ExchangePanel::AddChance(const coach::ChancePoint& point) {
  // A move's point comes once; a game taken up again may bring one that is held already.
  while (!chances_.empty() && chances_.back().Turn >= point.Turn) chances_.pop_back();
  chances_.push_back(point);
  Refresh();
}

void ExchangePanel::SetChanceHistory(std::vector<coach::ChancePoint> history) {
  chances_ = std::move(history);
  Refresh();
}

double ExchangePanel::ChanceOf(int seat) const {
  // The hint's chances are those at the decision it answers, the same measure as its figures.
  if (HintCurrent() && seat >= 0 && static_cast<std::size_t>(seat) < hint_.Now.size()) {
    return hint_.Now[static_cast<std::size_t>(seat)];
  }
  if (chances_.empty() || seat < 0 || static_cast<std::size_t>(seat) >= chances_.back().Chance.size()) return -1;
  return chances_.back().Chance[static_cast<std::size_t>(seat)];
}

QString ExchangePanel::HintPercent(double chance, int decimals) {
  // Whole points, unless two different chances would read the same so; after a comma in Russian
  // and a point in English.
  QString number = QString::number(chance * 100, 'f', decimals);
  if (CurrentLanguage() == Language::Russian) number.replace(QLatin1Char('.'), QLatin1Char(','));
  return number + QLatin1Char('%');
}

void ExchangePanel::SetHintsAllowed(bool allowed) {
  hintsAllowed_ = allowed;
  hintButton_->setVisible(allowed && !final_);
  if (!allowed) hintAsked_.reset();
  Refresh();
}

void ExchangePanel::SetHintEnabled(bool enabled) {
  hintButton_->setEnabled(enabled && hintsAllowed_);
  if (!enabled && hintAsked_ && !HintCurrent()) {
    hintAsked_.reset();
    Refresh();
  }
}

void ExchangePanel::ShowHint(const coach::Advice& advice, const GameState& asked) {
  hint_ = advice;
  hintAsked_ = asked;
  // Only the decision is compared; the history and the journal would only take room.
  hintAsked_->History = GameHistory{};
  hintAsked_->Journal = TurnJournal{};
  Refresh();
}

bool ExchangePanel::HintCurrent() const {
  return hintsAllowed_ && hintAsked_ && hint_.At != coach::Decision::None && !final_ &&
         coach::SameDecision(*hintAsked_, game_);
}

QStringList ExchangePanel::HintChanceLines() const {
  const int decimals = coach::ShownDecimals(hint_);
  QStringList lines{tr("Шанс на победу после этого: %1").arg(HintPercent(hint_.Chance, decimals))};
  if (hint_.AlternativeChance < 0) return lines;
  // Two ways whose difference is within the futures' error are as good as each other.
  lines << (hint_.AlternativeDiffers
                ? tr("Лучшее другое — %1: %2").arg(ShownAlternative(hint_), HintPercent(hint_.AlternativeChance, decimals))
                : tr("Лучшее другое — %1: тот же шанс").arg(ShownAlternative(hint_)));
  return lines;
}

QString ExchangePanel::HintText() const {
  if (!HintCurrent()) return {};
  return (QStringList{tr("Компьютер+: %1").arg(ShownHint(hint_))} + HintChanceLines()).join(QLatin1Char('\n'));
}

QStringList ExchangePanel::ReviewLines() const {
  QStringList lines;
  if (!final_ || chances_.empty()) return lines;
  const std::vector<coach::Turning> review = coach::Review(chances_, game_.PlayerCount());
  for (const coach::Turning& t : review) {
    const QString decided = t.DecidedAt <= 0 ? tr("исход ясен с начала") : tr("исход ясен с хода %1").arg(t.DecidedAt);
    // A loss below half a point is the estimate's noise, not a costly move.
    const int loss = qRound(t.CostliestLoss * 100);
    const QString costly = t.CostliestTurn < 0 || loss == 0
                               ? tr("ни один свой ход не стоил шанса")
                               : tr("дороже всего стоил ход %1: −%2%").arg(t.CostliestTurn).arg(loss);
    lines << decided + QStringLiteral(" · ") + costly;
  }
  return lines;
}

void ExchangePanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const Layout l = LayOut();
  const QSize size(std::min(132, l.turn.width() / 3), 24);
  hintButton_->setGeometry(l.turn.right() - 6 - size.width(), l.turn.center().y() - size.height() / 2 + 1, size.width(),
                           size.height());
  if (texts_[0] != nullptr) SayAll();
}

void ExchangePanel::Toggle() {
  if (docked_) return;
  setVisible(!isVisible());
  if (isVisible()) {
    raise();
    update();
    Refresh();
  }
}

bool ExchangePanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == playWindow_ && event->type() == QEvent::Resize) Place();
  return QWidget::eventFilter(watched, event);
}

void ExchangePanel::keyPressEvent(QKeyEvent* event) {
  // The panel's own window answers F2 as the play window does.
  if (event->key() == Qt::Key_F2 && !event->isAutoRepeat()) {
    Toggle();
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

void ExchangePanel::Refresh() {
  // Drawn when the events are next handled: a computer's turn refreshes the panel after every
  // step, and the box at the turn's end shows it once, with everything the turn did.
  UpdateChanged();
  UpdateCompact();
  SayAll();
}

void ExchangePanel::SetStatus(const QString& text) {
  if (text == status_) return;
  status_ = text;
  UpdateChanged();
  UpdateCompact();
  SayAll();
}

namespace {

// Adds a number to a sheet's figures.
void Put(QString& figures, int64_t value) {
  figures += QString::number(value);
  figures += QLatin1Char(' ');
}

}  // namespace

ExchangePanel::Figures ExchangePanel::CurrentFigures() const {
  Figures f;
  const QChar gap(QChar::LineFeed);
  const BackdropKey key = CurrentBackdropKey();
  const Layout l = LayOut();
  QString& whole = f.texts[SheetCount];
  for (const QRect& box : {l.turn, l.table, l.firms, l.chart, l.log, l.status}) {
    for (int v : {box.x(), box.y(), box.width(), box.height()}) Put(whole, v);
  }
  for (int v : {key.seats, int{key.final}, int{key.review}, int{key.hint}, int{key.chart}, int{key.chancePlot},
                int{chancesShown_}, static_cast<int>(CurrentLanguage()), width(), height(), int{hintButton_->isVisible()},
                hintButton_->width()}) {
    Put(whole, v);
  }
  whole += QString::number(devicePixelRatioF());
  if (game_.PlayerCount() == 0) return f;
  QString& table = f.texts[TableSheet];
  if (final_) {
    f.texts[TurnSheet] = QStringLiteral("end");
    for (const FinalRow& row : FinalTableByPlace(game_)) {
      for (int64_t v : {int64_t{row.Place}, int64_t{row.Seat}, int64_t{row.Result}, int64_t{row.Winner}}) Put(table, v);
      table += ShownName(game_, row.Seat) + gap;
    }
    if (ReviewShown()) table += ReviewLines().join(gap);
  } else {
    const std::array<QString, 2> lines = TurnLines();
    f.texts[TurnSheet] = lines[0] + gap + lines[1];
    const bool chances = chancesShown_ && !chances_.empty();
    for (const Standing& row : Standings(game_)) {
      for (int64_t v : {int64_t{row.Place}, int64_t{row.Seat}, int64_t{row.Cash}, row.Shares, row.Worth, int64_t{row.Mover}}) {
        Put(table, v);
      }
      table += ShownName(game_, row.Seat) + gap;
      // The bar shows the chance itself, not only its whole points.
      if (chances) table += QString::number(ChanceOf(row.Seat), 'g', 17) + gap;
    }
  }
  const FirmArray<int32_t> changes = PriceChanges(game_);
  for (int firm = 1; firm <= FirmCount; ++firm) {
    Put(f.texts[FirmsSheet], game_.Board.RateLevel[firm]);
    Put(f.texts[FirmsSheet], changes[firm]);
  }
  Put(f.texts[ChartSheet], final_ ? -1 : int{game_.CurrentPlayer});
  Put(f.texts[ChartSheet], game_.MovesLimit);
  f.points = game_.History.Points;
  if (chancesShown_) f.chances = chances_;
  if (HintCurrent()) {
    f.texts[LogSheet] = ShownHint(hint_) + gap + HintChanceLines().join(gap);
  } else {
    for (const MoveRecord& move : RecentMoves(game_, 4)) f.texts[LogSheet] += MoveText(move) + gap;
  }
  f.texts[StatusSheet] = status_;
  return f;
}

void ExchangePanel::UpdateChanged() {
  // Compared with what was last asked for rather than with what was painted: a paint into a
  // picture of the panel (grab) would otherwise pass for one on the screen.
  Figures now = CurrentFigures();
  if (!isVisible()) {
    // Shown again, the panel is painted whole.
    asked_ = std::move(now);
    return;
  }
  if (!asked_ || asked_->texts[SheetCount] != now.texts[SheetCount]) {
    update();
  } else {
    const Layout l = LayOut();
    const auto sameChance = [](const coach::ChancePoint& a, const coach::ChancePoint& b) {
      return a.Turn == b.Turn && a.Mover == b.Mover && a.Chance == b.Chance;
    };
    // One rectangle over all the sheets that changed: under a clip of several rectangles Qt's
    // raster engine fills the edges of some shapes (the chances' bars) a shade differently.
    QRect changed;
    for (int s = 0; s < SheetCount; ++s) {
      bool differs = asked_->texts[static_cast<std::size_t>(s)] != now.texts[static_cast<std::size_t>(s)];
      if (s == ChartSheet) {
        differs = differs || asked_->points != now.points ||
                  !std::equal(asked_->chances.begin(), asked_->chances.end(), now.chances.begin(), now.chances.end(), sameChance);
      }
      if (differs) changed |= SheetBox(l, s);
    }
    if (!changed.isEmpty()) update(changed);
  }
  asked_ = std::move(now);
}

void ExchangePanel::ShowFinal() {
  final_ = true;
  hintButton_->hide();
  Refresh();
}

QStringList ExchangePanel::LogLines() const {
  QStringList lines;
  for (const MoveRecord& move : game_.History.Moves) lines << ShownMoveLine(game_, move);
  return lines;
}

QStringList ExchangePanel::RecentLogLines(int count) const {
  // Only what is said: the words of a whole game's moves, every turn, cost more than the turn.
  const auto& moves = game_.History.Moves;
  QStringList lines;
  for (std::size_t i = moves.size() > std::size_t(count) ? moves.size() - std::size_t(count) : 0; i < moves.size(); ++i) {
    lines << MoveText(moves[i]);
  }
  return lines;
}

QString ExchangePanel::MoveText(const MoveRecord& move) const {
  // The words name the mover as the table names its players (computers numbered among
  // themselves), so any change of a name or of the language lets all of them go.
  const int language = static_cast<int>(CurrentLanguage());
  bool same = language == moveTextLanguage_ && moveTextNames_.size() == game_.Players.size();
  for (std::size_t k = 0; same && k < moveTextNames_.size(); ++k) same = moveTextNames_[k] == game_.Players[k].Name;
  if (!same) {
    moveTexts_.clear();
    moveTextNames_.clear();
    for (const TPlayer& player : game_.Players) moveTextNames_.push_back(player.Name);
    moveTextLanguage_ = language;
  }
  for (const KeptMoveText& kept : moveTexts_) {
    if (kept.move == move) return kept.text;
  }
  // Enough for the reader's eight and the sheet's four with the turn in progress beside them.
  constexpr std::size_t Kept = 16;
  if (moveTexts_.size() >= Kept) moveTexts_.erase(moveTexts_.begin());
  moveTexts_.push_back({move, ShownMoveLine(game_, move)});
  return moveTexts_.back().text;
}

ExchangePanel::Layout ExchangePanel::LayOut() const {
  Layout l;
  const int m = 8;
  const int w = width() - 2 * m;
  int y = m;
  const int seats = game_.PlayerCount();
  l.turn = QRect(m, y, w, 42);
  y = l.turn.bottom() + 1 + 6;
  l.table = QRect(m, y, w, 19 + 16 + (ReviewShown() ? 28 : 15) * seats + 6);
  y = l.table.bottom() + 1 + 6;
  l.firms = QRect(m, y, w, 19 + 2 * 17 + 6);
  y = l.firms.bottom() + 1 + 6;
  l.status = QRect(m, height() - m - 22, w, 22);
  // A hint takes the log's place, with room for a pass's whole words and its other way.
  const int logHeight = 19 + (HintCurrent() ? 10 : 7) * 13 + 8;
  l.log = QRect(m, l.status.top() - 6 - logHeight, w, logHeight);
  l.chart = QRect(m, y, w, std::max(l.log.top() - 6 - y, 60));
  return l;
}

}  // namespace torvik
