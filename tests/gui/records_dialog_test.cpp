// The records dialog, numbers grouped by thousands, and a box opened from an open box.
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

namespace torvik::guitest {
namespace {

// Drives the records dialog through its widgets and the message boxes through QtDialogs. The
// dialog tests first lay out Records.tvk, or its absence, in a temporary folder and then hand over
// that folder's path, so the file has to be complete before the dialog is made. Blocking calls
// (ShowRecords, QtDialogs::Show) are answered from timers set beforehand, which fire inside the
// wait. Expected numbers are joined with the separator declared here, so a plain space in the
// dialog's text would fail the comparison.
const QString Thin = QString(QChar(0x202F));

// Groups of digits joined by the narrow no-break space.
QString Grouped(const QStringList& groups) { return groups.join(Thin); }

}  // namespace

// The rows sit on the edges of the grouping: 999 stays whole and 1000 is the first number to be
// split. The sign belongs to the first group and is not counted as a digit: -100 has four
// characters but gets no separator, and -1234 becomes "-1" and "234".
void DialogsTest::NumbersAreGroupedByThousands_data() {
  QTest::addColumn<qint64>("number");
  QTest::addColumn<QString>("shown");
  QTest::newRow("zero") << qint64(0) << QStringLiteral("0");
  QTest::newRow("three digits") << qint64(999) << QStringLiteral("999");
  QTest::newRow("four digits") << qint64(1000) << Grouped({QStringLiteral("1"), QStringLiteral("000")});
  QTest::newRow("seven digits") << qint64(1234567) << Grouped({QStringLiteral("1"), QStringLiteral("234"), QStringLiteral("567")});
  QTest::newRow("six digits") << qint64(123456) << Grouped({QStringLiteral("123"), QStringLiteral("456")});
  QTest::newRow("negative") << qint64(-1234) << Grouped({QStringLiteral("-1"), QStringLiteral("234")});
  QTest::newRow("negative three digits") << qint64(-100) << QStringLiteral("-100");
  QTest::newRow("largest score") << qint64(std::numeric_limits<int32_t>::max()) << Grouped({QStringLiteral("2"), QStringLiteral("147"), QStringLiteral("483"), QStringLiteral("647")});
  // The smallest qint64 has no positive counterpart in its type, so code that negated the number
  // before splitting it would overflow on this row.
  QTest::newRow("smallest") << std::numeric_limits<qint64>::min()
                            << Grouped({QStringLiteral("-9"), QStringLiteral("223"), QStringLiteral("372"), QStringLiteral("036"), QStringLiteral("854"), QStringLiteral("775"), QStringLiteral("808")});
}

void DialogsTest::NumbersAreGroupedByThousands() {
  QFETCH(qint64, number);
  QFETCH(QString, shown);
  QCOMPARE(GroupedNumber(number), shown);
}

// The results are stored out of order, and the last one, 2000000, is the largest: it has to come
// out in the first row, ahead of 1234567 and 98765.
void DialogsTest::RecordsDialogShowsTheTable() {
  QTemporaryDir folder;
  const std::filesystem::path dir = folder.path().toStdString();
  TRecords table;
  UpdateRecords(dir, ToGame(QStringLiteral("Пётр")), 1234567, table);
  UpdateRecords(dir, ToGame(QStringLiteral("Компьютер+")), 98765, table);
  UpdateRecords(dir, ToGame(QStringLiteral("Ёлка")), 2000000, table);

  RecordsDialog dialog(dir);
  QCOMPARE(dialog.windowTitle(), QStringLiteral("Рекорды"));
  auto* shown = dialog.findChild<QTableWidget*>(QStringLiteral("RecordsTable"));
  auto* empty = dialog.findChild<QLabel*>(QStringLiteral("RecordsEmpty"));
  auto* close = dialog.findChild<QPushButton*>(QStringLiteral("RecordsClose"));
  QVERIFY(shown && empty && close);
  QCOMPARE(close->text(), QStringLiteral("Закрыть"));
  QVERIFY(!shown->accessibleName().isEmpty());
  QVERIFY(!close->accessibleName().isEmpty());
  // QSKIP ends the test here: where windows are not activated, the rows and the Escape key below
  // go unchecked along with the focus.
  if (!KeyboardFocusFollows()) QSKIP("no window activation on this platform");
  dialog.show();
  QVERIFY(QTest::qWaitForWindowActive(&dialog));
  QVERIFY(shown->isVisible());
  QVERIFY(!empty->isVisible());
  QCOMPARE(QApplication::focusWidget(), close);
  Press(Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), shown);

