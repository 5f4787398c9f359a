#include "netplay/network_module.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <dlfcn.h>

#include "dialogs/dialogs.h"
#include "netplay/network_play.h"

namespace torvik {

namespace {

QString& TestFile() {
  static QString file;
  return file;
}

// The module's file: beside the program, else in its installed folder (relative to the program's).
QString ModuleFile() {
  if (!TestFile().isEmpty()) return TestFile();
  const QDir own(QCoreApplication::applicationDirPath());
  const QString beside = own.filePath(QStringLiteral(TORVIK_NETWORK_MODULE));
  if (QFileInfo::exists(beside)) return beside;
  return QDir::cleanPath(own.filePath(QStringLiteral(TORVIK_NETWORK_MODULE_DIR "/" TORVIK_NETWORK_MODULE)));
}

QString Unavailable(const QString& why) {
  return QCoreApplication::translate("Network", "Сетевая игра недоступна: %1\rИграть за этим компьютером можно как прежде; "
                                                "чтобы играть по сети, установите Торвик заново.")
      .arg(why);
}

}  // namespace

NetworkPlay* OpenNetworkPlay(Dialogs& boxes) {
  // Opened once for the rest of the run (its classes' code must stay while any of them lives).
  static QString openedFile;
  static NetworkPlay* tables = nullptr;
  const QString file = ModuleFile();
  if (tables != nullptr && file == openedFile) return tables;
  // An absolute name: the loader does not search for it.
  const QByteArray path = QFile::encodeName(QFileInfo(file).absoluteFilePath());
  void* module = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    const char* error = dlerror();
    QString why = QString::fromLocal8Bit(error != nullptr ? error : "?");
    // The loader's words begin with the file's name, which the box says already.
    const QString named = QString::fromLocal8Bit(path) + QStringLiteral(": ");
    if (why.startsWith(named) && why.size() > named.size()) why.remove(0, named.size());
    boxes.Show(ErrorBox(Unavailable(QCoreApplication::translate("Network", "её модуль %1 не открывается (%2).").arg(file, why))));
    return nullptr;
  }
  using Entry = NetworkPlay* (*)(int, const char*);
  const auto entry = reinterpret_cast<Entry>(dlsym(module, "torvik_network_play"));
  NetworkPlay* opened = entry != nullptr ? entry(NetworkPlayInterface, TORVIK_NETWORK_BUILD) : nullptr;
  if (opened == nullptr) {
    dlclose(module);
    boxes.Show(ErrorBox(Unavailable(QCoreApplication::translate("Network", "её модуль %1 - от другой версии игры.").arg(file))));
    return nullptr;
  }
  openedFile = file;
  tables = opened;
  return tables;
}

void UseNetworkModuleForTests(const QString& file) { TestFile() = file; }

}  // namespace torvik
