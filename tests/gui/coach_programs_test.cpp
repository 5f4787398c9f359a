// Programs at the table in the window: the setup's "Программа…", a program's fault in the move
// log, a loaded game that asks for its program, and a window that answers while one decides.
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QTimer>

#include "coach_support.h"
#include "gui_support.h"
#include "gui_tests.h"
#include "panel/exchange_panel.h"
#include "dialogs/settings.h"
#include "window/setup_screen.h"
#include "language/game_text.h"
#include "turns/game_end.h"
#include "turns/overview.h"

namespace torvik::guitest {
namespace {

// The folder of the programs below: outside the game's folder (the working one), which a
// program is kept out of, with the scripted engine beside the scripts that run it.
const QTemporaryDir& ProgramsFolder() {
  static const QTemporaryDir folder;
  static const bool copied =
      QFile::copy(QStringLiteral(TORVIK_SCRIPTED_ENGINE), QDir(folder.path()).filePath(QStringLiteral("scripted_engine.py")));
  Q_UNUSED(copied);
  return folder;
}

// A program for a seat: a small shell script that runs the scripted engine in `mode` (with its
// arguments after a blank).
QString ScriptedProgram(const QString& mode) {
  const QDir folder(ProgramsFolder().path());
  const QString path = folder.filePath(QStringLiteral("engine-%1.sh").arg(QString(mode).replace(QLatin1Char(' '), QLatin1Char('-'))));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return {};
  file.write(QStringLiteral("#!/bin/sh\nexec python3 '%1' %2\n").arg(folder.filePath(QStringLiteral("scripted_engine.py")), mode).toUtf8());
  file.close();
  file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  return path;
}

// The processes whose command line names `path` (a zombie's is empty).
int ProcessesNaming(const QString& path) {
  int found = 0;
  for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (pid.front().isDigit() && cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains(path.toUtf8())) ++found;
  }
  return found;
}

// Registers a program's seat through "Программа…", answered by the chooser with `path`.
void RegisterProgram(TMain& main, Recorder& boxes, const QString& path) {
  boxes.programs.push_back(path);
  auto* kinds = Find<RadioGroup>(main, "PlT");
  QVERIFY(kinds != nullptr);
  QCOMPARE(kinds->Item(3)->text(), QStringLiteral("Программа…"));
  Choose(kinds->Item(3));
}

}  // namespace

void CoachTest::SetupTakesAProgramThatPlaysItsSeat() {
  CoachSettings(true, true);
  Workdir work;
  Recorder boxes;
  TMain main(Tunes(), nullptr, &boxes);
  ToSetup(main);
  EnterCount(main, QStringLiteral("2"));
  Register(main, {Person(QStringLiteral("Аня"))});
  Shot(&main, QStringLiteral("setup-kinds"));
  // No file chosen: the seat is still to be registered.
  RegisterProgram(main, boxes, QString());
  QCOMPARE(Find<QLabel>(main, "PlayerLabel")->text(), QStringLiteral("Игрок :2"));
  QCOMPARE(Find<RadioGroup>(main, "PlT")->ItemIndex(), -1);
  // A file that cannot be run is refused by name.
  QFile plain(work.Path(QStringLiteral("notes.txt")));
  QVERIFY(plain.open(QIODevice::WriteOnly));
  plain.close();
  RegisterProgram(main, boxes, plain.fileName());
  QCOMPARE(boxes.shown.size(), std::size_t{1});
  QCOMPARE(boxes.shown.back().text, QStringLiteral("Файл «notes.txt» не запускается как программа."));
  QCOMPARE(Find<QLabel>(main, "PlayerLabel")->text(), QStringLiteral("Игрок :2"));
  // A real program: the example engine.
  RegisterProgram(main, boxes, QStringLiteral(TORVIK_EXAMPLE_ENGINE));
  QCOMPARE(boxes.chooserCaptions, (std::vector<QString>(3, QStringLiteral("Торвик - программа игрока 2"))));
  auto* summary = Find<QLabel>(main, "Summary");
  QVERIFY(summary != nullptr && summary->isVisible());
  Shot(&main, QStringLiteral("setup-program"));
  QCOMPARE(summary->text(), QStringLiteral("Играют:\n1. Аня - человек\n2. random_engine.py - программа"));
  const GameState& game = main.Session().Game;
  QVERIFY(IsProgram(game.Players[1]));
  QCOMPARE(FromGame(game.Players[1].Name), QStringLiteral("Программа"));

  QStringList log;
  int waits = 0;
  QTimer* driver = new QTimer(&main);
  connect(driver, &QTimer::timeout, &main, [&] {
    if (main.Session().Game.State != TurnState::sell || !main.Session().Playing()) return;
    if (++waits == 1) {
      PlainTurn(main);
      return;
    }
    log = PanelOf(main)->LogLines();
    ClickNamed(main, "Ext");
  });
  driver->start(20);
  ClickNamed(main, "All");
  QCOMPARE(log.size(), 2);
  // The program made its move, with no fault.
  QVERIFY2(log[1].startsWith(QStringLiteral("2. Программа: ")), qPrintable(log[1]));
  QVERIFY2(!log[1].contains(QStringLiteral("сбой")), qPrintable(log[1]));
}

