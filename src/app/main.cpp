// Торвик: reads the few options, then starts the application on the intro screen and runs
// until the main window closes.
#include <QApplication>
#include <QTimer>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <QtGlobal>

#include <malloc.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/options.h"
#include "music/music.h"
#include "window/main_window.h"
#include "look/stored_pictures.h"

namespace {

// The menu entry's --user-data: saves and records go to the player's data folder, so the game
// works there exactly as it does in any working directory.
bool EnterUserData() {
  const std::string folder = torvik::UserDataFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
  if (folder.empty()) {
    std::fprintf(stderr, "torvik: no data folder: neither XDG_DATA_HOME nor HOME is set\n");
    return false;
  }
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    std::fprintf(stderr, "torvik: cannot create %s: %s\n", folder.c_str(), error.message().c_str());
    return false;
  }
  if (chdir(folder.c_str()) != 0) {
    std::fprintf(stderr, "torvik: cannot enter %s: %s\n", folder.c_str(), std::strerror(errno));
    return false;
  }
  return true;
}

// Without a display Qt ends the program with its own page of advice and an abort (exit 134).
// Until the application stands, its messages are held back: a fatal one becomes one line and
// exit 1; the others are let through once the display is open.
std::vector<QString>* startMessages = nullptr;

void HoldStartMessage(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type == QtFatalMsg) {
    std::string where;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
      const char* value = std::getenv(name);
      if (value == nullptr || *value == '\0') continue;
      where.append(where.empty() ? "" : ", ").append(name).append("=").append(value);
    }
    if (where.empty()) where = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    std::fprintf(stderr, "torvik: cannot open a display (%s): the game needs an X11 or Wayland session\n",
                 where.c_str());
    std::fflush(stderr);
    std::_Exit(1);
  }
  if (startMessages != nullptr) startMessages->push_back(text);
}

}  // namespace

int main(int argc, char* argv[]) {
  const torvik::Options options = torvik::ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  switch (options.action) {
    case torvik::Options::Action::Help:
      std::fputs(torvik::HelpText("torvik").c_str(), stdout);
      return 0;
    case torvik::Options::Action::Version:
      std::fputs(torvik::VersionText().c_str(), stdout);
      return 0;
    case torvik::Options::Action::Error:
      std::fprintf(stderr, "torvik: %s (see 'torvik --help')\n", options.error.c_str());
      return 2;
    case torvik::Options::Action::Play:
      break;
  }
  if (options.userData && !EnterUserData()) return 1;
  // The interface, the sound server's client and the music's pipeline each run threads that
  // allocate a little; a heap of glibc's own for every one of them costs more than it saves.
  mallopt(M_ARENA_MAX, 1);
  std::vector<QString> held;
  startMessages = &held;
  const QtMessageHandler previous = qInstallMessageHandler(HoldStartMessage);
  QApplication application(argc, argv);
  qInstallMessageHandler(previous);
  startMessages = nullptr;
  for (const QString& text : held) qWarning().noquote() << text;
  QApplication::setApplicationName(QStringLiteral("Торвик"));
  // Docks and task bars find the menu entry, and with it the icon, by this name.
  QGuiApplication::setDesktopFileName(QStringLiteral(TORVIK_APP_ID));
  torvik::Music music;
  torvik::TMain Main(music);
  Main.PortOverride = options.port;
  // The window icon at the window's own sizes, which the X11 window carries for the window
  // manager; stored with the program in the property's own form, so no file is read or decoded
  // and no pixel converted for it. Given to the application once the window exists, its sizes
  // go to the display once: set before, Qt sends them twice, when it makes the window and again
  // for the widget.
  Main.winId();
  QIcon icon;
  for (const QImage& size : torvik::WindowIconImages()) icon.addPixmap(QPixmap::fromImage(size, Qt::NoFormatConversion));
  QApplication::setWindowIcon(icon);
  Main.show();
  if (!options.join.empty()) {
    // Straight to the hosted game, as "Сетевая игра" - "Присоединиться" would go.
    torvik::NetworkChoice choice;
    choice.kind = torvik::NetworkChoice::Kind::Join;
    choice.address = QString::fromStdString(options.join);
    choice.code = QString::fromStdString(options.code);
    choice.seat = options.seat;
    QTimer::singleShot(0, &Main, [&Main, choice] { Main.JoinGame(choice); });
  }
  return QApplication::exec();
}
