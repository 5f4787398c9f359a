// Writes the game's pictures as 24-bit BMP files: make_assets <outdir> fills <outdir>/Images,
// and the icon at every size into <outdir>/icons/hicolor, laid out as the icon theme installs it.
// make_assets --preview <folder> [sans family] instead renders the screens as a player sees
// them (controls, texts and markers where the game puts them) into play.png, end.png and
// menu.png, to look at the pictures in place.
// make_assets --stored <file.cpp> [<english.qm>] writes the intro's logo (in Russian, and in
// English from the catalogue) and the window icon as C++ source, the pixels the program shows
// without drawing or decoding them before its first window shows.
// make_assets --language <english.qm> <outdir> draws the pictures with the catalogue's words into
// <outdir>/Images/en, which the window reads when it speaks English.
// Every picture and the Russian logo are also drawn for the device pixel ratios of
// layout::PictureRatios.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QTranslator>

#include <cstdio>

#include "artwork.h"
#include "layout/layout_qt.h"

namespace {

using torvik::art::Picture;
namespace layout = torvik::layout;
using layout::ToQPoint;
using layout::ToQRect;

// Windows maps a point size to -MulDiv(points, 96, 72) pixels.
int PointsToPixels(int points) { return (points * 96 + 36) / 72; }

QFont GameFont(const QString& family, int points, bool bold, bool italic = false) {
  QFont font(family);
  font.setPixelSize(PointsToPixels(points));
  font.setBold(bold);
  font.setItalic(italic);
  return font;
}

// Text on an opaque cell of the fill colour, top-left at (x, y), as the game draws it.
void Cell(QPainter& p, QPoint at, const QString& text, const QFont& font, QColor ink, QColor fill) {
  const QFontMetrics m(font);
  p.fillRect(QRect(at.x(), at.y(), m.horizontalAdvance(text), m.height()), fill);
  p.setFont(font);
  p.setPen(ink);
  p.drawText(at.x(), at.y() + m.ascent(), text);
}

void Button(QPainter& p, const QRect& r, const QString& caption, const QFont& font, const QImage& picture = {}) {
  p.fillRect(r, QColor(225, 225, 225));
  p.setPen(QColor(255, 255, 255));
  p.drawLine(r.topLeft(), r.topRight());
  p.drawLine(r.topLeft(), r.bottomLeft());
  p.setPen(QColor(120, 120, 120));
  p.drawLine(r.bottomLeft(), r.bottomRight());
  p.drawLine(r.topRight(), r.bottomRight());
  if (!picture.isNull()) {
    p.drawImage(r.center() - QPoint(picture.width() / 2, picture.height() / 2) + QPoint(1, 1), picture);
    return;
  }
  p.setFont(font);
  p.setPen(Qt::black);
  p.drawText(r, Qt::AlignCenter, caption);
}

int Preview(const QDir& folder, const QString& sans) {
  const QString serif = QStringLiteral("Liberation Serif");
  QImage screen(layout::PlayWidth, layout::PlayHeight, QImage::Format_RGB32);
  QPainter p(&screen);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.drawImage(0, 0, Picture(QStringLiteral("Play.tvk")));

  const QFont window = GameFont(sans, 8, false);
  const QFont bold = GameFont(sans, 8, true);
  for (int k = 1; k <= 10; ++k) Button(p, ToQRect(layout::Keys[k]), QString::number(k % 10), bold);
  Button(p, ToQRect(layout::ResetKey), QStringLiteral("#"), bold);
  Button(p, ToQRect(layout::YesButton), QStringLiteral("Да"), window);
  Button(p, ToQRect(layout::NoButton), QStringLiteral("Нет"), window);
  Button(p, ToQRect(layout::SaveButton), QStringLiteral("Сохранить"), window);
  Button(p, ToQRect(layout::ExitButton), QStringLiteral("Выход"), window);
  Button(p, ToQRect(layout::MuteButton), {}, window, Picture(QStringLiteral("Note.tvk")));
  Button(p, ToQRect(layout::NextTuneButton), {}, window, Picture(QStringLiteral("Next.tvk")));
  p.drawImage(ToQRect(layout::HelpBanner).topLeft(), Picture(QStringLiteral("QXlog.tvk")));
  const QRect pager = ToQRect(layout::Pager);
  p.fillRect(pager, layout::ToQColor(layout::Lime));
  p.setFont(GameFont(sans, 13, false));
  p.setPen(Qt::black);
  p.drawText(pager.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Покупаешь?"));

  p.drawImage(ToQPoint(layout::TabloAt), Picture(QStringLiteral("Tablo.tvk")));
  p.drawImage(ToQPoint(layout::NotesAt), Picture(QStringLiteral("Notes.tvk")));
  p.drawImage(ToQPoint(layout::CopybookAt), Picture(QStringLiteral("Copybook.tvk")));

  const QColor red = layout::ToQColor(layout::Red), teal = layout::ToQColor(layout::Teal);
  const QColor white(255, 255, 255), black(0, 0, 0);
  Cell(p, ToQPoint(layout::MoverNameAt), QStringLiteral("Компьютер"), GameFont(serif, 18, true, true), red, teal);
  Cell(p, ToQPoint(layout::MoverMoneyAt), QStringLiteral("2147483647"), GameFont(sans, 10, true, true), red, teal);
  const QFont tahoma = GameFont(sans, 8, true);
  const char* ranges[] = {"330-330", "80-120", "100-100", "10-330", "90-90", "230-250", "10-10", "300-330"};
  const char* shares[] = {"900000", "3", "12", "0", "4500", "77777", "3", "900000"};
  for (int f = 1; f <= 8; ++f) {
    const QPoint at = ToQPoint(layout::HoldingsAt(f));
    Cell(p, at, QString::fromLatin1(ranges[f - 1]), tahoma, black, white);
    Cell(p, at + ToQPoint(layout::SharesOffset), QString::fromLatin1(shares[f - 1]), tahoma, black, white);
  }
  Cell(p, ToQPoint(layout::RollLineAt), QStringLiteral("8 : -50"), tahoma, black, red);
  Cell(p, ToQPoint(layout::FreeLineAt), QStringLiteral("? : +30"), tahoma, black, red);
  p.setPen(red);
  p.setBrush(red);
  const QSize marker(layout::MarkerWidth, layout::MarkerHeight);
  // Every firm at its starting level, and two more markers at the track ends to see the extremes.
  for (int f = 1; f <= 8; ++f) p.drawEllipse(QRect(ToQPoint(layout::MarkerAt(f, 10)), marker));
  p.drawEllipse(QRect(ToQPoint(layout::MarkerAt(1, 33)), marker));
  p.drawEllipse(QRect(ToQPoint(layout::MarkerAt(8, 1)), marker));
  p.end();
  if (!screen.save(folder.filePath(QStringLiteral("play.png")))) return 1;

  QPainter e(&screen);
  e.setRenderHint(QPainter::TextAntialiasing);
  e.drawImage(ToQPoint(layout::RecordsAt), Picture(QStringLiteral("TOfRec.tvk")));
  Cell(e, ToQPoint(layout::WinnerAt), QStringLiteral("Компьютер"), GameFont(serif, 12, true), red, white);
  const QFont line = GameFont(serif, 8, true);
  const char* names[] = {"Компьютер", "Анастасия", "Ю", "Петров", "Компьютер", "Ёжик", "Мария", "Брокер777"};
  const char* scores[] = {"2147483647", "120500", "98000", "7400", "-350", "5000", "4100", "12"};
  for (int k = 1; k <= 8; ++k) {
    const QPoint at = ToQPoint(layout::RecordLineAt(k));
    Cell(e, at, QString::fromUtf8(names[k - 1]), line, black, white);
    Cell(e, QPoint(layout::RecordScoreX, at.y()), QString::fromLatin1(scores[k - 1]), line, black, white);
  }
  e.end();
  if (!screen.save(folder.filePath(QStringLiteral("end.png")))) return 1;

  // The intro (logo and icon) beside the main menu, both on the button face.
  const int menuLeft = layout::IntroWidth + 60;
  QImage menu(menuLeft + layout::IntroWidth, layout::IntroHeight, QImage::Format_RGB32);
  menu.fill(QColor(239, 239, 239));
  QPainter m(&menu);
  m.setRenderHint(QPainter::TextAntialiasing);
  const QRect logo = ToQRect(layout::LogoButton);
  const QImage logoPicture = torvik::art::Logo();
  m.drawImage(logo.topLeft(), logoPicture, logo.translated((logoPicture.width() - logo.width()) / 2, 0));
  m.drawImage(8, 48, torvik::art::Icon());
  m.drawImage(48, 48, torvik::art::Icon().scaled(64, 64));
  m.drawImage(menuLeft, 0, Picture(QStringLiteral("QXlog.tvk")));
  Button(m, ToQRect(layout::NewGameButton).translated(menuLeft, 0), QStringLiteral("Новая игра"), window);
  Button(m, ToQRect(layout::LoadGameButton).translated(menuLeft, 0), QStringLiteral("Загрузить игру"), window);
  m.end();
  return menu.save(folder.filePath(QStringLiteral("menu.png"))) ? 0 : 1;
}

// One stored picture's pixels as 32-bit words in the image's own format, so that the program
// holds them as it shows them.
void AppendPixels(QByteArray& text, const QByteArray& name, const QImage& image) {
  text += "const std::uint32_t " + name + "[] = {\n";
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const QRgb word = image.format() == QImage::Format_RGB32 ? line[x] | 0xFF000000u : line[x];
      text += (x % 8 == 0 ? "  " : " ") + QByteArray("0x") + QByteArray::number(word, 16) + "u,";
      if (x % 8 == 7 || x + 1 == image.width()) text += '\n';
    }
  }
  text += "};\n";
}

