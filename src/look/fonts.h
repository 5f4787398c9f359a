// The faces the game names ("TimesNewRoman", "MSSansSerif", "Tahoma", "MS Sans Serif") and the
// faces that stand in for them here; sizes in points are turned into pixels at 96 dots per inch,
// so that every text keeps its place on the pictures whatever the screen's resolution.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace torvik {

// Maps the game's face names onto installed faces; safe to call more than once.
void InstallFontSubstitutes();

// Character height in pixels of a size in points, rounded as the game's drawing did.
int PointsToPixels(int points);

QFont GameFont(const QString& face, int points, bool bold, bool italic = false);

// The window's own font: "MS Sans Serif", 11 pixels high.
QFont WindowFont();

// The font narrowed (its width first, then its size) until every text fits in `width` pixels.
QFont FitFont(QFont font, int width, const QStringList& texts);

}  // namespace torvik
