// The settings kept between runs and the settings dialog.
#include <QApplication>
#include <QGuiApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <limits>

#include "dialogs_support.h"
#include "gui_support.h"
#include "gui_tests.h"
#include "model/constants.h"
#include "model/text.h"
#include "language/game_text.h"
#include "dialogs/records_dialog.h"
#include "dialogs/settings.h"
#include "dialogs/settings_dialog.h"
#include "storage/records_table.h"


// Drives the settings through the real settings file and the real dialog. File tests either save
// with SaveSettings() or write raw INI text with WriteSettingsFile(), then compare what
// LoadSettings() gives with an expected Settings. Dialog tests build SettingsDialog directly or
// run it modally through EditSettings(), work its controls, and compare the Settings that come
// back. The settings file is the state the tests share, so init() removes it before a test or data
// row starts. Declaring Settings as a metatype lets it be a column of the data tables, and the
// macro has to stand outside the namespaces.
Q_DECLARE_METATYPE(torvik::Settings)

namespace torvik::guitest {
namespace {

using Kind = RememberedPlayer::Kind;

// Writes the text followed by an INI comment that pads the file to the chosen size. The padding is
// two bytes, the x's and a newline, so with a text of 100 bytes and 150 as the longest so far the
// size is 151 and 48 x's are written. A failed QVERIFY here leaves only this helper, not the test
// that called it.
void WriteSettingsFile(const QByteArray& text) {
  QDir().mkpath(QFileInfo(SettingsFile()).path());
  // QSettings keeps a file it has read until its size or time changes, and within one second
  // only the size tells: a comment makes each case's file longer than any before it (a growing
  // comment alone would not do, as a case one character shorter than the last ends the same size).
  static qint64 longest = 0;
  // The shortest possible padding, a comment with no x's; its three bytes are counted so that the
  // number of x's below cannot become negative.
  const QByteArray ending = "\n;\n";
  const qint64 size = std::max({longest + 1, QFileInfo(SettingsFile()).size() + 1, qint64(text.size() + ending.size())});
  longest = size;
  QFile file(SettingsFile());
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(text);
  file.write("\n;" + QByteArray(size - text.size() - ending.size(), 'x') + "\n");
}

// Settings for round trips: four kinds of player are present, and one name holds an equals sign, a
// semicolon and quotes, which mean something in an INI file and must survive being saved and read.
Settings Unusual() {
  Settings settings;
  settings.music = false;
  settings.boxAfterComputer = false;
  settings.quickComputer = true;
  settings.fullScreen = true;
  settings.contrast = true;
  settings.coachChances = false;
  settings.coachHints = false;
  settings.lastCount = 5;
  settings.netPort = 50000;
  settings.netAddress = QStringLiteral("192.168.1.5:50000");
  settings.lastPlayers = {{QStringLiteral("Пётр"), Kind::Person},
                          {QStringLiteral("Компьютер"), Kind::Computer},
                          {QStringLiteral("Компьютер+"), Kind::StrongComputer},
                          {QStringLiteral("Ёж = ; \"x\""), Kind::Person},
                          {QStringLiteral("Программа"), Kind::Program}};
  return settings;
}

QByteArray Garbage() {
  static const char bytes[] = "\x00\xff\xfe[[[=\x01\n\x80\x81=\x82";
  // The length is passed because the first byte is zero: taken as a C string the array would be
  // empty. The minus one leaves out the literal's closing zero.
  return QByteArray(bytes, sizeof bytes - 1);
}
}  // namespace

// Qt Test calls this before each test function and each data row, so no case reads what an earlier
// one saved. It removes a file only, not a folder of that name.
void DialogsTest::init() { QFile::remove(SettingsFile()); }

void DialogsTest::SettingsSurviveARestart() {
  // Stops before anything is saved unless the configuration folder lies under the temporary one,
  // so that the person's own settings are not overwritten.
  QVERIFY(qEnvironmentVariable("XDG_CONFIG_HOME").startsWith(QDir::tempPath()));
  QCOMPARE(LoadSettings(), Settings{});  // nothing saved yet: the classic game

  SaveSettings(Unusual());
  QFile saved(SettingsFile());
  QVERIFY(saved.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(saved.readAll());
  // The raw text is checked as well as the round trip: if writing and reading changed a key's name
  // together, LoadSettings() would still agree while files already saved lost their values.
  for (const char* line : {"music=false", "quickComputer=true", "contrast=true", "lastCount=5", "size=5", "kind=strong",
                           "kind=program", "coachChances=false", "coachHints=false", "netPort=50000",
                           "netAddress=192.168.1.5:50000"}) {
    QVERIFY2(text.contains(QLatin1String(line)), line);
  }
  // Names stand in the file as readable UTF-8, not as escape codes.
  QVERIFY(text.contains(QStringLiteral("Пётр")));
  QCOMPARE(LoadSettings(), Unusual());

  // Saved again with fewer players: the earlier list leaves nothing behind.
  Settings fewer = Unusual();
  // Five saved players become one, so entries 2 to 5 of the earlier list must not come back.
  fewer.lastPlayers.resize(1);
  fewer.music = true;
  SaveSettings(fewer);
  QCOMPARE(LoadSettings(), fewer);

  // What is saved is cut to what a game holds.
  Settings many;
  // Each name is cut to ten characters, "Игрок номе", which drops the number. All twelve therefore
  // become the same name, and equal names are still kept as separate players.
  for (int i = 0; i < 12; ++i) many.lastPlayers.append({QStringLiteral("Игрок номер %1").arg(i), Kind::Person});
  many.lastCount = 40;
  many.netPort = 80;  // one of the system's own ports
  many.netAddress = QStringLiteral("a").repeated(300) + QStringLiteral(":1");
  SaveSettings(many);
  const Settings read = LoadSettings();
  // Saving moves a port to the nearest allowed one: 80 goes up to MinNetPort and, below, 70000
  // goes down to 65535. A file that already holds a port out of range is treated differently: it
  // gives the default.
  QCOMPARE(read.netPort, MinNetPort);
  QCOMPARE(read.netAddress, QStringLiteral("a").repeated(MaxAddressLength));
  many.netPort = 70000;
  SaveSettings(many);
  QCOMPARE(LoadSettings().netPort, 65535);
  // `read` was loaded before the second save, so these checks still concern the first one.
  QCOMPARE(read.lastPlayers.size(), SettingsMaxPlayers);
  QCOMPARE(read.lastPlayers.front().name, QStringLiteral("Игрок номе"));
  QCOMPARE(read.lastPlayers.back().name, QStringLiteral("Игрок номе"));
  QCOMPARE(read.lastCount, MaxPlayers);
}

// Each row pairs the file's raw text with the settings expected from it. A value that cannot be
// used costs only itself: the expected settings differ from the defaults just where the file holds
// something usable.
void DialogsTest::DamagedSettingsFallBack_data() {
  QTest::addColumn<QByteArray>("file");
  QTest::addColumn<Settings>("expected");

  Settings quiet;
  quiet.music = false;
  QTest::newRow("a plain value is read") << QByteArray("[General]\nmusic=false\n") << quiet;
  QTest::newRow("not a truth value") << QByteArray("[General]\nmusic=maybe\nfullScreen=2\n") << Settings{};
  QTest::newRow("empty value") << QByteArray("[General]\nmusic=\nquickComputer=\n") << Settings{};
  // The @ forms are QSettings' own notation for typed values. A byte array spelling "true" is
  // still not accepted as a truth value.
  QTest::newRow("another type") << QByteArray("[General]\nmusic=@Invalid()\nfullScreen=@ByteArray(true)\n") << Settings{};
  QTest::newRow("binary garbage") << Garbage() << Settings{};

  Settings eight;
  eight.lastCount = 8;
  QTest::newRow("count at the top") << QByteArray("[General]\nlastCount=8\n") << eight;
  // Counts out of range give the default and are not moved to the nearest limit. 2147483648 is one
  // more than a 32-bit int holds, so it must not wrap into some other number.
  for (const char* count : {"1", "9", "-3", "abc", "2147483648", "4.5", "@ByteArray(4)"}) {
    QTest::addRow("count %s", count) << (QByteArray("[General]\nlastCount=") + count + "\n") << Settings{};
  }

  // The network's port and the address last joined.
  Settings network;
  network.netPort = 50000;
  network.netAddress = QStringLiteral("pc.local:50000");
  QTest::newRow("port and address") << QByteArray("[General]\nnetPort=50000\nnetAddress=pc.local:50000\n") << network;
  Settings lowest;
  lowest.netPort = 1024;
  QTest::newRow("the lowest port") << QByteArray("[General]\nnetPort=1024\n") << lowest;
  Settings highest;
  highest.netPort = 65535;
  QTest::newRow("the highest port") << QByteArray("[General]\nnetPort=65535\n") << highest;
  // Both sides of the range are tried: 1023 and 65536 are one step outside. 65536 would wrap to 0
  // in 16 bits and 4294967296 would do so in 32, so the range has to be checked on the unwrapped
  // number.
  for (const char* port : {"1023", "80", "0", "-1", "65536", "4294967296", "abc", "4.5", "@ByteArray(50000)", "\"\""}) {
    QTest::addRow("port %s", port) << (QByteArray("[General]\nnetPort=") + port + "\n") << Settings{};
  }
  Settings trimmed;
  trimmed.netAddress = QStringLiteral("pc:5000");
  // The quotes make QSettings keep the blanks, so it is the loading code that must trim them.
  QTest::newRow("address in blanks") << QByteArray("[General]\nnetAddress=\"  pc:5000 \"\n") << trimmed;
  Settings longest;
  longest.netAddress = QString(MaxAddressLength, QLatin1Char('p'));
  // An address that is too long is cut to MaxAddressLength, unlike a number out of range, which is
  // dropped for the default.
  QTest::newRow("address too long") << (QByteArray("[General]\nnetAddress=") + QByteArray(400, 'p') + "\n") << longest;
  QTest::newRow("address of another type") << QByteArray("[General]\nnetAddress=@ByteArray(pc:5000)\n") << Settings{};
  // QSettings reads an unquoted comma as a separator and returns a list of strings, which does not
  // count as an address.
  QTest::newRow("address as a list") << QByteArray("[General]\nnetAddress=pc:1, pc:2\n") << Settings{};

  Settings two;
  two.lastPlayers = {{QStringLiteral("Аня"), Kind::Person}, {QStringLiteral("Компьютер"), Kind::Computer}};
  // Of four entries the second has an unknown kind and the third only blanks for a name, so the
  // first and fourth remain, in order. The fourth also shows that "Computer" with a capital is
  // read like "computer".
  QTest::newRow("a wrong kind and a blank name are passed over")
      << QByteArray("[lastPlayers]\nsize=4\n1\\name=Аня\n1\\kind=person\n2\\name=Боб\n2\\kind=robot\n"
                    "3\\name=\"   \"\n3\\kind=person\n4\\name=Компьютер\n4\\kind=Computer\n")
      << two;
  // Only entry 2 of 3 exists: a gap is skipped and does not end the reading.
  QTest::newRow("missing entries") << QByteArray("[lastPlayers]\nsize=3\n2\\name=Аня\n2\\kind=person\n") << [] {
    Settings s;
    s.lastPlayers = {{QStringLiteral("Аня"), Kind::Person}};
    return s;
  }();
  // Without a usable size the list counts as empty, even though entry 1 is complete.
  QTest::newRow("no size") << QByteArray("[lastPlayers]\n1\\name=Аня\n1\\kind=person\n") << Settings{};
  QTest::newRow("negative size") << QByteArray("[lastPlayers]\nsize=-5\n1\\name=Аня\n1\\kind=person\n") << Settings{};
  QTest::newRow("size not a number") << QByteArray("[lastPlayers]\nsize=x\n1\\name=Аня\n1\\kind=person\n") << Settings{};

  QByteArray twenty("[lastPlayers]\nsize=20\n");
  Settings firstEight;
  for (int i = 1; i <= 20; ++i) {
    twenty += QByteArray::number(i) + "\\name=Игрок" + QByteArray::number(i) + "\n" + QByteArray::number(i) + "\\kind=strong\n";
    // Only the first eight of the twenty are expected, in the file's order.
    if (i <= 8) firstEight.lastPlayers.append({QStringLiteral("Игрок%1").arg(i), Kind::StrongComputer});
  }
  QTest::newRow("more than eight players") << twenty << firstEight;

  Settings cut;
  // "Александр" has nine letters, so the cut at ten keeps the blank after it: the name is not
  // trimmed again after cutting. In the second name the tab and the line feed, written as escapes
  // in the file, are dropped and "AB" is left.
  cut.lastPlayers = {{QStringLiteral("Александр "), Kind::Person}, {QStringLiteral("AB"), Kind::Computer}};
  QTest::newRow("long name and control characters")
      << QByteArray("[lastPlayers]\nsize=2\n1\\name=Александр Македонский\n1\\kind=person\n"
                    "2\\name=A\\tB\\n\n2\\kind=computer\n")
      << cut;
  QTest::newRow("name of another type") << QByteArray("[lastPlayers]\nsize=1\n1\\name=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x4)\n1\\kind=person\n")
                                        << Settings{};
}

void DialogsTest::DamagedSettingsFallBack() {
  QFETCH(QByteArray, file);
  QFETCH(Settings, expected);
  WriteSettingsFile(file);
  QCOMPARE(LoadSettings(), expected);
}

void DialogsTest::SettingsFileThatCannotBeReadGivesTheDefaults() {
  // A folder where the file should be: nothing can be read, and saving fails without a word.
  QDir().mkpath(SettingsFile());
  QCOMPARE(LoadSettings(), Settings{});
  SaveSettings(Unusual());
  QCOMPARE(LoadSettings(), Settings{});
  // init() cannot remove a folder, so it is taken away here or later tests would find it. As
  // rmdir() refuses a folder with anything in it, this also shows that saving left nothing inside.
  QVERIFY(QDir().rmdir(SettingsFile()));
}

void DialogsTest::RememberedNameKeepsTenCharacters_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("kept");
  QTest::newRow("short") << QStringLiteral("Ия") << QStringLiteral("Ия");
  QTest::newRow("exactly ten") << QStringLiteral("Константин") << QStringLiteral("Константин");
  QTest::newRow("eleven") << QStringLiteral("Константинъ") << QStringLiteral("Константин");
  // Characters outside the basic plane count as one and are never split in two.
  const QString smile = QString::fromUcs4(U"😀");
  // Each smile takes two UTF-16 units, so ten kept characters are twenty units.
  QTest::newRow("pairs") << smile.repeated(12) << smile.repeated(10);
  // Nine letters and one smile make ten characters but eleven units; a cut after ten units would
  // leave half of the pair.
  QTest::newRow("pair at the cut") << QStringLiteral("Абвгдежзи") + smile + smile << QStringLiteral("Абвгдежзи") + smile;
  QTest::newRow("controls dropped") << QStringLiteral("\u0001А\nБ\u200FВ\u2028") << QStringLiteral("АБВ");
  // The half pair is built from a QChar because a string literal cannot spell a surrogate.
  QTest::newRow("lone surrogate dropped") << QString(QChar(0xD800)) + QStringLiteral("Я") << QStringLiteral("Я");
}

void DialogsTest::RememberedNameKeepsTenCharacters() {
  QFETCH(QString, name);
  QFETCH(QString, kept);
  QCOMPARE(RememberedName(name), kept);
}

void DialogsTest::SettingsDialogShowsAndReturnsTheValues_data() {
  QTest::addColumn<Settings>("given");
  QTest::newRow("classic") << Settings{};
  QTest::newRow("every choice turned") << Unusual();
}

void DialogsTest::SettingsDialogShowsAndReturnsTheValues() {
  QFETCH(Settings, given);
  SettingsDialog dialog(given);
  QCOMPARE(dialog.windowTitle(), QStringLiteral("Настройки"));
  auto* music = dialog.findChild<QCheckBox*>(QStringLiteral("SettingsMusic"));
  auto* box = dialog.findChild<QCheckBox*>(QStringLiteral("SettingsBoxAfterComputer"));
  auto* classic = dialog.findChild<QRadioButton*>(QStringLiteral("SettingsClassicPace"));
  auto* quick = dialog.findChild<QRadioButton*>(QStringLiteral("SettingsQuickPace"));
  auto* full = dialog.findChild<QCheckBox*>(QStringLiteral("SettingsFullScreen"));
  auto* contrast = dialog.findChild<QCheckBox*>(QStringLiteral("SettingsContrast"));
  auto* chances = dialog.findChild<QCheckBox*>(QStringLiteral("SettingsCoachChances"));
  auto* hints = dialog.findChild<QCheckBox*>(QStringLiteral("SettingsCoachHints"));
  auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("SettingsOk"));
  auto* cancel = dialog.findChild<QPushButton*>(QStringLiteral("SettingsCancel"));
  auto* port = dialog.findChild<QSpinBox*>(QStringLiteral("SettingsNetPort"));
  auto* portLabel = dialog.findChild<QLabel*>(QStringLiteral("SettingsNetPortLabel"));
  // Every pointer is checked before its first use, so a renamed control fails the test here
  // instead of crashing it.
  QVERIFY(music && box && classic && quick && full && contrast && chances && hints && ok && cancel && port && portLabel);
  QCOMPARE(music->text(), QStringLiteral("Музыка"));
  QCOMPARE(box->text(), QStringLiteral("Окно «Переход хода!» после хода компьютера"));
  QCOMPARE(classic->text(), QStringLiteral("Обычный темп"));
  QCOMPARE(quick->text(), QStringLiteral("Быстрый темп"));
  QCOMPARE(full->text(), QStringLiteral("Полный экран"));
  QCOMPARE(contrast->text(), QStringLiteral("Контраст"));
  QCOMPARE(chances->text(), QStringLiteral("Шансы игроков на победу в панели биржи"));
  QCOMPARE(hints->text(), QStringLiteral("Подсказки «Компьютера+» (клавиша H)"));
  QCOMPARE(ok->text(), QStringLiteral("OK"));
  QCOMPARE(cancel->text(), QStringLiteral("Отмена"));
  QCOMPARE(portLabel->text(), QStringLiteral("Порт сетевой игры:"));
  // The buddy ties the label to the port's field, which is what a mnemonic in the label and
  // assistive tools go by.
  QCOMPARE(portLabel->buddy(), port);
  QCOMPARE(port->minimum(), MinNetPort);
  QCOMPARE(port->maximum(), 65535);
  for (QWidget* control : std::initializer_list<QWidget*>{music, box, classic, quick, full, contrast, chances, hints, port, ok, cancel}) {
    QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
  }

