/*
 * Finds a picture's BMP file and decodes it to 32-bit RGB, trying a finer version for the screen's
 * pixel ratio before the plain one. Only the plain file's failure is thrown, as PictureError.
 */
#include "screens/pictures.h"

#include <QFileInfo>

#include "data/data_files.h"
#include "layout/layout.h"

namespace torvik {

QImage LoadPicture(const QString& relative, double screenRatio) {
  const double ratio = layout::PictureRatioFor(screenRatio);
  if (ratio != 1) {
    const QString fine = QString::fromStdString(layout::RatioFileName(relative.toStdString(), ratio));
    const QString path = DataFile(fine);
    QImage picture;
    // A finer file that is absent or does not decode is no error: control falls through to the
    // plain picture.
    if (QFileInfo::exists(path) && picture.load(path, "BMP")) {
      picture = picture.convertToFormat(QImage::Format_RGB32);
      // Keeps the size on screen: at a ratio of 2, an image 200 pixels wide draws 100 units wide.
      picture.setDevicePixelRatio(ratio);
      return picture;
    }
  }
  const QString path = DataFile(relative);
  if (!QFileInfo::exists(path)) {
    throw PictureError(QStringLiteral("Не удалось загрузить картинку %1: файл не найден").arg(relative).toStdString());
  }
  QImage picture;
  if (!picture.load(path, "BMP")) {
    throw PictureError(
        QStringLiteral("Не удалось загрузить картинку %1: это не картинка BMP").arg(relative).toStdString());
  }
  return picture.convertToFormat(QImage::Format_RGB32);
}

}  // namespace torvik
