// The pictures stored with the program: make_assets draws them at build time (art::Logo(),
// art::Icon(size)), so that the intro shows without loading a font or decoding a file first.
#pragma once

#include <QImage>
#include <QList>

namespace torvik {

// The intro's picture button's picture, 329x33 (read-only, no copy).
QImage IntroLogo();

// The window icon at every size the build draws, smallest first, premultiplied as a pixmap
// holds it (read-only, no copy): pixel for pixel what the icon files beside the program give.
QList<QImage> WindowIconImages();

}  // namespace torvik