// The pictures stored with the program (src/look/stored_pictures.h) as C++ source: the
// intro's logo and the window icon at every size.
int WriteStoredPictures(const QString& path, const QString& english) {
  QByteArray text =
      "// Written by make_assets --stored: the intro's logo (art::Logo(ratio), at each ratio) and the\n"
      "// window icon (art::Icon(size) at the window's sizes) as the program shows them.\n"
      "#include \"look/stored_pictures.h\"\n\n#include <cstdint>\n\nnamespace torvik {\nnamespace {\n\n";
  const QImage logo = torvik::art::Logo().convertToFormat(QImage::Format_RGB32);
  AppendPixels(text, "kLogo", logo);
  // The same logo with the catalogue's words, for the window that speaks English.
  QTranslator translator;
  const bool translated = !english.isEmpty() && translator.load(english) && QCoreApplication::installTranslator(&translator);
  if (!english.isEmpty() && !translated) {
    std::fprintf(stderr, "make_assets: cannot read %s\n", qPrintable(english));
    return 1;
  }
  const QImage logoEnglish = torvik::art::Logo().convertToFormat(QImage::Format_RGB32);
  if (translated) QCoreApplication::removeTranslator(&translator);
  text += '\n';
  AppendPixels(text, "kLogoEnglish", logoEnglish);
  // The icon as its PNG file holds it, as a pixmap of it holds it (premultiplied), and as the X11
  // window's icon property carries that pixmap (not premultiplied): stored in that last form,
  // it goes to the property as it is, with no conversion at start-up.
  QByteArray icons = "\n}  // namespace\n\nQList<QImage> WindowIconImages() {\n  return {\n";
  for (const int size : torvik::art::WindowIconSizes()) {
    const QImage icon = torvik::art::Icon(size)
                            .convertToFormat(QImage::Format_ARGB32)
                            .convertToFormat(QImage::Format_ARGB32_Premultiplied)
                            .convertToFormat(QImage::Format_ARGB32);
    const QByteArray name = "kIcon" + QByteArray::number(size);
    text += '\n';
    AppendPixels(text, name, icon);
    const QByteArray side = QByteArray::number(size);
    icons += "      QImage(reinterpret_cast<const uchar*>(" + name + "), " + side + ", " + side + ", " + side +
             " * 4, QImage::Format_ARGB32),\n";
  }
  // The logo again for the finer screens, after everything a 1x screen reads at start-up (the
  // kernel maps the pages next to a touched one too): only the one the screen asks for is ever
  // touched, so they cost the program's file its bytes and a 1x screen next to nothing.
  QByteArray fineLogos;
  for (const double ratio : layout::PictureRatios) {
    const QImage fine = torvik::art::Logo(ratio).convertToFormat(QImage::Format_RGB32);
    const QByteArray name = "kLogo" + QByteArray::number(static_cast<int>(ratio * 10));
    text += '\n';
    AppendPixels(text, name, fine);
    fineLogos += "  if (ratio == " + QByteArray::number(ratio) + ") {\n    QImage fine(reinterpret_cast<const uchar*>(" +
                 name + "), " + QByteArray::number(fine.width()) + ", " + QByteArray::number(fine.height()) + ", " +
                 QByteArray::number(fine.width()) + " * 4, QImage::Format_RGB32);\n    fine.setDevicePixelRatio(" +
                 QByteArray::number(ratio) + ");\n    return fine;\n  }\n";
  }
  text += icons + "  };\n}\n\n";
  text += "QImage IntroLogo(double ratio) {\n" + fineLogos + "  return QImage(reinterpret_cast<const uchar*>(kLogo), " +
          QByteArray::number(logo.width()) + ", " + QByteArray::number(logo.height()) + ", " +
          QByteArray::number(logo.width()) + " * 4, QImage::Format_RGB32);\n}\n\n";
  text += "QImage IntroLogoEnglish() {\n  return QImage(reinterpret_cast<const uchar*>(kLogoEnglish), " +
          QByteArray::number(logoEnglish.width()) + ", " + QByteArray::number(logoEnglish.height()) + ", " +
          QByteArray::number(logoEnglish.width()) + " * 4, QImage::Format_RGB32);\n}\n\n}  // namespace torvik\n";
  QFile file(path);
  if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      file.write(text) != text.size() || !file.flush()) {
    std::fprintf(stderr, "make_assets: cannot write %s\n", qPrintable(path));
    return 1;
  }
  return 0;
}

