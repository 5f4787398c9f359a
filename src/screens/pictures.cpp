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
  return picture.convertToFormat(QImage::Format_RGB32);
}

}  // namespace torvik