  QCOMPARE(music->isChecked(), given.music);
  QCOMPARE(box->isChecked(), given.boxAfterComputer);
  QCOMPARE(quick->isChecked(), given.quickComputer);
  QCOMPARE(classic->isChecked(), !given.quickComputer);
  QCOMPARE(full->isChecked(), given.fullScreen);
  QCOMPARE(contrast->isChecked(), given.contrast);
  QCOMPARE(chances->isChecked(), given.coachChances);
  QCOMPARE(hints->isChecked(), given.coachHints);
  QCOMPARE(port->value(), given.netPort);
  QCOMPARE(dialog.Edited(), given);  // shown and not touched: the same settings come back
  if (given == Settings{}) {
    dialog.show();
    Shot(&dialog, QStringLiteral("settings"));
  }

  // QSKIP leaves the function, so the checks of texts and values above still run where the focus
  // cannot be followed.
  if (!KeyboardFocusFollows()) QSKIP("no window activation on this platform");
  dialog.show();
  QVERIFY(QTest::qWaitForWindowActive(&dialog));
  // By the keyboard, top to bottom: each control changed once, then Enter accepts.
  QCOMPARE(QApplication::focusWidget(), music);
  Press(Qt::Key_Space);
  Press(Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), box);
  Press(Qt::Key_Space);
  Press(Qt::Key_Tab);
  // Tab reaches the chosen pace; the arrows choose the other.
  QCOMPARE(QApplication::focusWidget(), given.quickComputer ? quick : classic);
  // The two pace buttons are one stop for Tab, so an arrow moves between them. With the classic
  // pace given, Down goes to the quick one; with the quick pace given, Up goes back.
  Press(given.quickComputer ? Qt::Key_Up : Qt::Key_Down);
  QCOMPARE(quick->isChecked(), !given.quickComputer);
  QCOMPARE(classic->isChecked(), given.quickComputer);
  Press(Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), full);
  Press(Qt::Key_Space);
  Press(Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), contrast);
  Press(Qt::Key_Space);
  Press(Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), chances);
  Press(Qt::Key_Space);
  Press(Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), hints);
  Press(Qt::Key_Space);
  Press(Qt::Key_Tab);
  // The language is only passed over, not changed, so the expected settings below leave it as it
  // was given.
  QCOMPARE(QApplication::focusWidget(), dialog.findChild<QWidget*>(QStringLiteral("SettingsLanguage")));
  Press(Qt::Key_Tab);
  // The port is typed over whole: Tab selects what stands there.
  QCOMPARE(QApplication::focusWidget(), port);
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("50001"));
  QCOMPARE(port->value(), 50001);
  Press(Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), ok);
  Press(Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), cancel);

  // The expected result is the given settings with each control's field turned round, so the two
  // data rows together test every switch in both directions.
  Settings turned = given;
  turned.music = !given.music;
  turned.boxAfterComputer = !given.boxAfterComputer;
  turned.quickComputer = !given.quickComputer;
  turned.fullScreen = !given.fullScreen;
  turned.contrast = !given.contrast;
  turned.coachChances = !given.coachChances;
  turned.coachHints = !given.coachHints;
  turned.netPort = 50001;
  QCOMPARE(dialog.Edited(), turned);
  // The focus stands on the cancel button by now, so OK is clicked with the mouse. Edited() must
  // give the same settings after the dialog is accepted as before.
  QTest::mouseClick(ok, Qt::LeftButton);
  QCOMPARE(dialog.result(), int(QDialog::Accepted));
  QCOMPARE(dialog.Edited(), turned);
}

