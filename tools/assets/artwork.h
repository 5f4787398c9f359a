// The game's pictures, drawn in code: the generator writes them as BMP files, the window
// draws the two that are stored with the program (the intro's logo and the window icon).
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

namespace torvik::art {

QImage Logo();  // 329x33, the intro's picture button
QImage Icon();  // 32x32, the window icon

// The pictures read from "Images/<file>" at run time, by file name ("Play.tvk", ...).
QStringList PictureFiles();
QImage Picture(const QString& file);

}  // namespace torvik::art
