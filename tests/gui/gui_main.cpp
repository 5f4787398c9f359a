// Runs the window's tests on Qt's offscreen platform, each in a working folder of its own.
#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include "gui_tests.h"

namespace {

// TORVIK_GUI_CLASS=LanguageTest,CoachTest runs only those classes; unset, all of them.
int Run(QObject& test, int argc, char* argv[]) {
  const QString only = qEnvironmentVariable("TORVIK_GUI_CLASS");
  const QString name = QString::fromLatin1(test.metaObject()->className()).section(QStringLiteral("::"), -1);
  if (!only.isEmpty() && !only.split(QLatin1Char(',')).contains(name)) return 0;
  return QTest::qExec(&test, argc, argv);
}

}  // namespace

int main(int argc, char* argv[]) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The settings go to a config folder of the run's own, never the user's; QSettings takes the
  // folder once, at its first use, so it is set before anything starts.
  const QTemporaryDir config;
  if (!config.isValid()) return 1;
  qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
  // The window speaks Russian, its own language, whatever the language of the machine running
  // the tests; the English tests choose English through the settings.
  qunsetenv("LC_ALL");
  qunsetenv("LC_MESSAGES");
  qputenv("LANG", "C.UTF-8");
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Торвик"));

  int failures = 0;
  {
    torvik::guitest::SetupTest test;
    failures += Run(test, argc, argv);
  }
  {
    torvik::guitest::TurnTest test;
    failures += Run(test, argc, argv);
  }
  {
    torvik::guitest::SavesTest test;
    failures += Run(test, argc, argv);
  }
  {
    torvik::guitest::EndTest test;
    failures += Run(test, argc, argv);
  }
  {
    torvik::guitest::PanelTest test;
    failures += Run(test, argc, argv);
  }
  {
    torvik::guitest::ReachTest test;
    failures += Run(test, argc, argv);
  }
  {
    torvik::guitest::FlowTest test;
    failures += Run(test, argc, argv);
  }
  {
    torvik::guitest::DialogsTest test;
    failures += Run(test, argc, argv);
  }
  {
    torvik::guitest::LanguageTest test;
    failures += Run(test, argc, argv);
  }
  {
    torvik::guitest::CoachTest test;
    failures += Run(test, argc, argv);
  }
  {
    torvik::guitest::NetworkTest test;
    failures += Run(test, argc, argv);
  }
  return failures == 0 ? 0 : 1;
}