// The pictures with words on them, drawn again with the catalogue's translations.
int WriteEnglishPictures(const QString& catalogue, const QDir& out) {
  QTranslator translator;
  if (!translator.load(catalogue) || !QCoreApplication::installTranslator(&translator)) {
    std::fprintf(stderr, "make_assets: cannot read %s\n", qPrintable(catalogue));
    return 1;
  }
  if (!out.mkpath(QStringLiteral("Images/en"))) {
    std::fprintf(stderr, "make_assets: cannot create %s/Images/en\n", qPrintable(out.path()));
    return 1;
  }
  for (const QString& file : torvik::art::PictureFiles()) {
    const QString path = out.filePath(QStringLiteral("Images/en/") + file);
    if (!Picture(file).save(path, "BMP")) {
      std::fprintf(stderr, "make_assets: cannot write %s\n", qPrintable(path));
      return 1;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QStringList args = QGuiApplication::arguments();
  if (args.size() >= 3 && args[1] == QLatin1String("--preview"))
    return Preview(QDir(args[2]), args.size() > 3 ? args[3] : QStringLiteral("DejaVu Sans"));
  if ((args.size() == 3 || args.size() == 4) && args[1] == QLatin1String("--stored"))
    return WriteStoredPictures(args[2], args.size() == 4 ? args[3] : QString());
  if (args.size() == 4 && args[1] == QLatin1String("--language")) return WriteEnglishPictures(args[2], QDir(args[3]));
  if (args.size() != 2) {
    std::fprintf(stderr, "usage: make_assets <output folder>\n");
    return 2;
  }
  const QDir out(args[1]);
  if (!out.mkpath(QStringLiteral("Images"))) {
    std::fprintf(stderr, "make_assets: cannot create %s/Images\n", qPrintable(args[1]));
    return 1;
  }
  for (const QString& file : torvik::art::PictureFiles()) {
    // Each picture at 1x, then again for the finer screens.
    QList<double> ratios{1};
    for (const double ratio : layout::PictureRatios) ratios << ratio;
    for (const double ratio : ratios) {
      const QString name = QString::fromStdString(layout::RatioFileName(file.toStdString(), ratio));
      const QString path = out.filePath(QStringLiteral("Images/") + name);
      if (!Picture(file, ratio).save(path, "BMP")) {
        std::fprintf(stderr, "make_assets: cannot write %s\n", qPrintable(path));
        return 1;
      }
    }
  }
  for (const int size : torvik::art::IconSizes()) {
    const QString folder = QStringLiteral("icons/hicolor/%1x%1/apps").arg(size);
    const QString path = out.filePath(folder + QStringLiteral("/" TORVIK_APP_ID ".png"));
    if (!out.mkpath(folder) || !torvik::art::Icon(size).save(path, "PNG")) {
      std::fprintf(stderr, "make_assets: cannot write %s\n", qPrintable(path));
      return 1;
    }
  }
  const QString svg = out.filePath(QStringLiteral("icons/hicolor/scalable/apps/" TORVIK_APP_ID ".svg"));
  QFile svgFile(svg);
  if (!out.mkpath(QStringLiteral("icons/hicolor/scalable/apps")) || !svgFile.open(QIODevice::WriteOnly) ||
      svgFile.write(torvik::art::IconSvg()) != torvik::art::IconSvg().size() || !svgFile.flush()) {
    std::fprintf(stderr, "make_assets: cannot write %s\n", qPrintable(svg));
    return 1;
  }
  return 0;
}
