// The play screen in a window larger than the play area (full screen, a large window): the board
// scales up whole, drawn from the pictures made for the scale, its controls scaled with it and
// pressed where they are drawn; the game's own window stays exactly as it was. The suite runs as
// the screen is and again under QT_SCALE_FACTOR=2.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <cstdlib>

#include "gui_support.h"
#include "language/game_text.h"
#include "layout/board_fit.h"
#include "layout/layout_qt.h"
#include "look/board_places.h"
#include "look/pictures.h"
#include "panel/exchange_panel.h"

namespace torvik::guitest {

class BoardScaleTest : public QObject {
  Q_OBJECT
 private slots:
  void BoardFillsTheWindow_data();
  void BoardFillsTheWindow();
  void KeysArePressedWhereTheyAreDrawn();
  void OwnWindowLooksAsBefore();
  void EndScreenScalesWithTheBoard();
};

namespace {

// Runs `script` once the game waits for the first person, then leaves the game.
void AtTheFirstQuestion(TMain& main, const std::function<void()>& script) {
  QTimer::singleShot(0, &main, [&main, script] {
    const auto leave = qScopeGuard([&main] {
      if (main.isVisible() && Button(main, "Ext") != nullptr) Button(main, "Ext")->click();
    });
    script();
  });
}

void StartGame(TMain& main) {
  SetUpGame(main, {Person(QStringLiteral("Аня")), Person(QStringLiteral("Борис"))});
}

void Resize(TMain& main, QSize size) {
  main.setGeometry(QRect(QPoint(0, 0), size));
  QCoreApplication::processEvents();
}

// What the window shows over a rectangle of window pixels, in the screen's pixels.
QImage Shown(QWidget& main, const QRect& window) {
  return main.grab(window).toImage().convertToFormat(QImage::Format_RGB32);
}

// The mean difference of two pictures of one size, per colour channel (0..255), leaving out the
// pixels where either shows a marker's red.
double MeanDifference(const QImage& a, const QImage& b) {
  double sum = 0;
  long long n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      if (IsRed(p) || IsRed(q)) continue;
      sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
      n += 3;
    }
  return n == 0 ? 255 : sum / static_cast<double>(n);
}

int RedPixels(const QImage& image) {
  int red = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) red += IsRed(image.pixel(x, y)) ? 1 : 0;
  return red;
}

QRect Scaled(const layout::BoardFit& fit, const QRect& board) { return PlaceOnWindow(fit, board); }

}  // namespace

void BoardScaleTest::BoardFillsTheWindow_data() {
  QTest::addColumn<QSize>("window");
  QTest::newRow("twice, the panel beside") << QSize(1624 + layout::PanelBand, 1210);
  QTest::newRow("full HD") << QSize(1920, 1080);
  QTest::newRow("1280x1024") << QSize(1280, 1024);
  QTest::newRow("1024x768, no band") << QSize(1024, 768);
}

