// A monkey at the keyboard and the mouse: a real window gets a seeded stream of the keys and
// clicks a player can make (digits, letters, Enter, Escape, Tab, Ctrl+A/N/O/S/Q, F1, F2, F11,
// arrows, clicks on whatever is shown) on every screen it reaches. It fails on a crash or a
// sanitizer's report (the process dies), and on an event loop that stops serving it (a watchdog
// thread). A failure prints the seed and the last events, so that it can be replayed.
//
//   gui_monkey [--seed N] [--events N] [--seconds S]
#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include <unistd.h>

#include "gui_support.h"

// The header is there with the compiler whether or not the build is sanitized; its functions
// exist only in a sanitized program.
#if defined(__SANITIZE_ADDRESS__) && defined(__has_include)
#if __has_include(<sanitizer/common_interface_defs.h>)
#include <sanitizer/common_interface_defs.h>
#define TORVIK_MONKEY_SANITIZER 1
#endif
#endif

namespace {

using namespace torvik;
using namespace torvik::guitest;

// The last events, told when the run fails.
std::mutex journalMutex;
std::deque<std::string> journal;
std::atomic<std::uint64_t> seedInUse{0};

void Note(std::string line) {
  const std::lock_guard<std::mutex> lock(journalMutex);
  journal.push_back(std::move(line));
  if (journal.size() > 40) journal.pop_front();
}

void TellJournal() {
  // Called as the process dies: no lock waits (the dying thread may hold it).
  std::fprintf(stderr, "monkey: seed %llu; the last events:\n", static_cast<unsigned long long>(seedInUse.load()));
  if (journalMutex.try_lock()) {
    for (const std::string& line : journal) std::fprintf(stderr, "  %s\n", line.c_str());
    journalMutex.unlock();
  }
  std::fflush(stderr);
}

// The real boxes, but no real file chooser or network: a chooser could start any program on the
// machine, and a typed address could reach another computer.
class MonkeyDialogs final : public Dialogs {
 public:
  explicit MonkeyDialogs(QRandomGenerator& random) : real_(nullptr), random_(random) {}
  void Show(const Box& box) override {
    Note("box: " + box.text.left(60).toStdString());
    real_.Show(box);
  }
  QString ChooseProgram(const QString& /*caption*/) override {
    if (random_.bounded(3) != 0) return {};
    return QStringLiteral(TORVIK_EXAMPLE_ENGINE);
  }
  std::optional<NetworkChoice> AskNetwork(const QString& /*lastAddress*/, int /*port*/) override {
    // Hosting listens on this computer only; joining is never chosen.
    if (random_.bounded(2) != 0) return std::nullopt;
    return NetworkChoice{NetworkChoice::Kind::Host, QString(), QString(), 2};
  }

 private:
  QtDialogs real_;
  QRandomGenerator& random_;
};

struct KeyChoice {
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  const char* name;
  int weight;
};

// The keys of a player's first hour, weighted by how often a player presses them; Ctrl+Q is rare
// enough that a window lives long enough to reach a game.
const std::array<KeyChoice, 24> Keys{{
    {Qt::Key_Return, Qt::NoModifier, "Enter", 60},
    {Qt::Key_unknown, Qt::NoModifier, "a digit", 40},
    {Qt::Key_Escape, Qt::NoModifier, "Escape", 8},
    {Qt::Key_Tab, Qt::NoModifier, "Tab", 12},
    {Qt::Key_Backtab, Qt::ShiftModifier, "Shift+Tab", 4},
    {Qt::Key_Space, Qt::NoModifier, "Space", 12},
    {Qt::Key_Backspace, Qt::NoModifier, "Backspace", 6},
    {Qt::Key_Left, Qt::NoModifier, "Left", 6},
    {Qt::Key_Right, Qt::NoModifier, "Right", 6},
    {Qt::Key_Up, Qt::NoModifier, "Up", 6},
    {Qt::Key_Down, Qt::NoModifier, "Down", 6},
    {Qt::Key_A, Qt::ControlModifier, "Ctrl+A", 4},
    {Qt::Key_N, Qt::ControlModifier, "Ctrl+N", 2},
    {Qt::Key_O, Qt::ControlModifier, "Ctrl+O", 2},
    {Qt::Key_S, Qt::ControlModifier, "Ctrl+S", 3},
    {Qt::Key_Q, Qt::ControlModifier, "Ctrl+Q", 1},
    {Qt::Key_F1, Qt::NoModifier, "F1", 2},
    {Qt::Key_F2, Qt::NoModifier, "F2", 2},
    {Qt::Key_F11, Qt::NoModifier, "F11", 2},
    {Qt::Key_H, Qt::NoModifier, "h", 3},
    {Qt::Key_M, Qt::NoModifier, "m", 2},
    {Qt::Key_Y, Qt::NoModifier, "y", 3},
    {Qt::Key_Minus, Qt::NoModifier, "-", 3},
    {Qt::Key_Plus, Qt::NoModifier, "+", 3},
}};

const KeyChoice& PickKey(QRandomGenerator& random) {
  static const int total = [] {
    int sum = 0;
    for (const KeyChoice& choice : Keys) sum += choice.weight;
    return sum;
  }();
  int left = static_cast<int>(random.bounded(static_cast<quint32>(total)));
  for (const KeyChoice& choice : Keys) {
    if (left < choice.weight) return choice;
    left -= choice.weight;
  }
  return Keys.front();
}

QString Describe(const QWidget* widget) {
  if (widget == nullptr) return QStringLiteral("nothing");
  const QString name = widget->objectName();
  return QString::fromLatin1(widget->metaObject()->className()) + (name.isEmpty() ? QString() : QLatin1Char(' ') + name);
}

// The window a player's keys go to: a box above everything, or else the window they last used.
QWidget* KeyWindow(TMain& main) {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  if (QWidget* popup = QApplication::activePopupWidget()) return popup;
  if (QWidget* active = QApplication::activeWindow()) return active;
  return &main;
}

class Monkey : public QObject {
 public:
  Monkey(QRandomGenerator& random, int events) : random_(random), left_(events) {}

