// The files the build writes beside the program: the pictures must be BMP files of the sizes
// the play screen's layout assumes, the board's level marks must lie exactly under the
// markers the game draws, and the help must open at its first context.
#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QSet>
#include <QTextBlock>
#include <QTextDocument>
#include <QXmlStreamReader>

#include <array>
#include <cmath>
#include <memory>

#include "artwork.h"
#include "layout/layout_qt.h"
#include "model/game_state.h"
#include "look/stored_pictures.h"

namespace {

// Fonts and text layout need an application object.
class AppEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    app_ = std::make_unique<QGuiApplication>(argc_, argv_);
  }
  void TearDown() override { app_.reset(); }

 private:
  int argc_ = 1;
  char name_[12] = "assets_test";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QGuiApplication> app_;
};

[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new AppEnvironment);

QString BuildFile(const QString& relative) { return QStringLiteral(TORVIK_BUILD_DIR "/") + relative; }

uint32_t LittleEndian(const QByteArray& bytes, int offset, int size) {
  uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[offset + i]);
  return value;
}

struct PictureCase {
  const char* file;
  int width;
  int height;
};

// The sizes the window's layout is built around.
const PictureCase kPictures[] = {
    {"Play.tvk", 812, 605},     {"QXlog.tvk", 297, 81}, {"Copybook.tvk", 140, 132}, {"Notes.tvk", 185, 120},
    {"Tablo.tvk", 470, 180},    {"TOfRec.tvk", 300, 215}, {"Note.tvk", 16, 16},      {"Next.tvk", 16, 16},
};

TEST(Pictures, GeneratorMakesExactlyTheGamesFiles) {
  QStringList expected;
  for (const PictureCase& c : kPictures) expected << QString::fromLatin1(c.file);
  QStringList made = torvik::art::PictureFiles();
  expected.sort();
  made.sort();
  EXPECT_EQ(made, expected);
  EXPECT_TRUE(torvik::art::Picture(QStringLiteral("Missing.tvk")).isNull());
}

TEST(Pictures, EveryFileIsA24BitBmpOfItsSize) {
  for (const PictureCase& c : kPictures) {
    SCOPED_TRACE(c.file);
    QFile file(BuildFile(QStringLiteral("Images/") + QString::fromLatin1(c.file)));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_GE(bytes.size(), 54);
    EXPECT_EQ(bytes.left(2), QByteArray("BM"));
    EXPECT_EQ(LittleEndian(bytes, 2, 4), static_cast<uint32_t>(bytes.size()));
    EXPECT_EQ(LittleEndian(bytes, 18, 4), static_cast<uint32_t>(c.width));
    EXPECT_EQ(LittleEndian(bytes, 22, 4), static_cast<uint32_t>(c.height));  // positive: stored bottom-up
    EXPECT_EQ(LittleEndian(bytes, 28, 2), 24u);
    EXPECT_EQ(LittleEndian(bytes, 30, 4), 0u);  // uncompressed

    QImage image;
    ASSERT_TRUE(image.load(file.fileName(), "BMP"));
    EXPECT_EQ(image.size(), QSize(c.width, c.height));
  }
}

