#include "data/data_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace torvik {
namespace {

QString ProgramFolder() {
  return QCoreApplication::instance() != nullptr ? QCoreApplication::applicationDirPath() : QString();
}

}  // namespace

QString DataFile(const QString& relative) {
  if (QFileInfo::exists(relative)) return relative;
  const QString program = ProgramFolder();
  if (!program.isEmpty()) {
    const QDir folder(program);
    const QString beside = folder.filePath(relative);
    if (QFileInfo::exists(beside)) return beside;
    const QString installed = QDir::cleanPath(folder.filePath(QStringLiteral(TORVIK_DATA_FROM_BIN "/") + relative));
    if (QFileInfo::exists(installed)) return installed;
  }
  return relative;
}

QStringList IconFiles() {
  QStringList files;
  const QString program = ProgramFolder();
  if (program.isEmpty()) return files;
  const QDir folder(program);
  for (const QString& theme : {folder.filePath(QStringLiteral("icons/hicolor")),
                               QDir::cleanPath(folder.filePath(QStringLiteral(TORVIK_ICONS_FROM_BIN)))}) {
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
      const QString file = QStringLiteral("%1/%2x%2/apps/" TORVIK_APP_ID ".png").arg(theme).arg(size);
      if (QFileInfo::exists(file)) files << file;
    }
    if (!files.isEmpty()) break;
  }
  return files;
}

}  // namespace torvik
