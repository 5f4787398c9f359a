#include "look/pictures.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImageReader>

#include "data/data_files.h"
#include "layout/layout.h"
#include "language/language.h"

namespace torvik {

namespace {

// In English the pictures with words on them come from Images/en, where the build draws them;
// a picture missing there is taken from the Russian set.
QString EnglishFile(const QString& relative) {
  const QString images = QStringLiteral("Images/");
  if (CurrentLanguage() != Language::English || !relative.startsWith(images)) return {};
  const QString english = DataFile(images + QStringLiteral("en/") + relative.mid(images.size()));
  return QFileInfo::exists(english) ? english : QString();
}

// The pictures are BMP whatever their names end in. Read as BMP alone: with the format guessed,
// Qt would first load every image plugin it has (GIF, JPEG, icons) to ask each of them.
bool ReadBmp(const QString& path, QImage& picture) {
  QImageReader reader(path, "BMP");
  reader.setAutoDetectImageFormat(false);
  return reader.read(&picture);
}

}  // namespace

QImage LoadPicture(const QString& relative, double screenRatio) {
  // The English set is drawn at 1x only; the finer pictures carry the Russian words.
  QString path = EnglishFile(relative);
  const double ratio = layout::PictureRatioFor(screenRatio);
  if (path.isEmpty() && ratio != 1) {
    const QString fine = QString::fromStdString(layout::RatioFileName(relative.toStdString(), ratio));
    const QString finePath = DataFile(fine);
    QImage picture;
    if (QFileInfo::exists(finePath) && ReadBmp(finePath, picture)) {
      picture = picture.convertToFormat(QImage::Format_RGB32);
      picture.setDevicePixelRatio(ratio);
      return picture;
    }
  }
  if (path.isEmpty()) path = DataFile(relative);
  if (!QFileInfo::exists(path)) {
    throw PictureError(QCoreApplication::translate("Pictures", "Не удалось загрузить картинку %1: файл не найден").arg(relative).toStdString());
  }
  QImage picture;
  if (!ReadBmp(path, picture)) {
    throw PictureError(
        QCoreApplication::translate("Pictures", "Не удалось загрузить картинку %1: это не картинка BMP").arg(relative).toStdString());
  }
  return picture.convertToFormat(QImage::Format_RGB32);
}

}  // namespace torvik
