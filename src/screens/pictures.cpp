#include "screens/pictures.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "data/data_files.h"
#include "screens/language.h"

namespace torvik {

namespace {

// In English the pictures with words on them come from Images/en, where the build draws them;
// a picture missing there is taken from the Russian set.
QString LocalFile(const QString& relative) {
  const QString images = QStringLiteral("Images/");
  if (CurrentLanguage() != Language::English || !relative.startsWith(images)) return DataFile(relative);
  const QString english = DataFile(images + QStringLiteral("en/") + relative.mid(images.size()));
  return QFileInfo::exists(english) ? english : DataFile(relative);
}

}  // namespace

QImage LoadPicture(const QString& relative) {
  const QString path = LocalFile(relative);
  if (!QFileInfo::exists(path)) {
    throw PictureError(QCoreApplication::translate("Pictures", "Не удалось загрузить картинку %1: файл не найден").arg(relative).toStdString());
  }
  QImage picture;
  if (!picture.load(path, "BMP")) {
    throw PictureError(
        QCoreApplication::translate("Pictures", "Не удалось загрузить картинку %1: это не картинка BMP").arg(relative).toStdString());
  }
  return picture.convertToFormat(QImage::Format_RGB32);
}

}  // namespace torvik
