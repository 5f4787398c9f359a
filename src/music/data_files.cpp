#include "music/data_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace torvik {

QString DataFile(const QString& relative) {
  if (QFileInfo::exists(relative)) return relative;
  if (QCoreApplication::instance() != nullptr) {
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(relative);
    if (QFileInfo::exists(beside)) return beside;
  }
  return relative;
}

}  // namespace torvik