void DialogsTest::SettingsDialogCancelKeepsTheSettings_data() {
  QTest::addColumn<bool>("byEscape");
  QTest::newRow("Escape") << true;
  QTest::newRow("Отмена") << false;
}

void DialogsTest::SettingsDialogCancelKeepsTheSettings() {
  QFETCH(bool, byEscape);
  QWidget owner;
  owner.show();
  // EditSettings() does not return while its dialog is open, so the steps are queued first and run
  // from the dialog's own event loop.
  QTimer::singleShot(0, &owner, [byEscape] {
    // Declared before the checks, because a failed QVERIFY returns from the lambda at once and
    // this object's destructor then closes the dialog. When the dialog has already closed, the
    // destructor finds no modal dialog and does nothing.
    const CloseModalAtEnd closer;
    auto* dialog = qobject_cast<SettingsDialog*>(QApplication::activeModalWidget());
    QVERIFY(dialog != nullptr);
    // Unusual() has the music off, so this click makes a real change, which cancelling must throw
    // away.
    dialog->findChild<QCheckBox*>(QStringLiteral("SettingsMusic"))->click();
    dialog->findChild<QRadioButton*>(QStringLiteral("SettingsQuickPace"))->click();
    if (byEscape) {
      QTest::keyClick(dialog, Qt::Key_Escape);
    } else {
      dialog->findChild<QPushButton*>(QStringLiteral("SettingsCancel"))->click();
    }
  });
  // The settings passed in must come back unchanged, with the edits made in the dialog lost.
  QCOMPARE(EditSettings(Unusual(), &owner), Unusual());
  QVERIFY(QApplication::activeModalWidget() == nullptr);
}

}  // namespace torvik::guitest