// The same picture drawn for a finer screen: the file the build wrote is, pixel for pixel, what
// drawing it again gives (so the build is repeatable), it has ratio-times the pixels, and it is
// the same design drawn finely rather than the 1x picture blown up: averaged back down it is
// close to the 1x picture, yet much of it differs within each ratio-sized block.
TEST(Pictures, FinePicturesAreDrawnAgainForEachRatio) {
  for (const PictureCase& c : kPictures) {
    const QString file = QString::fromLatin1(c.file);
    const QImage plain = torvik::art::Picture(file).convertToFormat(QImage::Format_RGB32);
    for (const double ratio : torvik::layout::PictureRatios) {
      const QString name = QString::fromStdString(torvik::layout::RatioFileName(c.file, ratio));
      SCOPED_TRACE(name.toStdString());
      const QImage drawn = torvik::art::Picture(file, ratio);
      EXPECT_EQ(drawn.devicePixelRatio(), ratio);
      const QSize pixels(static_cast<int>(std::ceil(c.width * ratio)), static_cast<int>(std::ceil(c.height * ratio)));
      ASSERT_EQ(drawn.size(), pixels);
      EXPECT_EQ(drawn, torvik::art::Picture(file, ratio)) << "drawing twice gives other pixels";

      QImage stored;
      ASSERT_TRUE(stored.load(BuildFile(QStringLiteral("Images/") + name), "BMP"));
      ASSERT_EQ(stored.size(), pixels);
      EXPECT_EQ(stored.convertToFormat(QImage::Format_RGB32), drawn.convertToFormat(QImage::Format_RGB32));

      if (ratio != 2) continue;
      // Each 2x2 block against the 1x pixel it stands for; where the 1x picture has an edge (a
      // pixel unlike the one right of it or below it), a fine drawing has blocks of more than one
      // colour (from a twentieth of them, on the ruled copybook whose lines fall on whole pixels,
      // to most, on the desk), and a blown-up one none.
      double difference = 0;
      int edges = 0, detailed = 0;
      for (int y = 0; y + 1 < c.height; ++y) {
        for (int x = 0; x + 1 < c.width; ++x) {
          const std::array<QRgb, 4> block{drawn.pixel(2 * x, 2 * y), drawn.pixel(2 * x + 1, 2 * y),
                                          drawn.pixel(2 * x, 2 * y + 1), drawn.pixel(2 * x + 1, 2 * y + 1)};
          int sum = 0;
          for (const QRgb p : block) sum += qGray(p);
          difference += std::abs(sum / 4.0 - qGray(plain.pixel(x, y)));
          if (plain.pixel(x, y) == plain.pixel(x + 1, y) && plain.pixel(x, y) == plain.pixel(x, y + 1)) continue;
          ++edges;
          if (block[0] != block[1] || block[0] != block[2] || block[0] != block[3]) ++detailed;
        }
      }
      const double pixelsAt1 = double(c.width) * c.height;
      EXPECT_LT(difference / pixelsAt1, 12.0) << "not the same design";
      ASSERT_GT(edges, 0);
      EXPECT_GT(double(detailed) / edges, 0.05) << "looks like the 1x picture scaled up";
    }
  }
}

TEST(Pictures, RatioFileNamesAndChoice) {
  EXPECT_EQ(torvik::layout::RatioFileName("Play.tvk", 1), "Play.tvk");
  EXPECT_EQ(torvik::layout::RatioFileName("Images/Play.tvk", 2), "Images/Play@2x.tvk");
  EXPECT_EQ(torvik::layout::RatioFileName("QXlog.tvk", 1.5), "QXlog@1.5x.tvk");
  struct Choice {
    double screen, picture;
  };
  for (const Choice c : {Choice{0.5, 1}, Choice{1, 1}, Choice{1.25, 1.5}, Choice{1.5, 1.5}, Choice{1.75, 2},
                         Choice{2, 2}, Choice{3, 2}}) {
    EXPECT_EQ(torvik::layout::PictureRatioFor(c.screen), c.picture) << c.screen;
  }
}

TEST(Pictures, IntroPicturesHaveTheirSizes) {
  EXPECT_EQ(torvik::art::Logo().size(), QSize(329, 33));
  EXPECT_EQ(torvik::art::Icon().size(), QSize(32, 32));
}

