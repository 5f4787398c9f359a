// The end of a game of computer players: the records file, the end screen, and what stops it.
#include <QCoreApplication>
#include <QExposeEvent>
#include <QFile>
#include <QWindow>
#include <QFileInfo>

#include "gui_support.h"
#include "gui_tests.h"
#include "look/pictures.h"
#include "storage/records_table.h"

namespace torvik::guitest {

void EndTest::EndScreenAfterTheLastTurn_data() {
  QTest::addColumn<bool>("recordsPicture");
  QTest::addColumn<QByteArray>("recordsFile");  // "none" for no file
  QTest::addColumn<QString>("failure");          // a word of the expected error box, or empty
  QTest::addColumn<bool>("damaged");             // the records file is kept aside, said once
  QTest::newRow("first game") << true << QByteArray("none") << QString() << false;
  QTest::newRow("no records picture") << false << QByteArray("none") << QStringLiteral("TOfRec.tvk") << false;
  QTest::newRow("empty records file") << true << QByteArray() << QString() << true;
  QTest::newRow("short records file") << true << QByteArray(119, 'x') << QString() << true;
}

void EndTest::EndScreenAfterTheLastTurn() {
  QFETCH(bool, recordsPicture);
  QFETCH(QByteArray, recordsFile);
  QFETCH(QString, failure);
  QFETCH(bool, damaged);
  Workdir work;
  if (!recordsPicture) {
    // A picture folder of links to every picture but the records table.
    QVERIFY(QFile::remove(QStringLiteral("Images")));
    QDir().mkdir(QStringLiteral("Images"));
    const QDir pictures(QDir(QStringLiteral(TORVIK_DATA_DIR)).filePath(QStringLiteral("Images")));
    for (const QString& name : pictures.entryList(QDir::Files)) {
      if (name != QStringLiteral("TOfRec.tvk")) QFile::link(pictures.filePath(name), QStringLiteral("Images/") + name);
    }
  }
  if (recordsFile != "none") {
    QFile file(QStringLiteral("Records.tvk"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(recordsFile);
  }
  Recorder boxes;
  FixedClock clock(50'000'000);
  TMain main(Tunes(), &clock, &boxes);
  SetUpGame(main, {Computer(), Computer()});
  if (QTest::currentTestFailed()) return;
  ClickNamed(main, "All");

  QCOMPARE(boxes.Count(TurnChangeText), 50);
  QVERIFY(main.isVisible());
  QVERIFY(Button(main, "Ext")->isEnabled());
  if (!failure.isEmpty()) {
    QCOMPARE(boxes.shown.size(), std::size_t{51});
    QCOMPARE(boxes.shown.back().kind, Box::Kind::Failure);
    QCOMPARE(boxes.shown.back().caption, QStringLiteral("Торвик"));
    QVERIFY2(boxes.shown.back().text.contains(failure), qPrintable(boxes.shown.back().text));
    // The end stopped there, but the game is over: it cannot be saved and played again, and
    // another game can be started; the help stays usable.
    QVERIFY(!Button(main, "Saveg")->isEnabled());
    QVERIFY(Button(main, "QXlogo")->isEnabled());
    QVERIFY(Button(main, "Again") != nullptr && Button(main, "Again")->isVisible());
    QCOMPARE(QFileInfo(QStringLiteral("Records.tvk")).size(), qint64{recordsFile == "none" ? 0 : recordsFile.size()});
    return;
  }

  if (damaged) {
    // One box names the damaged file and where it was kept; that file holds the old bytes.
    QCOMPARE(boxes.shown.size(), std::size_t{51});
    QCOMPARE(boxes.shown.back().kind, Box::Kind::Failure);
    QVERIFY2(boxes.shown.back().text.contains(QStringLiteral("Records.tvk")), qPrintable(boxes.shown.back().text));
    QVERIFY2(boxes.shown.back().text.contains(QStringLiteral("Records.bad")), qPrintable(boxes.shown.back().text));
    QFile kept(QStringLiteral("Records.bad"));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), recordsFile);
  } else {
    QCOMPARE(boxes.shown.size(), std::size_t{50});
  }
  QVERIFY(!Button(main, "Saveg")->isEnabled());
  QVERIFY(!Button(main, "QXlogo")->isEnabled());
  QCOMPARE(QFileInfo(QStringLiteral("Records.tvk")).size(), qint64{120});
  QCOMPARE(main.Session().RecordsTable.Name(1), ComputerName());
  QCOMPARE(main.Session().RecordsTable.Scores[1], std::max(main.Session().Game.Players[0].Money, main.Session().Game.Players[1].Money));
  for (int k = 2; k <= 8; ++k) {
    QCOMPARE(main.Session().RecordsTable.Name(k), std::string("-"));
    QCOMPARE(main.Session().RecordsTable.Scores[k], 0);
  }

  // The records picture lies at (256, 189) beneath the winner's name in red on white.
  const QImage records = LoadPicture(QStringLiteral("Images/TOfRec.tvk"));
  const QPoint corner(records.width() - 3, records.height() - 3);
  QCOMPARE(main.Canvas().pixel(QPoint(256, 189) + corner), records.pixel(corner));
  int red = 0;
  int white = 0;
  for (int x = 353; x < 393; ++x) {
    for (int y = 217; y < 233; ++y) {
      red += IsRed(main.Canvas().pixel(x, y)) ? 1 : 0;
      white += main.Canvas().pixel(x, y) == qRgb(255, 255, 255) ? 1 : 0;
    }
  }
  QVERIFY(red > 20);
  QVERIFY(white > 100);

  // Uncovered, the window draws the play screen again: the end screen is gone where it was exposed.
  QExposeEvent uncovered(QRegion(256, 189, 300, 215));
  QCoreApplication::sendEvent(main.windowHandle(), &uncovered);
  QCOMPARE(main.Canvas().pixel(259, 192), main.CurrentScreen()->BackBitmap.pixel(259, 192));
  QVERIFY(main.Canvas().pixel(QPoint(256, 189) + corner) != records.pixel(corner));
}

// A play screen without its board picture cannot be shown: the run ends with the error instead
// of leaving a frameless window on top with no exit button.
void EndTest::MissingPlayPictureEndsTheRunWithItsName() {
  Workdir work;
  QVERIFY(QFile::remove(QStringLiteral("Images")));
  QDir().mkdir(QStringLiteral("Images"));
  const QDir pictures(QDir(QStringLiteral(TORVIK_DATA_DIR)).filePath(QStringLiteral("Images")));
  for (const QString& name : pictures.entryList(QDir::Files)) {
    if (name != QStringLiteral("Tablo.tvk")) QFile::link(pictures.filePath(name), QStringLiteral("Images/") + name);
  }
  Recorder boxes;
  FixedClock clock(1000);
  TMain main(Tunes(), &clock, &boxes);
  SetUpGame(main, {Computer(), Computer()});
  if (QTest::currentTestFailed()) return;
  ClickNamed(main, "All");

  QCOMPARE(boxes.Count(TurnChangeText), 0);
  QCOMPARE(boxes.shown.size(), std::size_t{1});
  QCOMPARE(boxes.shown.back().kind, Box::Kind::Failure);
  QVERIFY2(boxes.shown.back().text.contains(QStringLiteral("Tablo.tvk")), qPrintable(boxes.shown.back().text));
  QVERIFY(!main.isVisible());
  QVERIFY(Button(main, "Yes") == nullptr);
  QVERIFY(main.windowTitle() != QStringLiteral("Play"));
}

}  // namespace torvik::guitest
