// Saving from the play screen, the load screen's list, and choices that cannot be used.
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <vector>

#include "gui_support.h"
#include "gui_tests.h"
#include "storage/slot_codec.h"
#include "storage/saves.h"

namespace torvik::guitest {
namespace {

// Intro -> main menu -> load screen.
void ToLoadScreen(TMain& main) {
  main.show();
  // A failed check here returns only from this helper, so the callers ask currentTestFailed()
  // before going on.
  QVERIFY(QTest::qWaitForWindowExposed(&main));
  ClickNamed(main, "Logo");
  ClickNamed(main, "Saved");
  QVERIFY(Find<RadioGroup>(main, "SlotGroup") != nullptr);
  QCOMPARE(main.windowTitle(), QStringLiteral("Торвик - загрузка"));
}

// The captions in the order of the list, with the mark of the last save where a caption carries
// it.
QStringList Items(RadioGroup* group) {
  QStringList items;
  for (int i = 0; i < group->Count(); ++i) items << group->Item(i)->text();
  return items;
}

// The bytes of a slot the game could have written: two persons, seat 1 to move at turn 7.
std::array<uint8_t, SaveGameSize> GoodSlot() {
  // The state goes through the game's own SaveGame, so the record is filled as a real save fills
  // it, and is then encoded to bytes that the tests may alter.
  GameState state;
  state.Players = {NewPerson(Cp("Аня")), NewPerson(Cp("Боря"))};
  ComputeBoard(state.Board);
  // Set after ComputeBoard, so that computing the board cannot overwrite it. The value is looked
  // for again once a slot is loaded.
  state.Board.RateLevel[4] = 17;
  state.CurrentPlayer = 1;
  state.MovesMade = 7;
  TSaveGame record;
  uint8_t last = 0;
  // SaveGame is given a folder of its own, so making the record leaves no slot or index in the
  // folder the test works in.
  QTemporaryDir scratch;
  SaveGame(scratch.path().toStdString(), state, record, last);
  return EncodeSaveGame(record);
}

// A relative name lands in the current folder, so the tests create their Workdir before calling
// this. The file is closed on return.
void WriteFile(const QString& name, const QByteArray& bytes) {
  QFile file(name);
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  QCOMPARE(file.write(bytes), bytes.size());
}

// QByteArray copies the bytes, so the array passed in may be a temporary.
QByteArray Bytes(const std::array<uint8_t, SaveGameSize>& record) {
  return QByteArray(reinterpret_cast<const char*>(record.data()), static_cast<qsizetype>(record.size()));
}

}  // namespace

// One window plays, saves twice and closes; a second one, sharing nothing with it but the files in
// the folder, must resume the same state.
void SavesTest::SavedGameResumesInANewWindow() {
  Workdir work;
  GameState saved;
  {
    Recorder boxes;
    TMain main(Tunes(), nullptr, &boxes);
    SetUpGame(main, {Computer(), Person(QStringLiteral("Аня"))});
    if (QTest::currentTestFailed()) return;
    // Queued before "All" is clicked, because that click returns only when the game is left. The
    // computer in seat 0 moves first, and the script runs at the person's question.
    QTimer::singleShot(0, &main, [&] {
      // Seat 1's first turn, after a sale: the save keeps the sale.
      ClickNamed(main, "Yes");
      // Firm 2, then 3 shares, which is the whole holding: Shares[2] must drop to 0.
      Type(main, QStringLiteral("2"));
      ClickNamed(main, "Yes");
      Type(main, QStringLiteral("3"));
      ClickNamed(main, "Yes");
      QCOMPARE(main.Session().Game.Players[1].Shares[2], 0);
      // Each save takes a slot of its own, hence Save1.tvk and Save2.tvk below.
      ClickNamed(main, "Saveg");
      ClickNamed(main, "Saveg");
      // Copied while the game still runs, before "Ext" leaves it.
      saved = main.Session().Game;
      ClickNamed(main, "Ext");
    });
    ClickNamed(main, "All");
    QCOMPARE(boxes.Count(TurnChangeText), 1);
    QCOMPARE(boxes.shown.size(), std::size_t{1});  // saving is silent
  }
  QCOMPARE(QFileInfo(QStringLiteral("Save1.tvk")).size(), qint64{1716});
  QCOMPARE(QFileInfo(QStringLiteral("Save2.tvk")).size(), qint64{1716});
  QFile index(QStringLiteral("Saves.tvk"));
  QVERIFY(index.open(QIODevice::ReadOnly));
  // The index is a single byte, the number of the slot saved last.
  QCOMPARE(index.readAll(), QByteArray(1, '\2'));
  index.close();

  Recorder boxes;
  TMain main(Tunes(), nullptr, &boxes);
  ToLoadScreen(main);
  if (QTest::currentTestFailed()) return;
  auto* choices = Find<RadioGroup>(main, "SlotGroup");
  QCOMPARE(Items(choices), (QStringList{QStringLiteral("Игра 1"), QStringLiteral("Игра 2(последняя)")}));
  ClickNamed(main, "Load");  // nothing chosen: nothing happens
  QCOMPARE(main.windowTitle(), QStringLiteral("Торвик - загрузка"));

  GameState resumed;
  // Set before "Load" is clicked, since that click too returns only after the game is left.
  QTimer::singleShot(0, &main, [&] {
    resumed = main.Session().Game;
    // The question that follows a sale, not the turn's opening "Продаёшь?": the save keeps the
    // place within the turn.
    QCOMPARE(Pager(main), QStringLiteral("Ещё продашь?"));
    ClickNamed(main, "Ext");
  });
  Choose(choices->Item(1));
  ClickNamed(main, "Load");
  QCOMPARE(resumed.Players, saved.Players);
  QCOMPARE(resumed.Board, saved.Board);
  QCOMPARE(int{resumed.CurrentPlayer}, 1);
  QCOMPARE(int{resumed.MovesMade}, int{saved.MovesMade});
  // Once the loaded game has been left, the session's record holds NewGameMark and not the seat 1
  // that was loaded.
  QCOMPARE(int{main.Session().SaveRecord.CurrentPlayer}, int{NewGameMark});
  QVERIFY(boxes.shown.empty());
}

// Only an index naming a listed slot marks a caption; in the other rows the list is the same
// without a mark.
void SavesTest::LoadScreenListsTheSlots_data() {
  QTest::addColumn<QByteArray>("index");
  QTest::addColumn<QStringList>("items");
  const QStringList unmarked{QStringLiteral("Игра 1"), QStringLiteral("Игра 2"), QStringLiteral("Игра 5")};
  QTest::newRow("index names slot 2")
      << QByteArray(1, '\2') << QStringList{QStringLiteral("Игра 1"), QStringLiteral("Игра 2(последняя)"),
                                            QStringLiteral("Игра 5")};
  QTest::newRow("empty index") << QByteArray() << unmarked;
  // One byte of value zero, unlike the empty file of the row above.
  QTest::newRow("index holds 0") << QByteArray(1, '\0') << unmarked;
  // The escape is octal: '\11' is 9, a slot that has no file here.
  QTest::newRow("index holds 9") << QByteArray(1, '\11') << unmarked;
}

void SavesTest::LoadScreenListsTheSlots() {
  QFETCH(QByteArray, index);
  QFETCH(QStringList, items);
  Workdir work;
  WriteFile(QStringLiteral("Saves.tvk"), index);
  // Slots 3 and 4 are left out, so an item's position and its slot number differ: the item at
  // index 2 is slot 5.
  for (int slot : {1, 2, 5}) WriteFile(QStringLiteral("Save%1.tvk").arg(slot), Bytes(GoodSlot()));
  Recorder boxes;
  TMain main(Tunes(), nullptr, &boxes);
  ToLoadScreen(main);
  if (QTest::currentTestFailed()) return;
  auto* choices = Find<RadioGroup>(main, "SlotGroup");
  QCOMPARE(choices->title(), QStringLiteral("Выбирайте "));
  QCOMPARE(Button(main, "Load")->text(), QStringLiteral("Вот эту"));
  QCOMPARE(Items(choices), items);
  // Even the slot marked as last is not chosen beforehand.
  QCOMPARE(choices->ItemIndex(), -1);
  QVERIFY(boxes.shown.empty());

  // The third item is slot 5.
  GameState resumed;
  QTimer::singleShot(0, &main, [&] {
    resumed = main.Session().Game;
    ClickNamed(main, "Ext");
  });
  Choose(choices->Item(2));
  ClickNamed(main, "Load");
  QCOMPARE(int{resumed.Board.RateLevel[4]}, 17);
  QCOMPARE(int{resumed.CurrentPlayer}, 1);
  QCOMPARE(int{resumed.MovesMade}, 7);
}

void SavesTest::UnusableSlotsAreRefused_data() {
  QTest::addColumn<QByteArray>("slot");
  QTest::addColumn<bool>("deleteAfterListing");
  QTest::addColumn<int>("kind");
  QTest::addColumn<bool>("screenStays");
  QByteArray broken = Bytes(GoodSlot());
  // Byte 1712 holds the number of players, 1713 the seat to move and 1714 the turn counter.
  broken[1712] = 0;  // no players
  QByteArray wrongSeat = Bytes(GoodSlot());
  // Seats count from 0, so with two players 0 and 1 are valid and 2 is the first that is not.
  wrongSeat[1713] = 2;  // seat 2 of 2 players
  QTest::newRow("no players") << broken << false << int(Box::Kind::Error) << true;
  QTest::newRow("seat past the players") << wrongSeat << false << int(Box::Kind::Error) << true;
  // 100 bytes of 1716. This is the one row that expects a Failure box, which names the file; the
  // others expect the plain reading error.
  QTest::newRow("short file") << Bytes(GoodSlot()).left(100) << false << int(Box::Kind::Failure) << true;
  QTest::newRow("deleted after listing") << Bytes(GoodSlot()) << true << int(Box::Kind::Error) << true;
}

// No timer is needed to leave a game here: a refused slot starts none, so the click on "Load"
// simply returns.
void SavesTest::UnusableSlotsAreRefused() {
  QFETCH(QByteArray, slot);
  QFETCH(bool, deleteAfterListing);
  QFETCH(int, kind);
  QFETCH(bool, screenStays);
  Workdir work;
  WriteFile(QStringLiteral("Saves.tvk"), QByteArray(1, '\1'));
  WriteFile(QStringLiteral("Save1.tvk"), slot);
  Recorder boxes;
  TMain main(Tunes(), nullptr, &boxes);
  ToLoadScreen(main);
  if (QTest::currentTestFailed()) return;
  // Removed only after the list is built, so the item can still be chosen although its file is
  // gone.
  if (deleteAfterListing) QVERIFY(QFile::remove(QStringLiteral("Save1.tvk")));
  auto* choices = Find<RadioGroup>(main, "SlotGroup");
  QCOMPARE(choices->Count(), 1);
  Choose(choices->Item(0));
  ClickNamed(main, "Load");

  QCOMPARE(boxes.shown.size(), std::size_t{1});
  const Box& box = boxes.shown[0];
  QCOMPARE(int(box.kind), kind);
  if (box.kind == Box::Kind::Error) {
    QCOMPARE(box.caption, QStringLiteral("Error"));
    QCOMPARE(box.text, QStringLiteral("Ошибка чтения файла"));
  } else {
    QCOMPARE(box.caption, QStringLiteral("Торвик"));
    QVERIFY(box.text.contains(QStringLiteral("Save1.tvk")));
  }
  QCOMPARE(main.isVisible(), screenStays);
  QCOMPARE(main.windowTitle(), QStringLiteral("Торвик - загрузка"));
  QVERIFY(Find<RadioGroup>(main, "SlotGroup") != nullptr);
  // A refused slot leaves no players behind in the session.
  QVERIFY(main.Session().Game.Players.empty());
}

void SavesTest::LoadScreenLeadsBackToTheMenu_data() {
  QTest::addColumn<bool>("byEscape");
  QTest::addColumn<bool>("withSlot");
  QTest::newRow("Escape, nothing to choose") << true << false;
  QTest::newRow("close box, nothing to choose") << false << false;
  QTest::newRow("Escape, a slot not wanted") << true << true;
  QTest::newRow("close box, a slot not wanted") << false << true;
}

void SavesTest::LoadScreenLeadsBackToTheMenu() {
  QFETCH(bool, byEscape);
  QFETCH(bool, withSlot);
  Workdir work;
  // The index names slot 1 even when no such file is written; the list must then be empty.
  WriteFile(QStringLiteral("Saves.tvk"), QByteArray(1, '\1'));
  if (withSlot) WriteFile(QStringLiteral("Save1.tvk"), Bytes(GoodSlot()));
  Recorder boxes;
  TMain main(Tunes(), nullptr, &boxes);
  ToLoadScreen(main);
  if (QTest::currentTestFailed()) return;
  // Twice there and back: the menu that comes back works like the first one.
  for (int round = 0; round < 2; ++round) {
    // The first round is already on the load screen, brought there by ToLoadScreen.
    if (round > 0) ClickNamed(main, "Saved");
    QCOMPARE(main.windowTitle(), QStringLiteral("Торвик - загрузка"));
    QCOMPARE(Find<RadioGroup>(main, "SlotGroup")->Count(), withSlot ? 1 : 0);
    QVERIFY(main.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    if (byEscape) {
      QTest::keyClick(&main, Qt::Key_Escape);
    } else {
      // close() returns false when the window refuses to close.
      QVERIFY(!main.close());  // the close box does not end the program here
    }
    QCOMPARE(main.windowTitle(), QStringLiteral("Торвик - главное меню"));
    QVERIFY(main.isVisible());
    // The list must be gone from the window, not just hidden, as the next round looks it up by the
    // same name.
    QVERIFY(Find<RadioGroup>(main, "SlotGroup") == nullptr);
    QVERIFY(Button(main, "Load") == nullptr);
    QVERIFY(Button(main, "New") != nullptr && Button(main, "New")->isVisible());
    QVERIFY(Button(main, "Saved") != nullptr && Button(main, "Saved")->isEnabled());
    // The menu has a close box of its own, which ends the program.
    QVERIFY(main.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    // One pixel of the canvas is compared with the current screen's background, to see that the
    // menu was painted again.
    QCOMPARE(main.Canvas().pixel(5, 5), main.CurrentScreen()->BackBitmap.pixel(5, 5));
  }
  // A new game still starts from the menu that came back.
  ClickNamed(main, "New");
  QVERIFY(Find<QLineEdit>(main, "CountEdit") != nullptr);
  QCOMPARE(main.windowTitle(), QStringLiteral("Торвик - новая игра"));
  QVERIFY(boxes.shown.empty());
}

void SavesTest::EnterLoadsTheSlotInFocus_data() {
  QTest::addColumn<QList<int>>("keys");
  QTest::addColumn<int>("slot");
  // Slots 1, 2 and 5, slot 2 saved last: the keyboard starts there.
  QTest::newRow("Enter at once") << QList<int>{} << 2;
  // The arrows go through the listed slots, so Down from 2 lands on 5.
  QTest::newRow("Down, Enter") << QList<int>{Qt::Key_Down} << 5;
  QTest::newRow("Up, Enter") << QList<int>{Qt::Key_Up} << 1;
}

// Nothing is chosen when the load screen opens (a click chooses, then "Вот эту"); Enter loads
// the slot the keyboard is on, which had done nothing.
void SavesTest::EnterLoadsTheSlotInFocus() {
  QFETCH(QList<int>, keys);
  QFETCH(int, slot);
  Workdir work;
  WriteFile(QStringLiteral("Saves.tvk"), QByteArray(1, '\x02'));
  for (int n : {1, 2, 5}) {
    std::array<uint8_t, SaveGameSize> record = GoodSlot();
    // Slots 1, 2 and 5 get the counters 3, 5 and 11.
    record[1714] = static_cast<uint8_t>(2 * n + 1);  // the turn counter tells the slots apart
    WriteFile(QStringLiteral("Save%1.tvk").arg(n), Bytes(record));
  }
  Recorder boxes;
  TMain main(Tunes(), nullptr, &boxes);
  ToLoadScreen(main);
  if (QTest::currentTestFailed()) return;
  auto* choices = Find<RadioGroup>(main, "SlotGroup");
  QCOMPARE(choices->ItemIndex(), -1);
  // The item at index 1 is slot 2: it has the focus while ItemIndex() is still -1.
  QCOMPARE(main.focusWidget(), static_cast<QWidget*>(choices->Item(1)));
  // No slot holds -1, so if Enter starts no game the comparison below fails.
  int moves = -1;
  QTimer::singleShot(0, &main, [&] {
    moves = main.Session().Game.MovesMade;
    ClickNamed(main, "Ext");
  });
  // The focus is asked for anew at each key, because an arrow moves it to another item.
  for (int key : keys) QTest::keyClick(main.focusWidget(), static_cast<Qt::Key>(key));
  QTest::keyClick(main.focusWidget(), Qt::Key_Return);
  // For Down the slot is 5, so the loaded game must stand at 2 * 5 + 1 = 11.
  QCOMPARE(moves, 2 * slot + 1);
  QVERIFY(boxes.shown.empty());
}

}  // namespace torvik::guitest
