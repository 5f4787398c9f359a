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

// Loads "Images/<name>" (found in the working directory or beside the program).
QImage LoadPicture(const QString& relative);

}  // namespace torvik