void CoachTest::AProgramsFaultIsNotedInTheLog() {
  CoachSettings(true, true);
  Workdir work;
  Recorder boxes;
  TMain main(Tunes(), nullptr, &boxes);
  const QString crashing = ScriptedProgram(QStringLiteral("crash"));
  ToSetup(main);
  EnterCount(main, QStringLiteral("2"));
  Register(main, {Person(QStringLiteral("Аня"))});
  RegisterProgram(main, boxes, crashing);
  QStringList log;
  QString status;
  int waits = 0;
  QTimer* driver = new QTimer(&main);
  connect(driver, &QTimer::timeout, &main, [&] {
    if (main.Session().Game.State != TurnState::sell || !main.Session().Playing()) return;
    ++waits;
    if (waits == 1 || waits == 2) {
      PlainTurn(main);
      return;
    }
    log = PanelOf(main)->LogLines();
    Shot(&main, QStringLiteral("program-fault"));
    ClickNamed(main, "Ext");
  });
  // The status line says it at the program's turn change.
  boxes.onShow = [&](const Box& box) {
    if (box.text == TurnChangeText && main.Session().Game.CurrentPlayer == 1 && status.isEmpty()) status = PanelOf(main)->Status();
  };
  driver->start(20);
  ClickNamed(main, "All");
  QCOMPARE(log.size(), 4);
  QVERIFY2(log[1].startsWith(QStringLiteral("2. Программа: ")), qPrintable(log[1]));
  QVERIFY2(log[1].endsWith(QStringLiteral("; сбой программы, играет Компьютер")), qPrintable(log[1]));
  QCOMPARE(status, QStringLiteral("Сбой программы игрока 2: за неё играет Компьютер"));
  // The classic computer goes on at that seat; the fault is noted once.
  QVERIFY2(!log[3].contains(QStringLiteral("сбой")), qPrintable(log[3]));
}

void CoachTest::LoadedGameAsksForItsProgram_data() {
  QTest::addColumn<bool>("chosen");
  QTest::newRow("chosen again") << true;
  QTest::newRow("not chosen") << false;
}