  // One event, then the next on a timer of its own: a box the event opens runs a loop of its own,
  // and the next event must reach the box from inside that loop.
  void Step(TMain& main) {
    ++beats;
    titles.insert(main.windowTitle());
    if (left_ <= 0 || stopping) return;
    --left_;
    QPointer<TMain> window(&main);
    QTimer::singleShot(static_cast<int>(random_.bounded(4)), this, [this, window] {
      if (window != nullptr) Step(*window);
    });
    if (random_.bounded(5) == 0) {
      Click(main);
    } else {
      Press(main);
    }
  }

  std::atomic<std::uint64_t> beats{0};
  bool stopping = false;
  QSet<QString> titles;  // the screens reached, told at the end
  int Left() const { return left_; }

 private:
  void Press(TMain& main) {
    const KeyChoice& choice = PickKey(random_);
    QWidget* window = KeyWindow(main);
    QWidget* target = window->focusWidget() != nullptr ? window->focusWidget() : window;
    if (choice.key == Qt::Key_unknown) {
      const char digit = static_cast<char>('0' + random_.bounded(10));
      Note(std::string("key ") + digit + " to " + Describe(target).toStdString());
      QTest::keyClick(target, digit);
      return;
    }
    Note(std::string("key ") + choice.name + " to " + Describe(target).toStdString());
    QTest::keyClick(target, choice.key, choice.modifiers);
  }

  void Click(TMain& main) {
    QWidget* window = KeyWindow(main);
    QList<QWidget*> shown;
    for (QWidget* child : window->findChildren<QWidget*>()) {
      if (child->isVisible() && child->isEnabled() && child->width() > 0 && child->height() > 0) shown.push_back(child);
    }
    if (shown.isEmpty()) return;
    QWidget* target = shown[static_cast<int>(random_.bounded(static_cast<quint32>(shown.size())))];
    const QPoint at(static_cast<int>(random_.bounded(static_cast<quint32>(target->width()))),
                    static_cast<int>(random_.bounded(static_cast<quint32>(target->height()))));
    Note("click " + Describe(target).toStdString());
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, at);
  }

  QRandomGenerator& random_;
  int left_;
};

// Qt's own code goes on using a widget after the handler of its key or click returns, and Qt's
// libraries are not built with the sanitizer, which therefore never sees that use: the monkey
// itself watches for a widget deleted while its own key or mouse event is being delivered.
class MonkeyApplication final : public QApplication {
 public:
  using QApplication::QApplication;

  bool notify(QObject* receiver, QEvent* event) override {
    const QEvent::Type type = event->type();
    const bool watched = receiver->isWidgetType() &&
                         (type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride ||
                          type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease);
    if (!watched) return QApplication::notify(receiver, event);
    const std::string name = Describe(static_cast<QWidget*>(receiver)).toStdString();
    const QMetaObject::Connection watch = QObject::connect(receiver, &QObject::destroyed, [name, type] {
      std::fprintf(stderr, "monkey: %s was deleted inside its own handler of event %d\n", name.c_str(),
                   static_cast<int>(type));
      TellJournal();
      std::_Exit(5);
    });
    const bool result = QApplication::notify(receiver, event);
    QObject::disconnect(watch);
    return result;
  }
};

std::uint64_t Number(const char* text) { return std::strtoull(text, nullptr, 10); }

}  // namespace

