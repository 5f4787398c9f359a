// The exchange at a glance: a panel beside the 812 x 605 play area with the turn, the standings,
// the firms' prices, the history chart, the last moves and a status line. It paints itself from
// the game state and the core's numbers (src/turns/overview.h, chronicle.h); the play area's own
// painting is not touched. On a wide screen it fills the band right of the play area; on a narrow
// one it is a small window of its own that F2 and a button on the band's edge bring up and hide.
#pragma once

#include <QHash>
#include <array>
#include <QImage>
#include <QPointer>
#include <QStaticText>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

#include "coach/coach.h"
#include "layout/board_fit.h"
#include "layout/layout.h"
#include "model/game_state.h"
#include "look/text_stamps.h"

class QPushButton;

namespace torvik {

class ReaderText;

class ExchangePanel final : public QWidget {
  Q_OBJECT

 public:
  // The play area's size; the panel keeps to the right of it.
  static constexpr int PlayWidth = layout::PlayWidth;
  static constexpr int PlayHeight = layout::PlayHeight;
  // The band must be at least this wide to hold the panel; below it the panel gets a window.
  static constexpr int MinimumWidth = layout::PanelBand;
  static constexpr int WindowWidth = 468;
  // On a narrow screen the panel's window keeps right of the notes and the price board and below
  // the banner, where the play area shows only the desk, when there is room for it there.
  static constexpr int ClearX = 680;
  static constexpr int ClearY = 110;
  // A band this wide holds the compact view: the turn, the standings and the status line.
  static constexpr int CompactWidth = 150;

  ExchangePanel(const GameState& game, QWidget* playWindow);

  // Draws again when the events are next handled.
  void Refresh();
  void SetStatus(const QString& text);
  QString Status() const { return status_; }
  // After the valuation: the final table instead of the standings, until the program ends.
  void ShowFinal();
  bool Final() const { return final_; }

  // The coach. Chances: each player's chance in the standings, its line in the chart and the
  // review in the final table, shown only when `shown`; the history is kept either way, so
  // that the setting can be turned at any time.
  void SetChancesShown(bool shown);
  bool ChancesShown() const { return chancesShown_; }
  // The point after a move (or the start); a point for a move already held replaces it.
  void AddChance(const coach::ChancePoint& point);
  // The whole history at once (a game taken up again brings the one kept with it).
  void SetChanceHistory(std::vector<coach::ChancePoint> history);
  const std::vector<coach::ChancePoint>& ChanceHistory() const { return chances_; }
  // The hint: its button in the band, shown when hints are allowed and enabled only while a
  // person decides; the answer, worked out from `asked`, stays on show while the game is still
  // at that decision (coach::SameDecision), and goes once the decision is made. While it is up
  // the standings show the chances at the decision that come with it, the hint's own measure.
  void SetHintsAllowed(bool allowed);
  void SetHintEnabled(bool enabled);
  void ShowHint(const coach::Advice& advice, const GameState& asked);
  // The words of the hint on show for the current decision, a line each: what to do, the chance
  // after it, the best other way and its chance (empty when there is none).
  QString HintText() const;
  QPushButton* HintButton() const { return hintButton_; }
  // The review's line for each seat, in seat order, once the game is over (for the tests too).
  QStringList ReviewLines() const;

  // On a narrow screen: shows or hides the panel's own window (F2, the edge button).
  void Toggle();
  bool Docked() const { return docked_; }
  // Lays the panel out for the play window's current width.
  void Place();

  // The move log's lines as shown, newest last (for the tests).
  QStringList LogLines() const;
  // The compact view in a band too narrow for the panel; null while the panel is docked.
  QWidget* Compact() const { return compact_; }
  // Where the panel's own window goes on a screen with this room for windows, for a play window
  // whose top-left corner is at `playOrigin`.
  static QRect WindowPlace(const QRect& available, QPoint playOrigin);

 signals:
  // The hint's button was pressed.
  void HintAsked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Where the sheets lie for the panel's size and the number of seats.
  struct Layout {
    QRect turn, table, firms, chart, log, status;
  };
  Layout LayOut() const;
  // The sheets, each painted again alone when what it shows changes.
  enum Sheet { TurnSheet, TableSheet, FirmsSheet, ChartSheet, LogSheet, StatusSheet, SheetCount };
  static QRect SheetBox(const Layout& layout, int sheet);
  // What each sheet shows, to tell which changed: the words and numbers of each, and what the
  // whole panel's layout and headings are drawn for (at `SheetCount`); the chart's history is
  // compared as it is.
  struct Figures {
    std::array<QString, SheetCount + 1> texts;
    std::vector<HistoryPoint> points;
    std::vector<coach::ChancePoint> chances;
  };
  Figures CurrentFigures() const;
  // Asks for the sheets whose figures changed since they were last asked for to be painted, or
  // the whole panel when its layout or headings changed.
  void UpdateChanged();
  std::optional<Figures> asked_;
  // The turn sheet's two lines before they are cut to its width.
  std::array<QString, 2> TurnLines() const;
  void PaintBackdrop(const Layout& layout);
  // Each draws the figures inside a sheet (`in` is the room below its heading).
  void PaintTurn(QPainter& p, const QRect& in);
  void PaintStandings(QPainter& p, const QRect& in);
  void PaintFinal(QPainter& p, const QRect& in);
  void PaintFirms(QPainter& p, const QRect& in);
  // Where firm `firm`'s cell lies in the firms' room, and the firms' numbers on their colours.
  static QRect FirmCell(const QRect& in, int firm);
  static void PaintFirmBadges(QPainter& p, const QRect& in);
  void PaintChart(QPainter& p, const QRect& in);
  // `whole`: the paint reaches all of the log, so that what it leaves there can be kept.
  void PaintLog(QPainter& p, const QRect& in, bool whole);
  void PaintStatus(QPainter& p, const QRect& box);
  void PaintHint(QPainter& p, const QRect& in);
  // A chance in the hint's words with `decimals` decimals of a point: "51%", "51,3%".
  static QString HintPercent(double chance, int decimals);
  // The hint's lines after its way: the chance after it, the best other way's.
  QStringList HintChanceLines() const;
  // The hint on show is the one for the decision at hand.
  bool HintCurrent() const;
  bool ReviewShown() const { return final_ && chancesShown_ && !chances_.empty(); }
  // The latest chance of seat `seat`, or a negative number when there is none.
  double ChanceOf(int seat) const;