void CoachTest::LoadedGameAsksForItsProgram() {
  QFETCH(bool, chosen);
  CoachSettings(true, true);
  Workdir work;
  // A program that fails at its first decision: its note in the log shows that it sat there.
  const QString crashing = ScriptedProgram(QStringLiteral("crash"));
  {
    Recorder boxes;
    TMain main(Tunes(), nullptr, &boxes);
    ToSetup(main);
    EnterCount(main, QStringLiteral("2"));
    Register(main, {Person(QStringLiteral("Аня"))});
    RegisterProgram(main, boxes, crashing);
    QTimer::singleShot(0, &main, [&] {
      ClickNamed(main, "Saveg");
      ClickNamed(main, "Ext");
    });
    ClickNamed(main, "All");
  }
  Recorder boxes;
  if (chosen) boxes.programs.push_back(crashing);
  TMain main(Tunes(), nullptr, &boxes);
  main.show();
  QVERIFY(QTest::qWaitForWindowExposed(&main));
  ClickNamed(main, "Logo");
  ClickNamed(main, "Saved");
  auto* slotGroup = Find<RadioGroup>(main, "SlotGroup");
  QVERIFY(slotGroup != nullptr);
  QStringList log;
  int waits = 0;
  QTimer* driver = new QTimer(&main);
  connect(driver, &QTimer::timeout, &main, [&] {
    if (main.Session().Game.State != TurnState::sell || !main.Session().Playing()) return;
    if (++waits == 1) {
      PlainTurn(main);
      return;
    }
    log = PanelOf(main)->LogLines();
    ClickNamed(main, "Ext");
  });
  driver->start(20);
  Choose(slotGroup->Item(0));
  ClickNamed(main, "Load");
  QCOMPARE(boxes.chooserCaptions,
           (std::vector<QString>{QStringLiteral("Торвик - программа игрока 2 (отмена: играет Компьютер)")}));
  const QString notice = QStringLiteral("Программа игрока 2 не выбрана: за этого игрока играет Компьютер.");
  QCOMPARE(boxes.Count(notice), chosen ? 0 : 1);
  QCOMPARE(log.size(), 2);
  QVERIFY2(log[1].startsWith(QStringLiteral("2. Программа: ")), qPrintable(log[1]));
  QCOMPARE(log[1].contains(QStringLiteral("сбой программы")), chosen);
}

namespace {

// Calls `seen` for each press of `key` that reaches the watched object.
class KeyWatch final : public QObject {
 public:
  KeyWatch(int key, std::function<void()> seen) : key_(key), seen_(std::move(seen)) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == key_) seen_();
    return QObject::eventFilter(watched, event);
  }

 private:
  int key_;
  std::function<void()> seen_;
};

}  // namespace

void CoachTest::TheWindowAnswersWhileAProgramDecides() {
  CoachSettings(true, true);
  Workdir work;
  Recorder boxes;
  TMain main(Tunes(), nullptr, &boxes);
  // Each answer takes 0.4 s, within the program's 2 s; its turn of three takes 1.2 s.
  const QString slow = ScriptedProgram(QStringLiteral("slow 0.4"));
  ToSetup(main);
  EnterCount(main, QStringLiteral("2"));
  Register(main, {Person(QStringLiteral("Аня"))});
  RegisterProgram(main, boxes, slow);
  // A tick every 10 ms: while the program decides, the longest gap between two ticks is the
  // longest the window went without serving its events. A key (F2, the panel) is posted in the
  // middle of the program's turn and the time it takes to be served is measured.
  QElapsedTimer clock;
  clock.start();
  qint64 last = -1, longest = 0, keyPosted = -1, keyServed = -1;
  int programTicks = 0, waits = 0;
  bool keyBack = false;
  QStringList log;
  // The key is served when the window's own handler gets it (the panel it toggles may be a window
  // of its own or a part of the play window, as the platform places it).
  KeyWatch watch(Qt::Key_F2, [&] {
    if (keyPosted >= 0 && keyServed < 0) keyServed = clock.elapsed();
  });
  main.installEventFilter(&watch);
  QTimer* driver = new QTimer(&main);
  connect(driver, &QTimer::timeout, &main, [&] {
    const GameState& game = main.Session().Game;
    if (!main.Session().Playing()) return;
    const qint64 now = clock.elapsed();
    if (game.CurrentPlayer == 1 && (game.State == TurnState::nm || game.State == TurnState::three)) {
      if (last >= 0) longest = std::max(longest, now - last);
      last = now;
      if (++programTicks == 30) {
        keyPosted = now;
        QCoreApplication::postEvent(&main, new QKeyEvent(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier));
      } else if (keyServed >= 0 && !keyBack) {
        // The panel as it was (F2 toggles it).
        keyBack = true;
        QCoreApplication::postEvent(&main, new QKeyEvent(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier));
      }
      return;
    }
    last = -1;
    if (game.State != TurnState::sell) return;
    if (++waits == 1) {
      PlainTurn(main);
      return;
    }
    log = PanelOf(main)->LogLines();
    ClickNamed(main, "Ext");
  });
  driver->start(10);
  ClickNamed(main, "All");
  qInfo("while the program decided: %d ticks, the longest gap %lld ms, the key served after %lld ms", programTicks,
        longest, keyServed - keyPosted);
  QVERIFY2(programTicks >= 60, qPrintable(QStringLiteral("%1 ticks in the program's turn").arg(programTicks)));
  QVERIFY2(longest < 100, qPrintable(QStringLiteral("%1 ms without an event").arg(longest)));
  QVERIFY2(keyServed >= 0 && keyServed - keyPosted < 100, qPrintable(QStringLiteral("the key served after %1 ms").arg(keyServed - keyPosted)));
  // The program played its turn in full, with no fault.
  QCOMPARE(log.size(), 2);
  QVERIFY2(log[1].startsWith(QStringLiteral("2. Программа: ")), qPrintable(log[1]));
  QVERIFY2(!log[1].contains(QStringLiteral("сбой")), qPrintable(log[1]));
}