// The program shows the logo the build drew into it: pixel for pixel the picture drawn now, at
// every ratio it is stored for.
TEST(Pictures, StoredLogoIsTheDrawnLogo) {
  for (const double ratio : {1.0, 1.5, 2.0}) {
    SCOPED_TRACE(ratio);
    const QImage stored = torvik::IntroLogo(ratio);
    const QImage drawn = torvik::art::Logo(ratio).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(stored.devicePixelRatio(), ratio);
    EXPECT_EQ(stored.deviceIndependentSize().toSize(), QSize(329, 33));
    EXPECT_EQ(stored, drawn);
  }
  const QImage stored = torvik::IntroLogo();
  const QImage drawn = torvik::art::Logo().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(stored.format(), QImage::Format_RGB32);
  ASSERT_EQ(stored.size(), drawn.size());
  int differing = 0;
  QSet<QRgb> colours;
  for (int y = 0; y < drawn.height(); ++y) {
    for (int x = 0; x < drawn.width(); ++x) {
      if (stored.pixel(x, y) != drawn.pixel(x, y)) ++differing;
      colours.insert(stored.pixel(x, y));
    }
  }
  EXPECT_EQ(differing, 0);
  // Not a plain fill: the gradient, the gold title and the hint's smoothed letters are there.
  EXPECT_GT(colours.size(), 100);
}

// The window icon stored with the program is, at each of the window's sizes, what its PNG file
// beside the program gives once Qt holds it as a pixmap (premultiplied) and hands it to the X11
// window's icon property (not premultiplied).
TEST(Pictures, StoredWindowIconIsTheIconFiles) {
  const QList<QImage> stored = torvik::WindowIconImages();
  const QList<int> sizes = torvik::art::WindowIconSizes();
  ASSERT_EQ(stored.size(), sizes.size());
  for (qsizetype k = 0; k < sizes.size(); ++k) {
    const int size = sizes[k];
    QImage file;
    ASSERT_TRUE(file.load(QStringLiteral(TORVIK_BUILD_DIR "/icons/hicolor/%1x%1/apps/" TORVIK_APP_ID ".png").arg(size)));
    const QImage held =
        file.convertToFormat(QImage::Format_ARGB32_Premultiplied).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(stored[k].format(), QImage::Format_ARGB32) << size;
    ASSERT_EQ(stored[k].size(), QSize(size, size));
    EXPECT_TRUE(stored[k] == held) << "icon " << size << " differs from its file";
  }
}

int Luminance(QRgb c) { return (299 * qRed(c) + 587 * qGreen(c) + 114 * qBlue(c)) / 1000; }

int Distance(QRgb a, QRgb b) {
  return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

QRgb MostCommonColour(const QImage& image) {
  QHash<QRgb, int> counts;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y) | 0xff000000u];
  QRgb best = 0;
  int most = 0;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it)
    if (it.value() > most) {
      most = it.value();
      best = it.key();
    }
  return best;
}

TEST(Board, GeneratorUsesTheGamesMarkerPositions) {
  torvik::TBoard board;
  torvik::ComputeBoard(board);
  for (int f = 1; f <= torvik::FirmCount; ++f)
    for (int l = 1; l <= torvik::MaxLevel; ++l) {
      const auto fi = static_cast<size_t>(f), li = static_cast<size_t>(l);
      EXPECT_EQ(torvik::layout::ToQPoint(torvik::layout::MarkerAt(f, l)), QPoint(board.TrackX[fi][li], board.TrackY[fi][li])) << f << "/" << l;
    }
}