  QCOMPARE(shown->rowCount(), 8);
  QCOMPARE(shown->columnCount(), 3);
  QCOMPARE(shown->horizontalHeaderItem(1)->text(), QStringLiteral("Имя"));
  // Each row begins with its place, which also selects the table row to compare. Places 4 and 8
  // are the first and the last unused ones after three results.
  const QStringList expected[] = {
      {QStringLiteral("1"), QStringLiteral("Ёлка"), Grouped({QStringLiteral("2"), QStringLiteral("000"), QStringLiteral("000")})},
      {QStringLiteral("2"), QStringLiteral("Пётр"), Grouped({QStringLiteral("1"), QStringLiteral("234"), QStringLiteral("567")})},
      {QStringLiteral("3"), QStringLiteral("Компьютер+"), Grouped({QStringLiteral("98"), QStringLiteral("765")})},
      {QStringLiteral("4"), QStringLiteral("-"), QStringLiteral("0")},
      {QStringLiteral("8"), QStringLiteral("-"), QStringLiteral("0")},
  };
  for (const QStringList& row : expected) {
    // Places count from 1 and table rows from 0, so "8" checks row 7, the last of the eight.
    const int r = row[0].toInt() - 1;
    for (int c = 0; c < 3; ++c) QCOMPARE(shown->item(r, c)->text(), row[c]);
  }
  QTest::keyClick(&dialog, Qt::Key_Escape);
  QVERIFY(!dialog.isVisible());
}

void DialogsTest::RecordsDialogWithoutATable_data() {
  QTest::addColumn<QByteArray>("bytes");  // the file's bytes; "missing" and "folder" stand for no file
  QTest::newRow("no file") << QByteArray("missing");
  QTest::newRow("a folder in its place") << QByteArray("folder");
  QTest::newRow("empty file") << QByteArray();
  // One byte under the full size is the longest file that must still count as no table.
  QTest::newRow("one byte short") << QByteArray(int(RecordsSize) - 1, '\x05');
}

// The reader must refuse the file first; then the dialog is opened modally and has to show the
// label in place of the table.
void DialogsTest::RecordsDialogWithoutATable() {
  QFETCH(QByteArray, bytes);
  QTemporaryDir folder;
  const QString path = QDir(folder.path()).filePath(QStringLiteral("Records.tvk"));
  if (bytes == "folder") {
    QVERIFY(QDir().mkdir(path));
  } else if (bytes != "missing") {
    // The file object ends with this block, which closes it, so the bytes are on disk before the
    // table is read below.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  QVERIFY(!ReadRecordsTable(folder.path().toStdString()));

  QWidget owner;
  owner.show();
  // Queued before ShowRecords, which returns only when the dialog is closed; the checks run in
  // that wait.
  QTimer::singleShot(0, &owner, [] {
    // A failed QVERIFY leaves only this lambda while ShowRecords goes on waiting, so this object
    // stands before the first check.
    const CloseModalAtEnd closer;
    auto* dialog = qobject_cast<RecordsDialog*>(QApplication::activeModalWidget());
    QVERIFY(dialog != nullptr);
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    QVERIFY(!dialog->findChild<QTableWidget*>(QStringLiteral("RecordsTable"))->isVisible());
    auto* empty = dialog->findChild<QLabel*>(QStringLiteral("RecordsEmpty"));
    QVERIFY(empty->isVisible());
    QVERIFY(empty->text().startsWith(QStringLiteral("Рекордов пока нет")));
    auto* close = dialog->findChild<QPushButton*>(QStringLiteral("RecordsClose"));
    if (!KeyboardFocusFollows()) {
      close->click();
      return;
    }
    QCOMPARE(QApplication::focusWidget(), close);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);  // "Закрыть"
  });
  ShowRecords(folder.path().toStdString(), &owner);
  QVERIFY(QApplication::activeModalWidget() == nullptr);
}

