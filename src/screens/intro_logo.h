// The intro's picture button's picture, 329x33, stored with the program: make_assets draws it
// (art::Logo()) at build time, so the intro shows it without loading a font first.
#pragma once

#include <QImage>

namespace torvik {

// The stored pixels as an image (read-only, no copy).
QImage IntroLogo();

}  // namespace torvik
