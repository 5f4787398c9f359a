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

}  // namespace torvik