void BoardScaleTest::BoardFillsTheWindow() {
  QFETCH(QSize, window);
  Workdir work;
  Recorder boxes;
  TMain main(Tunes(), nullptr, &boxes);
  StartGame(main);
  if (QTest::currentTestFailed()) return;
  const double screen = main.devicePixelRatioF();
  bool checked = false;
  AtTheFirstQuestion(main, [&] {
    Resize(main, window);
    PlayScreen* play = main.Play();
    QVERIFY(play != nullptr);
    const layout::BoardFit fit = layout::FitBoard(window.width(), window.height());
    // The price board shows at its scaled place: the window there is the picture resampled to
    // the place's size (exactly the picture where the canvas is at the picture's own ratio).
    const QRect tablo = Scaled(fit, QRect(layout::ToQPoint(layout::TabloAt), QSize(470, 180)));
    const QImage shown = Shown(main, tablo);
    const QImage picture = play->TabloBitmap.convertToFormat(QImage::Format_RGB32)
                               .scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const double difference = MeanDifference(shown, picture);
    QVERIFY2(difference < 8, qPrintable(QString::number(difference)));
    if (screen * fit.scale == layout::PictureRatioFor(screen * fit.scale)) {
      QCOMPARE(MeanDifference(shown, play->TabloBitmap.convertToFormat(QImage::Format_RGB32)), 0.0);
    }
    // Every firm's marker is red in the middle of its scaled place.
    const GameState& game = main.Session().Game;
    for (int f = 1; f <= FirmCount; ++f) {
      const int level = game.Board.RateLevel[f];
      const QRect marker = Scaled(fit, QRect(game.Board.TrackX[f][level], game.Board.TrackY[f][level],
                                             layout::MarkerWidth, layout::MarkerHeight));
      const QImage spot = Shown(main, QRect(marker.center(), QSize(1, 1)));
      QVERIFY2(IsRed(spot.pixel(0, 0)), qPrintable(QStringLiteral("firm %1").arg(f)));
    }
    // The mover's name is written at its scaled place.
    QVERIFY(RedPixels(Shown(main, Scaled(fit, QRect(layout::ToQPoint(layout::MoverNameAt), QSize(60, 20))))) > 40);

    QVERIFY(fit.scale > 1);
    QCOMPARE(play->Fit(), fit);

    // The canvas is the board at the screen's resolution times the scale: as sharp as the screen.
    const QImage& canvas = play->Canvas();
    QCOMPARE(canvas.devicePixelRatio(), screen * fit.scale);
    QCOMPARE(canvas.deviceIndependentSize().toSize(), QSize(layout::PlayWidth, layout::PlayHeight));
    // Its pictures are the finer ones drawn for that ratio, not the 1x ones blown up.
    const double ratio = layout::PictureRatioFor(screen * fit.scale);
    QVERIFY(ratio > 1);
    QCOMPARE(play->TabloBitmap.devicePixelRatio(), ratio);
    QCOMPARE(play->BackBitmap.devicePixelRatio(), ratio);

    // The controls stand where the board shows them, their texts and pictures scaled with them.
    const auto check = [&](const char* name, const layout::Rect& board) {
      QWidget* control = Find<QWidget>(main, name);
      QVERIFY2(control != nullptr, name);
      const QRect place = Scaled(fit, layout::ToQRect(board));
      QCOMPARE(control->geometry(), place);
      QCOMPARE(main.childAt(place.center()), control);
    };
    for (int k = 1; k <= 10; ++k) check(("b" + std::to_string(k)).c_str(), layout::Keys[static_cast<std::size_t>(k)]);
    check("Rb", layout::ResetKey);
    check("Yes", layout::YesButton);
    check("No", layout::NoButton);
    check("Saveg", layout::SaveButton);
    check("Ext", layout::ExitButton);
    check("Mute", layout::MuteButton);
    check("Nex", layout::NextTuneButton);
    check("QXlogo", layout::HelpBanner);
    check("PagerEdit", layout::Pager);
    auto* banner = Find<QPushButton>(main, "QXlogo");
    QCOMPARE(banner->iconSize(), (QSizeF(layout::HelpBanner.width, layout::HelpBanner.height) * fit.scale).toSize());
    auto* yes = Find<QPushButton>(main, "Yes");
    QVERIFY(yes->font().pixelSize() > main.font().pixelSize());
    // The longest question still fits the scaled pager.
    auto* pager = Find<QLineEdit>(main, "PagerEdit");
    for (const QString& text : PagerTexts()) {
      QVERIFY2(pager->fontMetrics().horizontalAdvance(text) <= PagerRoom(*pager), qPrintable(text));
    }

    // The panel takes the band right of the board, or its own window when there is none.
    auto* panel = Find<ExchangePanel>(main, "Panel");
    QVERIFY(panel != nullptr);
    const bool band = window.width() - layout::PlayWidth >= layout::PanelBand;
    QCOMPARE(panel->Docked(), band);
    if (band) QCOMPARE(panel->geometry(), QRect(fit.Right(), 0, window.width() - fit.Right(), window.height()));
    Shot(&main, QStringLiteral("board-%1x%2").arg(window.width()).arg(window.height()));
    checked = true;
  });
  ClickNamed(main, "All");
  QVERIFY(checked);
}