// For every firm and level, the pixel under the marker's centre is a dark dot that stands out
// from the board, from the red marker, from the board just above the marker, and from the
// track line halfway to the next level.
TEST(Board, LevelMarksLieUnderEveryMarker) {
  QImage tablo;
  ASSERT_TRUE(tablo.load(BuildFile(QStringLiteral("Images/Tablo.tvk")), "BMP"));
  ASSERT_EQ(tablo.size(), QSize(470, 180));
  const QRgb background = MostCommonColour(tablo);
  const QRgb red = qRgb(255, 0, 0);
  EXPECT_GT(Luminance(background), 180) << "markers are red and marks dark: the board must be light";

  torvik::TBoard board;
  torvik::ComputeBoard(board);
  const QPoint origin = torvik::layout::ToQPoint(torvik::layout::TabloAt);
  for (int f = 1; f <= torvik::FirmCount; ++f)
    for (int l = 1; l <= torvik::MaxLevel; ++l) {
      SCOPED_TRACE(testing::Message() << "firm " << f << ", level " << l);
      const auto fi = static_cast<size_t>(f), li = static_cast<size_t>(l);
      // The marker fills (X, Y)-(X+5, Y+10); its centre pixels are (X+2, Y+4) and (X+2, Y+5).
      const QPoint marker = QPoint(board.TrackX[fi][li], board.TrackY[fi][li]) - origin;
      ASSERT_TRUE(tablo.rect().contains(marker) && tablo.rect().contains(marker + QPoint(5, 10)));
      for (const QPoint centre : {marker + QPoint(2, 4), marker + QPoint(2, 5)}) {
        const QRgb mark = tablo.pixel(centre);
        EXPECT_GT(Distance(mark, background), 300);
        EXPECT_GT(Distance(mark, red), 300);
        EXPECT_GT(Luminance(tablo.pixel(marker + QPoint(2, -1))) - Luminance(mark), 100);
        EXPECT_GT(Luminance(tablo.pixel(centre + QPoint(6, 0))) - Luminance(mark), 40);
      }
    }
}

TEST(Help, OpensAtContextOne) {
  QFile file(BuildFile(QStringLiteral("Thelp.hlp")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString html = QString::fromUtf8(file.readAll());
  EXPECT_TRUE(html.contains(QStringLiteral("Торвик")));
  QTextDocument document;
  document.setHtml(html);
  QStringList anchors;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
    for (auto it = block.begin(); !it.atEnd(); ++it) anchors << it.fragment().charFormat().anchorNames();
  ASSERT_FALSE(anchors.isEmpty());
  EXPECT_EQ(anchors.front(), QStringLiteral("context1"));
}

// The icon theme's files: every size of its size with a transparent margin at the corners, and
// the small ones drawn on their own pixels (whole pixels of the bars' green), not scaled down.
TEST(Icon, EverySizeIsWrittenAndDrawnForItsGrid) {
  const QList<int> sizes = torvik::art::IconSizes();
  EXPECT_EQ(sizes, QList<int>({16, 24, 32, 48, 64, 128, 256}));
  const QImage large = torvik::art::Icon(256);
  for (const int size : sizes) {
    SCOPED_TRACE(size);
    QImage icon;
    ASSERT_TRUE(icon.load(BuildFile(QStringLiteral("icons/hicolor/%1x%1/apps/" TORVIK_APP_ID ".png").arg(size)), "PNG"));
    EXPECT_EQ(icon.size(), QSize(size, size));
    icon = icon.convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(icon.pixel(size - 1, size - 1)), 0);
    EXPECT_EQ(qAlpha(icon.pixel(size / 2, size / 2)), 255);
    if (size > 32) continue;
    const auto pureGreen = [](const QImage& image) {
      int count = 0;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) count += image.pixel(x, y) == qRgb(90, 210, 140);
      return count;
    };
    EXPECT_GE(pureGreen(icon), size);
    EXPECT_LT(pureGreen(large.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                            .convertToFormat(QImage::Format_ARGB32)),
              size / 2);
  }
}

TEST(Icon, ScalableIconIsWellFormedSvgAndWrittenAsDrawn) {
  const QByteArray svg = torvik::art::IconSvg();
  QXmlStreamReader reader(svg);
  ASSERT_TRUE(reader.readNextStartElement());
  EXPECT_EQ(reader.name(), QStringLiteral("svg"));
  EXPECT_EQ(reader.attributes().value(QStringLiteral("viewBox")), QStringLiteral("0 0 256 256"));
  int shapes = 0;
  while (!reader.atEnd()) shapes += reader.readNext() == QXmlStreamReader::StartElement;
  EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
  EXPECT_GT(shapes, 20);
  QFile file(BuildFile(QStringLiteral("icons/hicolor/scalable/apps/" TORVIK_APP_ID ".svg")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), svg);
}

}  // namespace
