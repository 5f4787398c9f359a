// The intro, the main menu and the new-game setup, driven by clicks on the named controls.
#include <QFile>
#include <QLabel>
#include <QTimer>

#include "gui_support.h"
#include "gui_tests.h"
#include "look/up_down.h"
#include "storage/records_table.h"

namespace torvik::guitest {

void SetupTest::IntroStaysWhenTheFirstMelodyIsMissing() {
  Workdir work({2, 3, 4, 5, 6, 7});
  Recorder boxes;
  TMain main(Tunes(), nullptr, &boxes);
  main.show();
  QVERIFY(QTest::qWaitForWindowExposed(&main));
  QCOMPARE(main.windowTitle(), QStringLiteral("Торвик - введение"));
  QCOMPARE(main.size(), QSize(297, 245));

  ClickNamed(main, "Logo");
  QCOMPARE(boxes.shown.size(), std::size_t{1});
  QCOMPARE(boxes.shown[0].kind, Box::Kind::Failure);
  QCOMPARE(boxes.shown[0].caption, QStringLiteral("Торвик"));
  QVERIFY(boxes.shown[0].text.contains(QStringLiteral("1.wav")));
  QCOMPARE(main.windowTitle(), QStringLiteral("Торвик - введение"));
  QVERIFY(Button(main, "Logo") != nullptr && Button(main, "Logo")->isVisible());
  QVERIFY(Button(main, "New") == nullptr);

  // With the melody back, a second click starts over and reaches the menu.
  QVERIFY(QFile::link(QDir(QStringLiteral(TORVIK_DATA_DIR)).filePath(QStringLiteral("Music/1.wav")),
                      QStringLiteral("Music/1.wav")));
  ClickNamed(main, "Logo");
  QCOMPARE(boxes.shown.size(), std::size_t{1});
  QCOMPARE(main.windowTitle(), QStringLiteral("Торвик - главное меню"));
  QVERIFY(Button(main, "New") != nullptr);
}

void SetupTest::LoadButtonFollowsTheSaveIndex_data() {
  QTest::addColumn<bool>("indexFile");
  QTest::addColumn<bool>("loadEnabled");
  QTest::newRow("no index file") << false << false;
  QTest::newRow("empty index file") << true << true;
}

void SetupTest::LoadButtonFollowsTheSaveIndex() {
  QFETCH(bool, indexFile);
  QFETCH(bool, loadEnabled);
  Workdir work;
  if (indexFile) {
    QFile index(QStringLiteral("Saves.tvk"));
    QVERIFY(index.open(QIODevice::WriteOnly));
  }
  Recorder boxes;
  TMain main(Tunes(), nullptr, &boxes);
  main.show();
  QVERIFY(QTest::qWaitForWindowExposed(&main));
  ClickNamed(main, "Logo");
  QCOMPARE(main.windowTitle(), QStringLiteral("Торвик - главное меню"));
  QVERIFY(Button(main, "Saved") != nullptr);
  QCOMPARE(Button(main, "Saved")->isEnabled(), loadEnabled);
  QVERIFY(Button(main, "Saved")->isVisible());
  QVERIFY(!main.CurrentScreen()->BackBitmap.isNull());
  // The menu picture is what the window shows at its top-left corner.
  QCOMPARE(main.Canvas().pixel(5, 5), main.CurrentScreen()->BackBitmap.pixel(5, 5));
  QVERIFY(boxes.shown.empty());
}

void SetupTest::PlayerCountIsReadAndClamped_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<int>("players");
  QTest::addColumn<bool>("errorBox");
  QTest::newRow("start text") << QStringLiteral("2") << 2 << false;
  QTest::newRow("five") << QStringLiteral("5") << 5 << false;
  QTest::newRow("one") << QStringLiteral("1") << 2 << false;
  QTest::newRow("zero") << QStringLiteral("0") << 2 << false;
  QTest::newRow("minus five") << QStringLiteral("-5") << 2 << false;
  QTest::newRow("nine") << QStringLiteral("9") << 8 << false;
  QTest::newRow("three hundred") << QStringLiteral("300") << 8 << false;
  QTest::newRow("plus sign") << QStringLiteral("+3") << 3 << false;
  QTest::newRow("letters") << QStringLiteral("abc") << 2 << true;
  QTest::newRow("empty") << QString() << 2 << true;
  QTest::newRow("digits and letters") << QStringLiteral("4x") << 2 << true;
  QTest::newRow("past 32 bits") << QStringLiteral("99999999999") << 2 << true;
}

