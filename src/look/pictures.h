// The game's pictures are BMP files under "Images/"; a picture that does not load stops the
// handler that needed it, like a failed file operation.
#pragma once

#include <QImage>
#include <QString>
#include <stdexcept>

namespace torvik {

// A picture that could not be loaded; what() is UTF-8 text for the error box.
class PictureError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Loads "Images/<name>" (found in the working directory or beside the program). On a screen
// whose device pixel ratio `screenRatio` is above 1 it loads the picture drawn for that ratio
// ("Images/<stem>@2x.tvk", its devicePixelRatio set) and falls back on the 1x one when that
// file is missing; at 1 it reads the 1x file alone, so such a screen pays nothing for the others.
QImage LoadPicture(const QString& relative, double screenRatio = 1);

}  // namespace torvik