int main(int argc, char* argv[]) {
  std::uint64_t seed = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  int events = 2000;
  int seconds = 120;
  for (int k = 1; k + 1 < argc; k += 2) {
    const std::string option = argv[k];
    if (option == "--seed") seed = Number(argv[k + 1]);
    else if (option == "--events") events = static_cast<int>(Number(argv[k + 1]));
    else if (option == "--seconds") seconds = static_cast<int>(Number(argv[k + 1]));
  }
  seedInUse = seed;
  std::fprintf(stderr, "monkey: seed %llu, %d events, at most %d s\n", static_cast<unsigned long long>(seed), events,
               seconds);
#ifdef TORVIK_MONKEY_SANITIZER
  __sanitizer_set_death_callback(TellJournal);
#endif

  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The offscreen platform's note on every window that changes its size says nothing here.
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (text.contains(QStringLiteral("This plugin does not support"))) return;
    std::fprintf(stderr, "%s\n", qFormatLogMessage(type, context, text).toLocal8Bit().constData());
  });
  const QTemporaryDir config;
  if (!config.isValid()) return 1;
  qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
  qunsetenv("LC_ALL");
  qunsetenv("LC_MESSAGES");
  qputenv("LANG", "C.UTF-8");
  MonkeyApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Торвик"));
  // Each monkey's window in a folder of its own, with the game's data linked in.
  const Workdir work;

  QRandomGenerator random(static_cast<quint64>(seed));
  Monkey monkey(random, events);

  // The watchdog: the events come from the interface thread's own timers, so a loop that stops
  // serving them stops the beats.
  std::atomic<bool> done{false};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  std::thread watchdog([&] {
    std::uint64_t last = monkey.beats.load();
    auto lastChange = std::chrono::steady_clock::now();
    while (!done.load()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      const auto now = std::chrono::steady_clock::now();
      const std::uint64_t beats = monkey.beats.load();
      if (beats != last) {
        last = beats;
        lastChange = now;
      }
      if (now - lastChange > std::chrono::seconds(qEnvironmentVariableIntValue("MONKEY_STALL") > 0 ? qEnvironmentVariableIntValue("MONKEY_STALL") : 15)) {
        std::fprintf(stderr, "monkey: the event loop stopped serving events for 15 s\n");
        TellJournal();
        // Where the interface thread stands, when a debugger is at hand.
        if (::access("/usr/bin/gdb", X_OK) == 0) {
          const std::string command = "/usr/bin/gdb -p " + std::to_string(::getpid()) +
                                      " -batch -ex 'thread 1' -ex 'bt 30' >&2 2>/dev/null";
          [[maybe_unused]] const int ignored = std::system(command.c_str());
        }
        std::_Exit(3);
      }
      if (now > deadline + std::chrono::seconds(30)) {
        std::fprintf(stderr, "monkey: still running 30 s past its time\n");
        TellJournal();
        std::_Exit(4);
      }
    }
  });

  // Ctrl+Q ends the window, as it should: the monkey opens a new one and goes on.
  int windows = 0;
  while (monkey.Left() > 0 && std::chrono::steady_clock::now() < deadline) {
    ++windows;
    Note("a new window");
    MonkeyDialogs dialogs(random);
    TMain main(Tunes(), nullptr, &dialogs);
    // A hosted game listens on a port of this run's own, so that runs side by side do not meet.
    main.PortOverride = static_cast<int>(20000 + seed % 20000);
    main.show();
    QTimer::singleShot(0, &monkey, [&] { monkey.Step(main); });
    // The time limit ends the run the way a player does: the window's own Ctrl+Q.
    QTimer stop;
    stop.setSingleShot(true);
    stop.callOnTimeout([&] {
      monkey.stopping = true;
      QWidget* target = QApplication::activeModalWidget();
      if (target != nullptr) target->close();
      QTest::keyClick(&main, Qt::Key_Q, Qt::ControlModifier);
      QCoreApplication::quit();
    });
    const auto left = deadline - std::chrono::steady_clock::now();
    stop.start(static_cast<int>(std::max<std::int64_t>(
        0, std::chrono::duration_cast<std::chrono::milliseconds>(left).count())));
    // The last event also ends the run.
    QTimer finished;
    finished.callOnTimeout([&] {
      if (monkey.Left() > 0 || monkey.stopping) return;
      monkey.stopping = true;
      QTest::keyClick(&main, Qt::Key_Q, Qt::ControlModifier);
    });
    finished.start(100);
    QApplication::exec();
    monkey.stopping = monkey.Left() <= 0;
  }
  done = true;
  watchdog.join();
  QStringList titles = monkey.titles.values();
  titles.sort();
  std::fprintf(stderr, "monkey: seed %llu passed: %d windows, %d events left; screens: %s\n",
               static_cast<unsigned long long>(seed), windows, monkey.Left(),
               titles.join(QStringLiteral("; ")).toUtf8().constData());
  return 0;
}