void SetupTest::PlayerCountIsReadAndClamped() {
  QFETCH(QString, typed);
  QFETCH(int, players);
  QFETCH(bool, errorBox);
  Workdir work;
  Recorder boxes;
  TMain main(Tunes(), nullptr, &boxes);
  ToSetup(main);
  EnterCount(main, typed);

  QCOMPARE(int{main.Session().Game.PlayerCount()}, players);
  if (errorBox) {
    QCOMPARE(boxes.shown.size(), std::size_t{1});
    const Box expected{Box::Kind::Error, QStringLiteral("Error"),
                       QStringLiteral("Русским языком написано было -\rКОЛИЧЕСТВО игроков 2-8\r"
                                      "Игра начнётся с 2-мя игроками"),
                       std::nullopt};
    QCOMPARE(boxes.shown[0], expected);
  } else {
    QVERIFY(boxes.shown.empty());
  }
  // The count phase is over: the field is gone, the kind selector waits for player 1.
  QVERIFY(Find<QLineEdit>(main, "CountEdit") == nullptr);
  QVERIFY(Find<RadioGroup>(main, "PlT")->isVisible());
  QCOMPARE(Find<QLabel>(main, "PlayerLabel")->text(), QStringLiteral("Игрок :1"));
  QVERIFY(!Button(main, "All")->isEnabled());
  QCOMPARE(int{main.Session().Game.Board.RateLevel[1]}, 10);
  QCOMPARE(int{main.Session().Game.Board.TrackX[8][33]}, 622);
}

// Enter pressed in the count field itself goes on to the kinds, as "ВСЁ!" does: the field that
// goes away is still inside its own key handler, and the window must outlive it.
void SetupTest::EnterInTheCountFieldGoesOn_data() {
  QTest::addColumn<bool>("hosted");
  QTest::addColumn<bool>("selectAll");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<int>("players");
  QTest::newRow("Ctrl+A, Enter") << false << true << QString() << 2;
  QTest::newRow("typed, Enter") << false << true << QStringLiteral("5") << 5;
  QTest::newRow("hosted: Ctrl+A, Enter") << true << true << QString() << 2;
  QTest::newRow("hosted: typed, Enter") << true << false << QStringLiteral("3") << 3;
}

void SetupTest::EnterInTheCountFieldGoesOn() {
  QFETCH(bool, hosted);
  QFETCH(bool, selectAll);
  QFETCH(QString, typed);
  QFETCH(int, players);
  Workdir work;
  Recorder boxes;
  TMain main(Tunes(), nullptr, &boxes);
  main.show();
  QVERIFY(QTest::qWaitForWindowExposed(&main));
  ClickNamed(main, "Logo");
  if (hosted) {
    boxes.network = NetworkChoice{};
    ClickNamed(main, "Network");
  } else {
    ClickNamed(main, "New");
  }
  auto* edit = Find<QLineEdit>(main, "CountEdit");
  QVERIFY(edit != nullptr);
  edit->setFocus();
  if (selectAll) QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  if (!typed.isEmpty()) {
    QTest::keyClick(edit, Qt::Key_Backspace);
    TypeText(edit, typed);
  }
  // The field may go, but not while its own key handler still runs (Qt's code goes on using it
  // there: a crash in a build without the sanitizer's quarantine).
  bool handling = true;
  bool goneInside = false;
  QObject::connect(edit, &QObject::destroyed, [&] { goneInside = goneInside || handling; });
  QTest::keyClick(edit, Qt::Key_Return);
  handling = false;
  QVERIFY(!goneInside);
  // Past the handler and the deferred deletions: the window is whole and on the next step.
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCOMPARE(int{main.Session().Game.PlayerCount()}, players);
  QVERIFY(Find<QLineEdit>(main, "CountEdit") == nullptr);
  auto* kinds = Find<RadioGroup>(main, "PlT");
  QVERIFY(kinds != nullptr && kinds->isVisible());
  QCOMPARE(kinds->Count(), hosted ? 5 : 4);
  QVERIFY(boxes.shown.empty());
}

