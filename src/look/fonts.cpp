#include "look/fonts.h"

#include <QFontMetrics>
#include <QStringList>

namespace torvik {

void InstallFontSubstitutes() {
  // The static's initializer runs on the first call alone, so later calls add no further
  // substitutes.
  static const bool installed = [] {
    QFont::insertSubstitution(QStringLiteral("TimesNewRoman"), QStringLiteral("Liberation Serif"));
    QStringList sans;
    sans << QStringLiteral("Liberation Sans") << QStringLiteral("DejaVu Sans");
    for (const char* face : {"MSSansSerif", "MS Sans Serif", "Tahoma"}) {
      QFont::insertSubstitutions(QString::fromLatin1(face), sans);
    }
    return true;
  }();
  (void)installed;
}

// Adding 36, half of 72, rounds to the nearest pixel: 8 points give 804 / 72 = 11.
int PointsToPixels(int points) { return (points * 96 + 36) / 72; }

QFont GameFont(const QString& face, int points, bool bold, bool italic) {
  QFont font(face);
  font.setPixelSize(PointsToPixels(points));
  font.setBold(bold);
  font.setItalic(italic);
  return font;
}

QFont WindowFont() {
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setPixelSize(11);
  return font;
}

QFont FitFont(QFont font, int width, const QStringList& texts) {
  const auto fits = [&](const QFont& f) {
    const QFontMetrics metrics(f);
    for (const QString& text : texts) {
      if (metrics.horizontalAdvance(text) > width) return false;
    }
    return true;
  };
  // Stretch drops from 100 to 80 in steps of 5, then the pixel size falls to 8 at the lowest,
  // where a text may still be too wide.
  for (int stretch = 100; stretch >= 80 && !fits(font); stretch -= 5) font.setStretch(stretch);
  while (!fits(font) && font.pixelSize() > 8) font.setPixelSize(font.pixelSize() - 1);
  return font;
}

}  // namespace torvik
