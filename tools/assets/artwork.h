// The game's pictures, drawn in code: the generator writes them as BMP files, the window
// draws the intro's logo stored with the program; the icon is written at every theme size.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

namespace torvik::art {

QImage Logo(double ratio = 1);  // 329x33 window pixels, the intro's picture button
QImage Icon();  // 32x32, the window icon

// The icon at each size of the desktop's icon theme, each drawn for its own pixel grid, and
// the same design as SVG for the scalable slot.
QList<int> IconSizes();
// The sizes the window itself carries its icon at (the X11 window's icon property): those a
// title bar, task bar or window switcher draws it at. Larger views take the installed theme
// icons through the menu entry; sending 128 and 256 with the window as well cost every start
// a third of a megabyte to the X server.
QList<int> WindowIconSizes();
QImage Icon(int size);
QByteArray IconSvg();

// The pictures read from "Images/<file>" at run time, by file name ("Play.tvk", ...).
// An unknown name gives a null image. At a ratio above 1 (layout::PictureRatios) the same
// picture is drawn with that many more pixels for a screen that has them (its file name from
// layout::RatioFileName), its devicePixelRatio set.
QStringList PictureFiles();
QImage Picture(const QString& file, double ratio = 1);

}  // namespace torvik::art