void BoardScaleTest::KeysArePressedWhereTheyAreDrawn() {
  Workdir work;
  Recorder boxes;
  TMain main(Tunes(), nullptr, &boxes);
  StartGame(main);
  if (QTest::currentTestFailed()) return;
  bool checked = false;
  AtTheFirstQuestion(main, [&] {
    // A scale of 1.5, where a key's edges fall between the board's pixels.
    Resize(main, QSize(1218 + layout::PanelBand, 908));
    QVERIFY(main.Play() != nullptr);
    const layout::BoardFit fit = layout::FitBoard(main.width(), main.height());
    QVERIFY(std::abs(fit.scale - 1.5) < 0.01);
    const auto press = [&](const layout::Rect& board) {
      // The mouse on the window, at the middle of the key as drawn: Qt finds the control there.
      QTest::mouseClick(main.windowHandle(), Qt::LeftButton, Qt::NoModifier, Scaled(fit, layout::ToQRect(board)).center());
      QCoreApplication::processEvents();
    };
    QCOMPARE(Pager(main), QStringLiteral("Продаёшь?"));
    press(layout::YesButton);
    QCOMPARE(Pager(main), QStringLiteral("Какой фирмы?"));
    press(layout::Keys[3]);
    QCOMPARE(Pager(main), QStringLiteral("3"));
    press(layout::YesButton);
    QCOMPARE(Pager(main), QStringLiteral("Сколько акций?"));
    press(layout::Keys[1]);
    QCOMPARE(Pager(main), QStringLiteral("1"));
    // Near its corner, where it meets key 5, key 6 is still key 6.
    const QRect six = Scaled(fit, layout::ToQRect(layout::Keys[6]));
    QTest::mouseClick(main.windowHandle(), Qt::LeftButton, Qt::NoModifier, six.topLeft() + QPoint(2, 2));
    QCOMPARE(Pager(main), QStringLiteral("16"));
    press(layout::ResetKey);
    QCOMPARE(Pager(main), QString());
    checked = true;
  });
  ClickNamed(main, "All");
  QVERIFY(checked);
}

void BoardScaleTest::OwnWindowLooksAsBefore() {
  Workdir work;
  Recorder boxes;
  TMain main(Tunes(), nullptr, &boxes);
  StartGame(main);
  if (QTest::currentTestFailed()) return;
  const double screen = main.devicePixelRatioF();
  bool checked = false;
  AtTheFirstQuestion(main, [&] {
    // The game's own window: 605 high and wider than the play area.
    Resize(main, QSize(1280, layout::PlayHeight));
    PlayScreen* play = main.Play();
    QVERIFY(play != nullptr);
    QCOMPARE(play->Fit(), layout::BoardFit{});
    QCOMPARE(play->Canvas().devicePixelRatio(), screen);
    QCOMPARE(play->TabloBitmap.devicePixelRatio(), layout::PictureRatioFor(screen));
    for (int k = 1; k <= 10; ++k) {
      QCOMPARE(Button(main, ("b" + std::to_string(k)).c_str())->geometry(),
               layout::ToQRect(layout::Keys[static_cast<std::size_t>(k)]));
    }
    QCOMPARE(Button(main, "QXlogo")->iconSize(), QSize(layout::HelpBanner.width, layout::HelpBanner.height));
    const QRect area(0, 0, layout::PlayWidth, layout::PlayHeight);
    const QImage canvas = play->Canvas().copy();
    const QImage before = Shown(main, area);
    const QFont keyFont = Button(main, "b1")->font();
    const QFont yesFont = Button(main, "Yes")->font();
    const QFont pagerFont = Find<QLineEdit>(main, "PagerEdit")->font();

    // Full screen and back: the same pixels, controls and fonts as before.
    Resize(main, QSize(1920, 1080));
    QVERIFY(play->Fit().scale > 1);
    Resize(main, QSize(1280, layout::PlayHeight));
    QCOMPARE(play->Fit(), layout::BoardFit{});
    QCOMPARE(play->Canvas().devicePixelRatio(), screen);
    QCOMPARE(play->TabloBitmap.devicePixelRatio(), layout::PictureRatioFor(screen));
    QVERIFY(play->Canvas() == canvas);
    QCOMPARE(Button(main, "b1")->font(), keyFont);
    QCOMPARE(Button(main, "Yes")->font(), yesFont);
    QCOMPARE(Find<QLineEdit>(main, "PagerEdit")->font(), pagerFont);
    QCOMPARE(Button(main, "Yes")->geometry(), layout::ToQRect(layout::YesButton));
    QCOMPARE(Button(main, "QXlogo")->iconSize(), QSize(layout::HelpBanner.width, layout::HelpBanner.height));
    QVERIFY(Shown(main, area) == before);
    checked = true;
  });
  ClickNamed(main, "All");
  QVERIFY(checked);
}


