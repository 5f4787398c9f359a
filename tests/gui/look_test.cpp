// The play screen's look: the canvas and the pictures at the screen's device pixel ratio (the
// suite runs once as it is and once under QT_SCALE_FACTOR=2 and 1.5), the contrast look of the
// painted texts, and the texts kept as pixels giving exactly the pixels drawing them gives.
#include <QApplication>
#include <QPainter>
#include <QPushButton>
#include <QStaticText>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cmath>

#include "gui_support.h"
#include "layout/layout_qt.h"
#include "look/painting.h"
#include "look/pictures.h"
#include "look/text_stamps.h"
#include "dialogs/settings.h"

namespace torvik::guitest {

class LookTest : public QObject {
  Q_OBJECT
 private slots:
  void PlayCanvasIsDrawnAtTheScreensRatio();
  void ContrastLookDrawsTheMoverReadably_data();
  void ContrastLookDrawsTheMoverReadably();
  void KeptTextsAreTheDrawnPixels_data();
  void KeptTextsAreTheDrawnPixels();
  void TextOutCopiesAreTheDrawnPixels();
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

void LookTest::KeptTextsAreTheDrawnPixels_data() {
  QTest::addColumn<QRectF>("box");
  QTest::addColumn<int>("flags");
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("bold");
  QTest::addColumn<int>("elide");
  QTest::addColumn<QPoint>("shift");
  QTest::addColumn<int>("format");
  const int right = Qt::AlignRight | Qt::AlignVCenter, left = Qt::AlignLeft | Qt::AlignVCenter;
  const auto rgb = static_cast<int>(QImage::Format_RGB32), argb = static_cast<int>(QImage::Format_ARGB32_Premultiplied);
  QTest::newRow("money, right") << QRectF(40, 20, 84, 15) << right << QStringLiteral("12 345 678") << false << 0 << QPoint() << rgb;
  QTest::newRow("bold, half pixels") << QRectF(40.5, 20.5, 84, 15) << right << QStringLiteral("−2 520") << true << 0 << QPoint() << rgb;
  QTest::newRow("a badge, centred") << QRectF(10, 10, 16, 14) << int(Qt::AlignCenter) << QStringLiteral("8") << true << 0 << QPoint() << rgb;
  QTest::newRow("elided name") << QRectF(30, 40, 90, 15) << left << QStringLiteral("▶ Компьютер с очень длинным именем") << false << 86
                               << QPoint() << rgb;
  QTest::newRow("wider than its box") << QRectF(60, 40, 12, 15) << left << QStringLiteral("Не помещается в клетку") << false << 0
                                      << QPoint() << rgb;
  QTest::newRow("moved painter") << QRectF(20, 30, 84, 15) << right << QStringLiteral("7 400") << false << 0 << QPoint(37, 11) << rgb;
  QTest::newRow("premultiplied device") << QRectF(20.25, 30.75, 84, 15) << left << QStringLiteral("шанс 35%") << true << 0 << QPoint()
                                        << argb;
  QTest::newRow("empty") << QRectF(20, 30, 84, 15) << left << QString() << false << 0 << QPoint() << rgb;
}

void LookTest::KeptTextsAreTheDrawnPixels() {
  QFETCH(QRectF, box);
  QFETCH(int, flags);
  QFETCH(QString, text);
  QFETCH(bool, bold);
  QFETCH(int, elide);
  QFETCH(QPoint, shift);
  QFETCH(int, format);
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(11);
  font.setBold(bold);
  const QColor paper(248, 244, 232), ink(40, 34, 28);
  // A stripe of another colour beside the box: the copy must leave what is not the text alone.
  const auto sheet = [&] {
    QImage image(220, 90, static_cast<QImage::Format>(format));
    image.fill(paper);
    QPainter p(&image);
    p.fillRect(QRect(0, 0, 8, 90), QColor(30, 80, 200));
    return image;
  };
  QImage drawn = sheet();
  {
    QPainter p(&drawn);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.translate(shift);
    p.setFont(font);
    p.setPen(ink);
    p.drawText(box, flags, elide > 0 ? QFontMetrics(font).elidedText(text, Qt::ElideRight, elide) : text);
  }
  TextStamps stamps;
  // The first paint keeps the text, the second and third copy it; the kept one outlives a paint.
  for (int paint = 0; paint < 3; ++paint) {
    QImage copied = sheet();
    {
      QPainter p(&copied);
      p.setRenderHint(QPainter::TextAntialiasing);
      p.translate(shift);
      stamps.Draw(p, box, flags, text, font, 22, ink, paper, elide);
    }
    stamps.EndPaint();
    QCOMPARE(copied, drawn);
  }
}

void LookTest::TextOutCopiesAreTheDrawnPixels() {
  // On a picture that is not one colour: the fill under the text and the glyphs are copied, and
  // a text whose glyphs reach out of the fill (italic) is drawn each time.
  const auto picture = [] {
    QImage image(260, 60, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x % 256, (x * y) % 256, (3 * y) % 256));
    return image;
  };
  struct Case {
    const char* face;
    bool italic;
    QString text;
  };
  for (const Case& c : {Case{"Liberation Sans", false, QStringLiteral("100-250")},
                        Case{"Liberation Serif", true, QStringLiteral("Компьютер 1")}}) {
    QFont font(QString::fromLatin1(c.face));
    font.setPixelSize(17);
    font.setBold(true);
    font.setItalic(c.italic);
    QImage drawn = picture();
    {
      QPainter p(&drawn);
      p.setFont(font);
      const QFontMetrics metrics = p.fontMetrics();
      p.fillRect(QRect(30, 20, metrics.horizontalAdvance(c.text), metrics.height()), White);
      p.setPen(Red);
      QStaticText laid(c.text);
      laid.setTextFormat(Qt::PlainText);
      laid.prepare(QTransform(), p.font());
      p.drawStaticText(30, 20, laid);
    }
    for (int time = 0; time < 2; ++time) {
      QImage written = picture();
      {
        QPainter p(&written);
        TextOut(p, 30, 20, c.text, font, Red, White);
      }
      QVERIFY2(written == drawn, c.face);
    }
  }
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