  // The wood and the empty sheets, and what they were drawn for.
  struct BackdropKey {
    QSize size;
    int seats = -1;
    bool final = false;
    bool review = false;
    bool hint = false;
    bool chart = false;       // the chart's frames are drawn
    bool chancePlot = false;  // with the plot of the chances
    bool operator==(const BackdropKey&) const = default;
  };
  BackdropKey CurrentBackdropKey() const;
  uint64_t backdropDrawn_ = 0;
  QImage backdrop_;
  BackdropKey backdropKey_;
  // The chart's lines as drawn so far onto the backdrop's chart sheet (UpdateChartLines), and
  // what they were drawn for; a picture of their own would hold the sheet's pixels twice.
  struct LinesKey {
    QRect sheet;
    qreal ratio = 0;
    uint64_t backdrop = 0;
    bool chances = false;
    int first = 0, last = 0, chanceFirst = 0;
    bool operator==(const LinesKey&) const = default;
  };
  void UpdateChartLines(const Layout& layout);
  // The chart has points to show and the room to show them.
  bool ChartShown(const Layout& layout) const;
  LinesKey linesKey_;
  std::size_t linesPoints_ = 0, linesChances_ = 0;
  HistoryPoint linesLastPoint_;
  coach::ChancePoint linesLastChance_;
  // Where each firm's next mark along its price line may go.
  std::array<double, FirmCount + 1> markNext_{};
  // The last `count` lines of the move log, newest last.
  QStringList RecentLogLines(int count) const;
  // A move's words as shown. A move's words change only with the players' names and the
  // language, and the reader's log and the log sheet ask for the same few moves after every step
  // of a turn: the last ones are kept.
  QString MoveText(const MoveRecord& move) const;
  struct KeptMoveText {
    MoveRecord move;
    QString text;
  };
  mutable std::vector<KeptMoveText> moveTexts_;
  mutable std::vector<std::string> moveTextNames_;
  mutable int moveTextLanguage_ = -1;
  // The short texts of the standings, the firms and the status line as drawn in their last
  // paints, kept by sheet, since a paint may draw one sheet alone.
  TextStamps tableStamps_, firmStamps_, statusStamps_;
  // The move log's lines as laid out for the log's width, by their text, and whether each one's
  // glyphs keep within its lines' height.
  struct LogText {
    QStaticText text;
    bool contained = false;
  };
  QHash<QString, LogText> logTexts_;
  // Whether a character's glyph in the log's font keeps within the font's ascent and descent.
  bool GlyphContained(const QFont& font, QChar c);
  QHash<char16_t, bool> logGlyphs_;
  int logWidth_ = -1;
  // The move log as last drawn whole onto an image: a new move moves the older lines up, and
  // their pixels are copied up rather than their glyphs set again.
  struct LogEntry {
    QString text;
    bool newest = false;
    int top = 0, height = 0;
    bool contained = false;
  };
  struct KeptLog {
    const QPaintDevice* device = nullptr;  // copied only onto the device it was taken from
    QImage pixels;
    QRect room;
    std::vector<LogEntry> entries;  // newest first
  };
  std::optional<KeptLog> keptLog_;

  const GameState& game_;
  QPointer<QWidget> playWindow_;
  QPushButton* edgeButton_ = nullptr;
  QWidget* compact_ = nullptr;
  void PlaceWindow();
  void UpdateCompact();
  // Tells a screen reader what the sheets show: the turn, the players, the firms, the log, the status.
  void SayAll();
  std::array<ReaderText*, 5> texts_{};
  QString status_;
  bool final_ = false;
  bool docked_ = true;
  std::vector<coach::ChancePoint> chances_;
  bool chancesShown_ = true;
  QPushButton* hintButton_ = nullptr;
  bool hintsAllowed_ = true;
  coach::Advice hint_;
  // The decision the hint on show answers (the game without its history); none when none is up.
  std::optional<GameState> hintAsked_;
};

}  // namespace torvik
