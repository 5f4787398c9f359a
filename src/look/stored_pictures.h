// The pictures stored with the program: make_assets draws them at build time (art::Logo(),
// art::Icon(size)), so that the intro shows without loading a font or decoding a file first.
#pragma once

#include <QImage>
#include <QList>

namespace torvik {

// The intro's picture button's picture, 329x33 window pixels (read-only, no copy), drawn for the
// device pixel ratio `ratio`, one of 1 and layout::PictureRatios (any other gives the 1x one).
QImage IntroLogo(double ratio = 1);
// The 1x logo with its words in English.
QImage IntroLogoEnglish();

// The window icon at the window's own sizes (art::WindowIconSizes()), smallest first
// (read-only, no copy): pixel for pixel what the X11 window's icon property carried when it was
// read from the icon files (a pixmap of the file premultiplied, then not), so that a pixmap made
// of it without format conversion goes to the property unconverted.
QList<QImage> WindowIconImages();

}  // namespace torvik
