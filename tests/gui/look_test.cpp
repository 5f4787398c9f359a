// The play screen's look: the canvas and the pictures at the screen's device pixel ratio (the
// suite runs once as it is and once under QT_SCALE_FACTOR=2 and 1.5), and the contrast look of
// the painted texts.
#include <QApplication>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cmath>

#include "gui_support.h"
#include "layout/layout_qt.h"
#include "look/pictures.h"
#include "dialogs/settings.h"

namespace torvik::guitest {

class LookTest : public QObject {
  Q_OBJECT
 private slots:
  void PlayCanvasIsDrawnAtTheScreensRatio();
  void ContrastLookDrawsTheMoverReadably_data();
  void ContrastLookDrawsTheMoverReadably();
};

namespace {

// Runs `script` once the game waits for the first person, the window as wide as the play area
// (the test's screen may be smaller), then leaves the game.
void AtTheFirstQuestion(TMain& main, const std::function<void()>& script) {
  QTimer::singleShot(0, &main, [&main, script] {
    const auto leave = qScopeGuard([&main] {
      if (main.isVisible() && Button(main, "Ext") != nullptr) Button(main, "Ext")->click();
    });
    main.setGeometry(0, 0, layout::PlayWidth, layout::PlayHeight);
    QCoreApplication::processEvents();
    script();
  });
}

// The canvas's pixels over a rectangle of window pixels.
QImage CanvasPart(const QImage& canvas, const QRect& window) {
  const double r = canvas.devicePixelRatio();
  return canvas.copy(QRectF(window.x() * r, window.y() * r, window.width() * r, window.height() * r).toAlignedRect());
}

// Pixels that differ between two pictures of one size, leaving out those where the game draws
// its red markers.
int Differing(const QImage& a, const QImage& b) {
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      if (a.pixel(x, y) != b.pixel(x, y) && !IsRed(a.pixel(x, y))) ++n;
    }
  return n;
}

// Of the places along the rows where the colour changes, the share at odd columns. A picture
// blown up from half its pixels changes colour only at even columns.
double OddEdges(const QImage& image) {
  int odd = 0, all = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 1; x < image.width(); ++x) {
      if (image.pixel(x, y) == image.pixel(x - 1, y)) continue;
      ++all;
      odd += x % 2;
    }
  return all == 0 ? 0 : double(odd) / all;
}

}  // namespace

void LookTest::PlayCanvasIsDrawnAtTheScreensRatio() {
  Workdir work;
  Recorder boxes;
  TMain main(Tunes(), nullptr, &boxes);
  SetUpGame(main, {Person(QStringLiteral("Аня")), Person(QStringLiteral("Борис"))});
  if (QTest::currentTestFailed()) return;
  const double screen = main.devicePixelRatioF();
  const double ratio = layout::PictureRatioFor(screen);
  bool checked = false;
  AtTheFirstQuestion(main, [&] {
    PlayScreen* play = main.Play();
    QVERIFY(play != nullptr);
    QCOMPARE(play->Ratio(), screen);
    const QImage& canvas = play->Canvas();
    QCOMPARE(canvas.devicePixelRatio(), screen);
    const QSize windowPixels = canvas.deviceIndependentSize().toSize();
    QCOMPARE(windowPixels, main.size().boundedTo(QSize(layout::PlayWidth, layout::PlayHeight)));
    if (screen == 1) {
      // At 1 the canvas is the window's own pixels, as it always was.
      QCOMPARE(canvas.size(), windowPixels);
      QCOMPARE(canvas.format(), QImage::Format_RGB32);
    } else {
      QCOMPARE(canvas.size(), (QSizeF(windowPixels) * screen).toSize());
    }

    // The board on the canvas is the board's picture for this ratio, pixel for pixel (but for
    // the markers): drawn for the screen, not the 1x picture blown up. (At 1.5 the board's
    // corner falls inside a screen pixel.)
    QCOMPARE(play->TabloBitmap.devicePixelRatio(), ratio);
    const QImage board = LoadPicture(QStringLiteral("Images/Tablo.tvk"), screen);
    QCOMPARE(board.size(), QSize(std::ceil(470 * ratio), std::ceil(180 * ratio)));
    if (screen == 2) {
      const QImage onCanvas = CanvasPart(canvas, QRect(layout::ToQPoint(layout::TabloAt), QSize(470, 180)));
      QCOMPARE(onCanvas.size(), board.size());
      QCOMPARE(Differing(onCanvas.convertToFormat(QImage::Format_RGB32), board.convertToFormat(QImage::Format_RGB32)), 0);
    }

    // The mover's name is set at the screen's resolution: at 2 its letters' edges fall on odd
    // columns as often as on even ones.
    const QImage name = CanvasPart(canvas, QRect(layout::ToQPoint(layout::MoverNameAt), QSize(60, 20)));
    int red = 0;
    for (int y = 0; y < name.height(); ++y)
      for (int x = 0; x < name.width(); ++x) red += IsRed(name.pixel(x, y)) ? 1 : 0;
    QVERIFY2(red > 20, "the mover's name is drawn");
    if (screen == 2) QVERIFY2(OddEdges(name) > 0.3, qPrintable(QString::number(OddEdges(name))));

    // The picture buttons show their pictures in the same window pixels, finely where the
    // screen is fine.
    auto* banner = Find<QPushButton>(main, "QXlogo");
    QVERIFY(banner != nullptr);
    QCOMPARE(banner->iconSize(), QSize(layout::HelpBanner.width, layout::HelpBanner.height));
    const QPixmap shown = banner->icon().pixmap(banner->iconSize(), screen);
    QCOMPARE(shown.size(), (QSizeF(banner->iconSize()) * screen).toSize());
    checked = true;
  });
  ClickNamed(main, "All");
  QVERIFY(checked);
}

