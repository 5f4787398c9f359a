#include "data/data_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

#include <string>

namespace torvik {
namespace {

// The descriptors' folder: a path under it names an open folder in plain ASCII.
constexpr char kOpenFolders[] = "/proc/self/fd/";

// The program's folder as Qt can name it. Qt decodes file names from the locale's encoding, so
// a folder whose name is not valid there (bytes that are not UTF-8) would come back as another
// name and nothing beside the program would open; that folder is then reached through a
// descriptor held open on it for the program's life, named /proc/self/fd/N.
QString ProgramFolder() {
  if (QCoreApplication::instance() == nullptr) return {};
  static const QString folder = [] {
    std::string exe(4096, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", exe.data(), exe.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= exe.size()) return QCoreApplication::applicationDirPath();
    exe.resize(static_cast<std::size_t>(n));
    const std::size_t slash = exe.rfind('/');
    const QByteArray bytes = QByteArray::fromStdString(slash == 0 || slash == std::string::npos ? "/" : exe.substr(0, slash));
    if (QFile::encodeName(QFile::decodeName(bytes)) == bytes) return QFile::decodeName(bytes);
    const int fd = ::open(bytes.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return QCoreApplication::applicationDirPath();
    return QString::fromLatin1(kOpenFolders) + QString::number(fd);
  }();
  return folder;
}

}  // namespace

QString DataFile(const QString& relative) {
  if (QFileInfo::exists(relative)) return relative;
  const QString program = ProgramFolder();
  if (!program.isEmpty()) {
    const QDir folder(program);
    const QString beside = folder.filePath(relative);
    if (QFileInfo::exists(beside)) return beside;
    // "/proc/self/fd/N/../share" must keep its "..": the kernel takes it from the real folder.
    const QString up = folder.filePath(QStringLiteral(TORVIK_DATA_FROM_BIN "/") + relative);
    const QString installed = program.startsWith(QLatin1String(kOpenFolders)) ? up : QDir::cleanPath(up);
    if (QFileInfo::exists(installed)) return installed;
  }
  return relative;
}

}  // namespace torvik