void CoachTest::QuittingWhileAProgramDecidesEndsAtOnce() {
  CoachSettings(true, true);
  Workdir work;
  Recorder boxes;
  TMain main(Tunes(), nullptr, &boxes);
  // Asked, it sleeps for a minute; the game would wait 2 s for it.
  const QString sleeping = ScriptedProgram(QStringLiteral("sleep"));
  ToSetup(main);
  EnterCount(main, QStringLiteral("2"));
  Register(main, {Person(QStringLiteral("Аня"))});
  RegisterProgram(main, boxes, sleeping);
  QElapsedTimer clock;
  clock.start();
  qint64 pressed = -1;
  int programTicks = 0, waits = 0;
  QTimer* driver = new QTimer(&main);
  connect(driver, &QTimer::timeout, &main, [&] {
    const GameState& game = main.Session().Game;
    if (!main.Session().Playing() || pressed >= 0) return;
    if (game.CurrentPlayer == 1 && game.State == TurnState::nm) {
      if (++programTicks == 20) {
        pressed = clock.elapsed();
        QTest::keyClick(&main, Qt::Key_Q, Qt::ControlModifier);
      }
      return;
    }
    if (game.State != TurnState::sell) return;
    // The program's turn went by without a tick: the game ends here, and the test fails below.
    if (++waits == 1) {
      PlainTurn(main);
    } else {
      ClickNamed(main, "Ext");
    }
  });
  driver->start(10);
  ClickNamed(main, "All");
  QVERIFY(pressed >= 0);
  // Back well before the program's time ran out, the window gone, the game kept to go on with.
  QVERIFY2(clock.elapsed() - pressed < 1500, qPrintable(QStringLiteral("%1 ms after Ctrl+Q").arg(clock.elapsed() - pressed)));
  QVERIFY(!main.isVisible());
  QVERIFY(!main.Session().Playing());
  QVERIFY(GameSession::HasUnfinishedAutosave(main.Session().Folder()));
  // The program was closed with the game: no fault was told of it, and it is not running.
  QCOMPARE(main.Session().Game.Journal.Notes & NoteSeatFault, 0);
  QCOMPARE(ProcessesNaming(ProgramsFolder().path()), 0);
}

}  // namespace torvik::guitest