void LookTest::ContrastLookDrawsTheMoverReadably_data() {
  QTest::addColumn<bool>("contrast");
  QTest::newRow("classic") << false;
  QTest::newRow("contrast") << true;
}

void LookTest::ContrastLookDrawsTheMoverReadably() {
  QFETCH(bool, contrast);
  Settings settings;
  settings.contrast = contrast;
  SaveSettings(settings);
  const auto restore = qScopeGuard([] { SaveSettings(Settings{}); });
  Workdir work;
  Recorder boxes;
  TMain main(Tunes(), nullptr, &boxes);
  SetUpGame(main, {Person(QStringLiteral("Аня")), Person(QStringLiteral("Борис"))});
  if (QTest::currentTestFailed()) return;
  bool checked = false;
  AtTheFirstQuestion(main, [&] {
    QVERIFY(main.Play() != nullptr);
    const QImage cell = CanvasPart(main.Canvas(), QRect(layout::ToQPoint(layout::MoverNameAt), QSize(60, 20)));
    int red = 0, white = 0, teal = 0;
    for (int y = 0; y < cell.height(); ++y)
      for (int x = 0; x < cell.width(); ++x) {
        const QColor c = cell.pixelColor(x, y);
        red += c == layout::ToQColor(layout::Red) ? 1 : 0;
        white += c == Qt::white ? 1 : 0;
        teal += c == layout::ToQColor(layout::Teal) ? 1 : 0;
      }
    // The teal band stays either way; the letters are the classic red or, in contrast, white.
    QVERIFY(teal > 100);
    if (contrast) {
      QCOMPARE(red, 0);
      QVERIFY(white > 20);
    } else {
      QVERIFY(red > 20);
      QCOMPARE(white, 0);
    }
    // Every firm's marker is red; in contrast it is ringed in black within its own box.
    const GameState& game = main.Session().Game;
    for (int f = 1; f <= FirmCount; ++f) {
      const int level = game.Board.RateLevel[f];
      const QImage marker = CanvasPart(main.Canvas(), QRect(game.Board.TrackX[f][level], game.Board.TrackY[f][level],
                                                            layout::MarkerWidth, layout::MarkerHeight));
      int markerRed = 0, black = 0;
      for (int y = 0; y < marker.height(); ++y)
        for (int x = 0; x < marker.width(); ++x) {
          markerRed += IsRed(marker.pixel(x, y)) ? 1 : 0;
          black += marker.pixelColor(x, y) == Qt::black ? 1 : 0;
        }
      QVERIFY2(markerRed > 0, qPrintable(QStringLiteral("firm %1").arg(f)));
      QCOMPARE(black > 0, contrast);
    }
    checked = true;
  });
  ClickNamed(main, "All");
  QVERIFY(checked);
}

}  // namespace torvik::guitest

int main(int argc, char* argv[]) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  const QTemporaryDir config;
  if (!config.isValid()) return 1;
  qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Торвик"));
  torvik::guitest::LookTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "look_test.moc"
