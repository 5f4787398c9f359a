#include "screens/pictures.h"

#include <QFileInfo>

#include "data/data_files.h"

namespace torvik {

QImage LoadPicture(const QString& relative) {
  const QString path = DataFile(relative);
  if (!QFileInfo::exists(path)) {
    throw PictureError(QStringLiteral("Не удалось загрузить картинку %1: файл не найден").arg(relative).toStdString());
  }
  QImage picture;
  if (!picture.load(path, "BMP")) {
    throw PictureError(
        QStringLiteral("Не удалось загрузить картинку %1: это не картинка BMP").arg(relative).toStdString());
  }
  // Three bytes a pixel, as in the file: the play screen keeps its pictures for as long as it is
  // up, and a fourth byte would only hold an alpha they do not have. Drawn onto the canvas they
  // give the same pixels as in 32 bits.
  return picture.convertToFormat(QImage::Format_RGB888);
}

}  // namespace torvik