void BoardScaleTest::EndScreenScalesWithTheBoard() {
  Workdir work;
  Recorder boxes;
  FixedClock clock(50'000'000);
  TMain main(Tunes(), &clock, &boxes);
  SetUpGame(main, {Computer(), Computer()});
  if (QTest::currentTestFailed()) return;
  ClickNamed(main, "All");
  QCOMPARE(boxes.Count(TurnChangeText), 50);
  PlayScreen* play = main.Play();
  QVERIFY(play != nullptr);
  QVERIFY(!play->RecordsBitmap.isNull());

  // The records sheet and the winner's name, drawn once at the end, are drawn again on the
  // canvas made for a new scale. (The play screen alone is resized here: the window's resize
  // also uncovers it, and an uncovered play screen shows its layers without them, as always.)
  // What the window had still to do after the game (its exposes among it) is done first.
  QCoreApplication::processEvents();
  const QSize window(1920, 1080);
  play->resize(window);
  const double screen = main.devicePixelRatioF();
  const layout::BoardFit fit = layout::FitBoard(window.width(), window.height());
  QCOMPARE(play->Fit(), fit);
  QCOMPARE(play->RecordsBitmap.devicePixelRatio(), layout::PictureRatioFor(screen * fit.scale));
  QVERIFY(RedPixels(Shown(*play, Scaled(fit, QRect(layout::WinnerAt.x, layout::WinnerAt.y, 40, 16)))) > 20);
  // The sheet's lower right corner, where no line of the table is written.
  const QSize sheet = play->RecordsBitmap.deviceIndependentSize().toSize();
  const QRect corner(layout::RecordsAt.x + sheet.width() - 14, layout::RecordsAt.y + sheet.height() - 14, 12, 12);
  const QImage shown = Shown(*play, Scaled(fit, corner));
  const double r = play->RecordsBitmap.devicePixelRatio();
  const QImage picture = play->RecordsBitmap.convertToFormat(QImage::Format_RGB32)
                             .copy(QRectF((sheet.width() - 14) * r, (sheet.height() - 14) * r, 12 * r, 12 * r).toAlignedRect())
                             .scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  // (Its gilt edge is in the corner: resampled, its sharp lines move by a fraction of a pixel.)
  const double difference = MeanDifference(shown, picture);
  QVERIFY2(difference < 12, qPrintable(QString::number(difference)));
  // "Новая игра" beside "Выход", scaled with it.
  QAbstractButton* again = Button(main, "Again");
  QVERIFY(again != nullptr);
  QCOMPARE(again->geometry(), Scaled(fit, QRect(layout::ExitButton.x + layout::ExitButton.width + 4,
                                                 layout::ExitButton.y, 66, layout::ExitButton.height)));
  QCOMPARE(play->childAt(again->geometry().center()), again);
}

}  // namespace torvik::guitest

int main(int argc, char* argv[]) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  const QTemporaryDir config;
  if (!config.isValid()) return 1;
  qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Торвик"));
  torvik::guitest::BoardScaleTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "board_scale_test.moc"
