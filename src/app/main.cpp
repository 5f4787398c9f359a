// Торвик: starts the application on the intro screen and runs until the main window closes.
#include <QApplication>
#include <QIcon>
#include <QPixmap>

#include "artwork.h"
#include "screens/main_window.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Торвик"));
  QApplication::setWindowIcon(QIcon(QPixmap::fromImage(torvik::art::Icon())));

  torvik::TMain Main;
  Main.show();
  return QApplication::exec();
}