// The offsets follow from the layout: eight names of 11 bytes each (a length and ten characters)
// fill bytes 0 to 87, and the results follow from byte 88, four bytes each, lowest byte first.
void DialogsTest::RecordsDialogReadsADamagedTable() {
  // Lengths past the field, control bytes and bytes after the table: shown as far as they go.
  QByteArray bytes(int(RecordsSize) + 30, '\0');
  // The length says 255 where the field holds ten characters; the name shown must stop at ten and
  // not run into the next one.
  bytes[0] = char(0xFF);
  for (int i = 1; i <= 10; ++i) bytes[i] = char(0xC0 + i);  // "БВГДЕЖЗИЙК" in code page 1251
  // The second name starts at 11. Its line break must appear as "?", giving "A?B".
  bytes[11] = 3;
  bytes[12] = 'A';
  bytes[13] = '\n';
  bytes[14] = 'B';
  bytes[88] = char(0xFF);  // the first result: -1
  bytes[89] = char(0xFF);
  bytes[90] = char(0xFF);
  bytes[91] = char(0xFF);
  bytes[92] = 0x40;  // the second: 0x42 40 = 16960 + 0x0F0000 = 1000000
  bytes[93] = 0x42;
  // 0x0F here is worth 15 * 65536 = 983040, and with 16960 that makes 1000000; byte 95 keeps the
  // zero of the fill.
  bytes[94] = 0x0F;
  QTemporaryDir folder;
  QFile file(QDir(folder.path()).filePath(QStringLiteral("Records.tvk")));
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes);
  // Closing writes out what the file object still buffers; the dialog opens the file by itself.
  file.close();

  RecordsDialog dialog(folder.path().toStdString());
  // The dialog is not shown in this test: its constructor has already filled the table.
  auto* shown = dialog.findChild<QTableWidget*>(QStringLiteral("RecordsTable"));
  QCOMPARE(shown->rowCount(), 8);
  QCOMPARE(shown->item(0, 1)->text(), QStringLiteral("БВГДЕЖЗИЙК"));
  QCOMPARE(shown->item(0, 2)->text(), QStringLiteral("-1"));
  QCOMPARE(shown->item(1, 1)->text(), QStringLiteral("A?B"));
  QCOMPARE(shown->item(1, 2)->text(), Grouped({QStringLiteral("1"), QStringLiteral("000"), QStringLiteral("000")}));
  // A name of length 0 is shown as empty text, not as the "-" of an unused place in a stored
  // table.
  QCOMPARE(shown->item(2, 1)->text(), QString());
}

}  // namespace torvik::guitest

namespace torvik::guitest {

// The box the game shows whose text is `text`, while it is open.
static QMessageBox* OpenBox(const QString& text) {
  // All top-level windows are searched, since with two boxes open the active modal one would be
  // only the upper.
  for (QWidget* top : QApplication::topLevelWidgets()) {
    auto* box = qobject_cast<QMessageBox*>(top);
    if (box != nullptr && box->isVisible() && box->text() == text) return box;
  }
  return nullptr;
}

// A message while a box is open (a failure of something done from it) is a box of its own; each
// returns when its own box is closed. The one box the game keeps had been shown twice: the first
// wait then never ended.
void DialogsTest::BoxOpenedFromAnOpenBoxEndsInItsTurn() {
  // The waits are nested: the first Show runs the outer timer, and the second Show is called from
  // within it. `happened` records the order in which they return.
  QtDialogs dialogs(nullptr);
  QStringList happened;
  QTimer::singleShot(50, [&] {
    QVERIFY(OpenBox(QStringLiteral("Переход хода!")) != nullptr);
    // Set before the second Show, which blocks this lambda; it fires while both boxes wait and
    // closes only the upper one.
    QTimer::singleShot(50, [&] {
      happened << QStringLiteral("both open: %1").arg(OpenBox(QStringLiteral("Переход хода!")) != nullptr &&
                                                     OpenBox(QStringLiteral("Ошибка")) != nullptr);
      if (QMessageBox* second = OpenBox(QStringLiteral("Ошибка"))) second->button(QMessageBox::Ok)->click();
    });
    dialogs.Show(ErrorBox(QStringLiteral("Ошибка")));
    happened << QStringLiteral("second closed");
    // The first box gets its click only after the second Show has returned, so the inner wait ends
    // before the outer one.
    QTimer::singleShot(50, [&] {
      if (QMessageBox* first = OpenBox(QStringLiteral("Переход хода!"))) first->button(QMessageBox::Ok)->click();
    });
  });
  dialogs.Show(PlainBox(QStringLiteral("Переход хода!")));
  happened << QStringLiteral("first closed");
  QCOMPARE(happened, (QStringList{QStringLiteral("both open: 1"), QStringLiteral("second closed"),
                                  QStringLiteral("first closed")}));
  // The kept box serves the next message as before.
  QTimer::singleShot(50, [&] {
    if (QMessageBox* again = OpenBox(QStringLiteral("Ещё"))) again->button(QMessageBox::Ok)->click();
  });
  dialogs.Show(PlainBox(QStringLiteral("Ещё")));
}

}  // namespace torvik::guitest