void SetupTest::SpinnerWrapsAndStartsFromTheTypedCount() {
  Workdir work;
  Recorder boxes;
  TMain main(Tunes(), nullptr, &boxes);
  ToSetup(main);
  auto* edit = Find<QLineEdit>(main, "CountEdit");
  auto* spinner = Find<UpDown>(main, "CountUpDown");
  QVERIFY(spinner != nullptr);
  QCOMPARE(edit->text(), QStringLiteral("2"));
  spinner->stepDown();
  QCOMPARE(edit->text(), QStringLiteral("8"));
  spinner->stepUp();
  QCOMPARE(edit->text(), QStringLiteral("2"));
  edit->setText(QStringLiteral("5"));
  spinner->stepUp();
  QCOMPARE(edit->text(), QStringLiteral("6"));
  ClickNamed(main, "All");
  QCOMPARE(int{main.Session().Game.PlayerCount()}, 6);
}

void SetupTest::PlayersAreRegisteredOneByOne() {
  Workdir work;
  Recorder boxes;
  TMain main(Tunes(), nullptr, &boxes);
  ToSetup(main);
  EnterCount(main, QStringLiteral("4"));
  auto* kinds = Find<RadioGroup>(main, "PlT");
  auto* name = Find<QLineEdit>(main, "NameEdit");

  // A person: twelve letters keep their first ten.
  Choose(kinds->Item(0));
  QVERIFY(name->isVisible());
  QVERIFY(Button(main, "All")->isEnabled());
  TypeText(name, QStringLiteral("Александрина"));
  ClickNamed(main, "All");
  QCOMPARE(main.Session().Game.Players[0], NewPerson(Cp("Александри")));
  QCOMPARE(Find<QLabel>(main, "PlayerLabel")->text(), QStringLiteral("Игрок :2"));
  QCOMPARE(kinds->ItemIndex(), -1);
  QVERIFY(!name->isVisible());

  // "Человек", a name typed, then "Компьютер": a computer player; the text waits in the field.
  Choose(kinds->Item(0));
  TypeText(name, QStringLiteral("Боря"));
  Choose(kinds->Item(1));
  QCOMPARE(main.Session().Game.Players[1], NewComputer());
  QVERIFY(!Button(main, "All")->isEnabled());
  Choose(kinds->Item(0));
  QCOMPARE(name->text(), QStringLiteral("Боря"));

  // An empty name is a name too.
  name->clear();
  ClickNamed(main, "All");
  QCOMPARE(main.Session().Game.Players[2], NewPerson(""));

  // The last registration does not start the game: one more press of "ВСЁ!" does.
  Choose(kinds->Item(1));
  QCOMPARE(main.Session().Game.Players[3], NewComputer());
  QVERIFY(Button(main, "All")->isEnabled());
  QVERIFY(!kinds->isVisible());
  QVERIFY(Find<QLineEdit>(main, "NameEdit") == nullptr || !Find<QLineEdit>(main, "NameEdit")->isVisible());
  QCOMPARE(main.windowTitle(), QStringLiteral("Торвик - новая игра"));
  QCOMPARE(int{main.Session().SaveRecord.CurrentPlayer}, int{NewGameMark});
}

void SetupTest::PersonNamedComputerIsPlayedByTheComputer() {
  Workdir work;
  Recorder boxes;
  FixedClock clock(40'000'000);
  TMain main(Tunes(), &clock, &boxes);
  SetUpGame(main, {Person(QStringLiteral("Компьютер")), Computer()});
  if (QTest::currentTestFailed()) return;
  QCOMPARE(main.Session().Game.Players[0].HighPrice[1], uint16_t{100});

  // Any event handled during the game means it waited for a person: then leave at once.
  bool waitedForPerson = false;
  QTimer watchdog;
  watchdog.setSingleShot(true);
  connect(&watchdog, &QTimer::timeout, &main, [&] {
    waitedForPerson = true;
    ClickNamed(main, "Ext");
  });
  watchdog.start(0);
  ClickNamed(main, "All");
  watchdog.stop();

  QVERIFY(!waitedForPerson);
  QCOMPARE(boxes.Count(TurnChangeText), 50);
  // The person's memo of 100 stayed: a computer turn never touches HighPrice.
  for (int f = 1; f <= FirmCount; ++f) QCOMPARE(main.Session().Game.Players[0].HighPrice[f], uint16_t{100});
  QVERIFY(QFile::exists(QStringLiteral("Records.tvk")));
  QVERIFY(!Button(main, "Saveg")->isEnabled());
}

void SetupTest::StrongComputerIsOfferedUnderTheComputer() {
  Workdir work;
  Recorder boxes;
  FixedClock clock(30'000'000);
  TMain main(Tunes(), &clock, &boxes);
  ToSetup(main);
  EnterCount(main, QStringLiteral("2"));
  auto* kinds = Find<RadioGroup>(main, "PlT");
  QCOMPARE(kinds->Count(), 4);
  QCOMPARE(kinds->Item(0)->text(), QStringLiteral("Человек"));
  QCOMPARE(kinds->Item(1)->text(), QStringLiteral("Компьютер"));
  QCOMPARE(kinds->Item(2)->text(), QStringLiteral("Компьютер+"));
  QCOMPARE(kinds->Item(3)->text(), QStringLiteral("Программа…"));

  // The two choices stand where a group of those two alone puts them; the new one right under
  // "Компьютер", inside the frame, above the name prompt.
  RadioGroup two(&main, QStringLiteral("Тип игрока "), 2, QRect(32, 64, 233, 33));
  two.AddItem(QStringLiteral("Человек"));
  two.AddItem(QStringLiteral("Компьютер"));
  QCOMPARE(kinds->pos(), QPoint(32, 64));
  QCOMPARE(kinds->width(), 233);
  QCOMPARE(kinds->Item(0)->geometry(), two.Item(0)->geometry());
  QCOMPARE(kinds->Item(1)->geometry(), two.Item(1)->geometry());
  QCOMPARE(kinds->Item(2)->x(), kinds->Item(1)->x());
  QVERIFY(kinds->Item(2)->y() >= kinds->Item(1)->geometry().bottom());
  QVERIFY(kinds->rect().contains(kinds->Item(2)->geometry()));
  // The program under "Человек", on the same line as "Компьютер+".
  QCOMPARE(kinds->Item(3)->x(), kinds->Item(0)->x());
  QCOMPARE(kinds->Item(3)->y(), kinds->Item(2)->y());
  QVERIFY(kinds->rect().contains(kinds->Item(3)->geometry()));
  QVERIFY(!kinds->Item(3)->geometry().intersects(kinds->Item(2)->geometry()));
  QVERIFY(kinds->geometry().bottom() <= 112);

  // Like "Компьютер", the choice registers the player at once.
  Choose(kinds->Item(2));
  QCOMPARE(main.Session().Game.Players[0], NewStrongComputer());
  QCOMPARE(kinds->ItemIndex(), -1);
  QCOMPARE(Find<QLabel>(main, "PlayerLabel")->text(), QStringLiteral("Игрок :2"));
  Choose(kinds->Item(2));
  QCOMPARE(main.Session().Game.Players[1], NewStrongComputer());
  QVERIFY(Button(main, "All")->isEnabled());

  // Two of them play the whole game by themselves; the winner's name reaches the records.
  bool waitedForPerson = false;
  QTimer watchdog;
  watchdog.setSingleShot(true);
  connect(&watchdog, &QTimer::timeout, &main, [&] {
    waitedForPerson = true;
    ClickNamed(main, "Ext");
  });
  watchdog.start(0);
  ClickNamed(main, "All");
  watchdog.stop();
  QVERIFY(!waitedForPerson);
  QCOMPARE(boxes.Count(TurnChangeText), 50);
  QFile file(QStringLiteral("Records.tvk"));
  QVERIFY(file.open(QIODevice::ReadOnly));
  const QByteArray raw = file.readAll();
  QCOMPARE(raw.size(), qsizetype{RecordsSize});
  std::array<uint8_t, RecordsSize> bytes{};
  std::copy(raw.begin(), raw.end(), bytes.begin());
  QCOMPARE(FromCp1251(DecodeRecords(bytes).Name(1)), std::string("Компьютер+"));
}

}  // namespace torvik::guitest
