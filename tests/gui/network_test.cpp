// Network play's windows: the join code as typed, the "Сетевая игра" dialog's refusals and
// choices, the menu's way to a hosted setup with seats "По сети", the host's room window (who is
// there, the hand-over buttons, the wait before the game), and the game without its network
// module.
#include <QApplication>
#include <QClipboard>
#include <QDirIterator>
#include <QMap>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTimer>
#include <algorithm>

#include "gui_support.h"
#include "gui_tests.h"
#include "dialogs/network_dialog.h"
#include "net/gate.h"
#include "net/room_file.h"
#include "netplay/network_module.h"
#include "netplay/room_window.h"
#include "dialogs/settings.h"

namespace torvik::guitest {
namespace {

const QString AddressReason = QStringLiteral("Адрес пишется так: компьютер:порт, например 192.168.1.5:47319");
const QString CodeReason = QStringLiteral("Код игры - 8 букв и цифр, как его показывает хозяин");

void Retype(QLineEdit* field, const QString& text) {
  field->selectAll();
  QTest::keyClick(field, Qt::Key_Delete);
  TypeText(field, text);
}

// The hand-over buttons the room window shows, by name, once the ones it let go are gone.
QStringList HandOverButtons(const RoomWindow& room) {
  QCoreApplication::processEvents();  // a control added to a shown layout shows from the event loop
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QStringList names;
  for (const QPushButton* b : room.findChildren<QPushButton*>()) {
    if (b->objectName().startsWith(QStringLiteral("RoomHandOver")) && b->isVisible()) names << b->objectName();
  }
  names.sort();
  return names;
}

// Every file of the game's folder (not the data it links to) with its bytes.
QMap<QString, QByteArray> FolderFiles() {
  QMap<QString, QByteArray> files;
  QDirIterator it(QDir::currentPath(), QDir::Files | QDir::Hidden | QDir::NoSymLinks);
  while (it.hasNext()) {
    QFile file(it.next());
    if (file.open(QIODevice::ReadOnly)) files.insert(it.fileName(), file.readAll());
  }
  return files;
}

}  // namespace

void NetworkTest::CodeIsReadAsTheHostShowsIt_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("code");
  QTest::newRow("as shown") << QStringLiteral("ABCD2345") << QStringLiteral("ABCD2345");
  QTest::newRow("small letters and a dash") << QStringLiteral("abcd-2345") << QStringLiteral("ABCD2345");
  QTest::newRow("blanks, tabs and dashes anywhere") << QStringLiteral(" ab cd\t23--4-5 \n") << QStringLiteral("ABCD2345");
  QTest::newRow("every letter of the alphabet's ends") << QStringLiteral("2z9yXwVa") << QStringLiteral("2Z9YXWVA");
  QTest::newRow("empty") << QString() << QString();
  QTest::newRow("only dashes") << QStringLiteral("--- -") << QString();
  QTest::newRow("seven") << QStringLiteral("ABCD234") << QString();
  QTest::newRow("nine") << QStringLiteral("ABCD23456") << QString();
  // Letters and digits that are easily mistaken for each other are not in a code.
  for (const char* typed : {"ABCD2340", "ABCDO234", "ABCD1234", "ABCDI234", "abcdl234"}) {
    QTest::addRow("mistakable %s", typed) << QString::fromLatin1(typed) << QString();
  }
  QTest::newRow("other marks") << QStringLiteral("ABCD_234") << QString();
  // Cyrillic letters drawn as Latin ones, and wide digits, are not the host's characters.
  QTest::newRow("Cyrillic look-alikes") << QStringLiteral("АВСЕ2345") << QString();
  QTest::newRow("wide digits") << QStringLiteral("ABCD２３４５") << QString();
}

void NetworkTest::CodeIsReadAsTheHostShowsIt() {
  QFETCH(QString, typed);
  QFETCH(QString, code);
  QCOMPARE(NormalizedCode(typed), code);
}

void NetworkTest::JoinDialogSaysWhatIsWrongAndKeepsTheTyping_data() {
  QTest::addColumn<QString>("address");
  QTest::addColumn<QString>("code");
  QTest::addColumn<QString>("problem");  // empty: accepted at the first press

  QTest::newRow("code with a dash, address with blanks")
      << QStringLiteral("  pc-7.local:47319 ") << QStringLiteral("abcd-2345") << QString();
  QTest::newRow("an address in brackets") << QStringLiteral("[::1]:5000") << QStringLiteral("wxyz 9876") << QString();
  QTest::newRow("the highest port") << QStringLiteral("192.168.1.5:65535") << QStringLiteral("ABCD2345") << QString();
  // A computer alone is joined on the dialog's port.
  QTest::newRow("no port") << QStringLiteral("pc") << QStringLiteral("ABCD2345") << QString();
  for (const char* address : {"", "   ", "pc:", ":47319", "pc:0", "pc:65536", "pc:047319", "pc:47a", "my pc:47319", "pc/x:47319"}) {
    QTest::addRow("address '%s'", address) << QString::fromUtf8(address) << QStringLiteral("ABCD2345") << AddressReason;
  }
  QTest::newRow("both wrong: the address first") << QStringLiteral("pc:") << QStringLiteral("x") << AddressReason;
  for (const char* code : {"", "ABCD234", "ABCD2340", "АВСЕ2345"}) {
    QTest::addRow("code '%s'", code) << QStringLiteral("pc:47319") << QString::fromUtf8(code) << CodeReason;
  }
}

void NetworkTest::JoinDialogSaysWhatIsWrongAndKeepsTheTyping() {
  QFETCH(QString, address);
  QFETCH(QString, code);
  QFETCH(QString, problem);
  NetworkDialog dialog(QString(), 47319);
  QCOMPARE(dialog.windowTitle(), QStringLiteral("Торвик - сетевая игра"));
  dialog.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dialog));
  QVERIFY(!dialog.Problem->isVisible());
  QCOMPARE(dialog.focusWidget(), dialog.AddressEdit);  // no address kept: the address comes first
  TypeText(dialog.AddressEdit, address);
  TypeText(dialog.CodeEdit, code);
  dialog.SeatBox->setValue(5);

  Click(dialog.JoinButton);
  if (!problem.isEmpty()) {
    QCOMPARE(dialog.Problem->text(), problem);
    QVERIFY(dialog.Problem->isVisible());
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // The field at fault takes the keyboard; what was typed stays for mending.
    QCOMPARE(dialog.focusWidget(), problem == AddressReason ? dialog.AddressEdit : static_cast<QWidget*>(dialog.CodeEdit));
    QCOMPARE(dialog.AddressEdit->text(), address);
    QCOMPARE(dialog.CodeEdit->text(), code);
    QCOMPARE(dialog.SeatBox->value(), 5);
    // The reason takes room of its own: every field keeps its height and the reason all its lines.
    QCoreApplication::processEvents();
    for (QWidget* field : std::initializer_list<QWidget*>{dialog.AddressEdit, dialog.CodeEdit, dialog.SeatBox, dialog.JoinButton}) {
      QVERIFY2(field->height() >= field->sizeHint().height(), qPrintable(field->objectName()));
    }
    QVERIFY(dialog.Problem->height() >= dialog.Problem->heightForWidth(dialog.Problem->width()));
    Shot(&dialog, QStringLiteral("join-refused"));
    // Mended, the next press goes through.
    Retype(dialog.AddressEdit, QStringLiteral("pc:47319"));
    Retype(dialog.CodeEdit, QStringLiteral("abcd-2345"));
    Click(dialog.JoinButton);
  }
  QCOMPARE(dialog.result(), int(QDialog::Accepted));
  QVERIFY(!dialog.isVisible());
  const NetworkChoice choice = dialog.Choice();
  QCOMPARE(choice.kind, NetworkChoice::Kind::Join);
  // Without a port the address gets the dialog's.
  const QString typed = address.trimmed();
  QCOMPARE(choice.address, !problem.isEmpty()      ? QStringLiteral("pc:47319")
                           : typed.contains(':')   ? typed
                                                   : typed + QStringLiteral(":47319"));
  QCOMPARE(choice.code, problem.isEmpty() ? NormalizedCode(code) : QStringLiteral("ABCD2345"));
  QVERIFY(!choice.code.isEmpty());
  QCOMPARE(choice.seat, 5);
}

void NetworkTest::JoinDialogOffersToHostAndRemembersTheAddress() {
  {
    // The address of the last game joined is kept: the code is what is typed next.
    NetworkDialog dialog(QStringLiteral("pc:5000"), 50123);
    QCOMPARE(dialog.AddressEdit->text(), QStringLiteral("pc:5000"));
    QCOMPARE(dialog.focusWidget(), dialog.CodeEdit);
    QCOMPARE(dialog.HostButton->text(), QStringLiteral("Создать игру…"));
    QCOMPARE(dialog.SeatBox->value(), 2);
    QCOMPARE(dialog.SeatBox->minimum(), 1);
    QCOMPARE(dialog.SeatBox->maximum(), 8);
    for (QWidget* control : std::initializer_list<QWidget*>{dialog.HostButton, dialog.AddressEdit, dialog.CodeEdit,
                                                            dialog.SeatBox, dialog.JoinButton}) {
      QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
    }
    // The port this computer would host on is said beside "Создать игру…".
    bool portSaid = false;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) portSaid = portSaid || label->text().contains(QStringLiteral("Порт 50123"));
    QVERIFY(portSaid);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    Shot(&dialog, QStringLiteral("join"));
    // "Создать игру…" whatever stands in the join fields: nothing of them is taken.
    TypeText(dialog.CodeEdit, QStringLiteral("ABCD2345"));
    Click(dialog.HostButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.Choice(), NetworkChoice{});
    QCOMPARE(dialog.Choice().kind, NetworkChoice::Kind::Host);
  }
  {
    NetworkDialog dialog(QStringLiteral("pc:5000"), 47319);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    TypeText(dialog.CodeEdit, QStringLiteral("ABCD2345"));
    Click(dialog.findChild<QPushButton*>(QStringLiteral("NetCancel")));
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!dialog.isVisible());
  }
}

void NetworkTest::MenuHostsASetupWithSeatsForTheNetwork() {
  // The settings this test starts from come back after it.
  const Settings before = LoadSettings();
  const auto restore = qScopeGuard([before] { SaveSettings(before); });
  Settings settings = before;
  settings.netPort = 50123;
  settings.netAddress = QStringLiteral("pc:50000");
  SaveSettings(settings);

  Workdir work;
  Recorder boxes;
  TMain main(Tunes(), nullptr, &boxes);
  main.show();
  QVERIFY(QTest::qWaitForWindowExposed(&main));
  ClickNamed(main, "Logo");
  QCOMPARE(Button(main, "Network")->text(), QStringLiteral("Сетевая игра"));

  // Cancelled: the menu stays. The dialog is given the address last joined and the port.
  ClickNamed(main, "Network");
  QCOMPARE(boxes.networkAsked.size(), std::size_t{1});
  QCOMPARE(boxes.networkAsked[0], std::make_pair(QStringLiteral("pc:50000"), 50123));
  QCOMPARE(main.windowTitle(), QStringLiteral("Торвик - главное меню"));

  // A join the window cannot make (a code that is none, as --code may give) is said, and no
  // connection is tried.
  boxes.network = NetworkChoice{NetworkChoice::Kind::Join, QStringLiteral("pc:50000"), QStringLiteral("ABC"), 2};
  ClickNamed(main, "Network");
  QCOMPARE(boxes.shown.size(), std::size_t{1});
  QVERIFY(boxes.shown[0].text.startsWith(QStringLiteral("Адрес игры пишется так")));
  QCOMPARE(main.windowTitle(), QStringLiteral("Торвик - главное меню"));
  QVERIFY(main.findChild<QWidget*>(QStringLiteral("Connecting")) == nullptr);

  // An address without its port is joined on the port the dialog offers (it had been refused as
  // written wrong): the connection is tried, and cancelled here.
  main.PortOverride = 50555;
  boxes.network = NetworkChoice{NetworkChoice::Kind::Join, QStringLiteral("127.0.0.1"), QStringLiteral("ABCD2345"), 2};
  QString connectingTo;
  QTimer watch;
  watch.callOnTimeout([&] {
    auto* connecting = main.findChild<QProgressDialog*>(QStringLiteral("Connecting"));
    if (connecting == nullptr) connecting = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
    if (connecting == nullptr || !connecting->isVisible()) return;
    connectingTo = connecting->labelText();
    connecting->cancel();
  });
  watch.start(20);
  const std::size_t boxesBefore = boxes.shown.size();
  ClickNamed(main, "Network");
  watch.stop();
  QCOMPARE(connectingTo, QStringLiteral("Подключение к 127.0.0.1:50555…"));
  QCOMPARE(boxes.shown.size(), boxesBefore);  // cancelled: nothing to say
  QCOMPARE(main.windowTitle(), QStringLiteral("Торвик - главное меню"));

  // Hosting: the port of the command line is the one offered.
  main.PortOverride = 50555;
  boxes.network = NetworkChoice{};
  ClickNamed(main, "Network");
  QCOMPARE(boxes.networkAsked.back().second, 50555);
  QVERIFY(Find<QLineEdit>(main, "CountEdit") != nullptr);
  EnterCount(main, QStringLiteral("3"));
  auto* kinds = Find<RadioGroup>(main, "PlT");
  QCOMPARE(kinds->Count(), 5);
  QCOMPARE(kinds->Item(4)->text(), QStringLiteral("По сети"));
  // Under "Компьютер+", inside the frame.
  QCOMPARE(kinds->Item(4)->x(), kinds->Item(2)->x());
  QVERIFY(kinds->Item(4)->y() >= kinds->Item(2)->geometry().bottom());
  QVERIFY(!kinds->Item(4)->geometry().intersects(kinds->Item(3)->geometry()));
  QVERIFY(kinds->rect().contains(kinds->Item(4)->geometry()));
  auto* nameLabel = Find<QLabel>(main, "NameLabel");
  auto* name = Find<QLineEdit>(main, "NameEdit");

  // Seat 1: "По сети" at first, then a person here after all.
  Choose(kinds->Item(4));
  QCOMPARE(nameLabel->text(), QStringLiteral("Имя игрока по сети?"));
  QVERIFY(name->isVisible());
  Shot(&main, QStringLiteral("setup-network-name"));
  Choose(kinds->Item(0));
  QCOMPARE(nameLabel->text(), QStringLiteral("Как Вас называть?"));
  Retype(name, QStringLiteral("Аня"));
  ClickNamed(main, "All");
  // Seat 2: a player on another computer.
  Choose(kinds->Item(4));
  QCOMPARE(nameLabel->text(), QStringLiteral("Имя игрока по сети?"));
  Retype(name, QStringLiteral("Боря"));
  ClickNamed(main, "All");
  QVERIFY(!nameLabel->isVisible());
  // Seat 3: "По сети", then the computer.
  Choose(kinds->Item(4));
  Choose(kinds->Item(1));

  QCOMPARE(main.Session().Remote, (std::vector<bool>{false, true, false}));
  QCOMPARE(main.Session().Game.Players[1].Name, Cp("Боря"));
  QCOMPARE(Find<QLabel>(main, "Summary")->text(), QStringLiteral("Играют:\n1. Аня - человек\n2. Боря - по сети\n3. компьютер"));
  QVERIFY(Button(main, "All")->isEnabled());
  Shot(&main, QStringLiteral("setup-network-summary"));

  // Back to the menu, step by step, and "Новая игра": a game for this table alone.
  for (int step = 0; step < 8 && main.windowTitle() != QStringLiteral("Торвик - главное меню"); ++step) {
    QTest::keyClick(&main, Qt::Key_Escape);
  }
  QCOMPARE(main.windowTitle(), QStringLiteral("Торвик - главное меню"));
  ClickNamed(main, "New");
  EnterCount(main, QStringLiteral("2"));
  kinds = Find<RadioGroup>(main, "PlT");
  QCOMPARE(kinds->Count(), 4);
  Register(main, {Person(QStringLiteral("Аня")), Person(QStringLiteral("Боря"))});
  QVERIFY(std::none_of(main.Session().Remote.begin(), main.Session().Remote.end(), [](bool remote) { return remote; }));
  QCOMPARE(Find<QLabel>(main, "Summary")->text(), QStringLiteral("Играют:\n1. Аня - человек\n2. Боря - человек"));
  QCOMPARE(boxes.shown.size(), std::size_t{1});
}

void NetworkTest::RoomWindowKeepsClearOfTheBoard_data() {
  QTest::addColumn<QRect>("board");
  QTest::addColumn<QRect>("screen");
  QTest::addColumn<QPoint>("at");
  // A window of 300 x 200 beside the 812 x 605 play area.
  QTest::newRow("below, centred under the board") << QRect(0, 0, 812, 605) << QRect(0, 0, 1280, 1024) << QPoint(255, 609);
  QTest::newRow("right on a wide, low screen") << QRect(0, 0, 812, 605) << QRect(0, 0, 1366, 700) << QPoint(816, 202);
  QTest::newRow("left of a board at the right") << QRect(500, 0, 812, 605) << QRect(0, 0, 1312, 700) << QPoint(196, 202);
  QTest::newRow("above a board at the bottom") << QRect(0, 300, 812, 605) << QRect(0, 0, 812, 905) << QPoint(255, 96);
  QTest::newRow("no room: the screen's corner") << QRect(0, 0, 1024, 768) << QRect(0, 0, 1024, 768) << QPoint(724, 568);
  QTest::newRow("a screen that does not start at 0") << QRect(1920, 0, 812, 605) << QRect(1920, 0, 1280, 1024) << QPoint(2175, 609);
}

void NetworkTest::RoomWindowKeepsClearOfTheBoard() {
  QFETCH(QRect, board);
  QFETCH(QRect, screen);
  QFETCH(QPoint, at);
  const QSize size(300, 200);
  const QPoint placed = PlaceClearOf(board, size, screen);
  QCOMPARE(placed, at);
  QVERIFY(screen.contains(QRect(placed, size)));
  if (screen.width() > board.width() || screen.height() > board.height()) QVERIFY(!board.intersects(QRect(placed, size)));

  // Shown during the game it leaves the keyboard with the board, and F3's toggle hides it again.
  RoomWindow room(47319, QStringLiteral("ABCD2345"));
  const QRect playArea(0, 0, 812, 605);
  room.ShowBeside(playArea);
  QVERIFY(room.isVisible());
  QVERIFY(room.testAttribute(Qt::WA_ShowWithoutActivating));
  QVERIFY(!room.geometry().intersects(playArea) || QGuiApplication::primaryScreen()->availableGeometry().height() <= 605 + room.height());
  room.ShowBeside(playArea, true);
  QVERIFY(!room.isVisible());
  room.ShowBeside(playArea, true);
  QVERIFY(room.isVisible());
  QVERIFY(room.findChild<QLabel*>(QStringLiteral("RoomAgain"))->text().contains(QStringLiteral("F3")));
}

void NetworkTest::RoomShowsTheSeatsAndHandsOverAnAwayOne() {
  RoomWindow room(47319, QStringLiteral("ABCD2345"));
  QCOMPARE(room.CodeEdit->text(), QStringLiteral("ABCD2345"));
  QVERIFY(room.CodeEdit->isReadOnly());
  QVERIFY(room.findChild<QLabel*>(QStringLiteral("RoomWhere"))->text().contains(QStringLiteral("Порт: 47319")));
  QVERIFY(!room.CodeEdit->accessibleName().isEmpty());
  QVERIFY(!room.CopyButton->accessibleName().isEmpty());

  std::vector<RoomSeat> seats = {
      {.seat = 0, .name = QStringLiteral("Аня"), .present = true},
      {.seat = 1, .name = QStringLiteral("Боря"), .awaySeconds = 120},
      {.seat = 2, .name = QStringLiteral("<b>Вера</b>")},
      {.seat = 3, .name = QStringLiteral("Гена"), .awaySeconds = 30, .handedOver = true},
      {.seat = 4, .name = QStringLiteral("Дима"), .present = true, .awaySeconds = 15},
      {.seat = 6, .name = QStringLiteral("Ева"), .awaySeconds = 0},
  };
  std::vector<int> handed;
  // As the game's window does: the seat is handed over and the seats are shown again at once,
  // which lets go of the very button being pressed.
  room.handOver = [&](int seat) {
    handed.push_back(seat);
    for (RoomSeat& s : seats) s.handedOver = s.handedOver || s.seat == seat;
    room.ShowSeats(seats);
  };
  room.show();
  QVERIFY(QTest::qWaitForWindowExposed(&room));
  room.ShowSeats(seats);
  auto* shown = room.findChild<QLabel*>(QStringLiteral("RoomSeats"));
  QCOMPARE(shown->textFormat(), Qt::PlainText);  // a name is shown as typed, never as markup
  QCOMPARE(shown->text(), QStringLiteral("Игроки по сети:\n1. Аня - на связи\n2. Боря - нет связи, ждём ещё 120 с\n"
                                         "3. <b>Вера</b> - ждём\n4. Гена - играет компьютер\n5. Дима - на связи\n"
                                         "7. Ева - нет связи, ждём ещё 0 с"));
  QCOMPARE(HandOverButtons(room), (QStringList{QStringLiteral("RoomHandOver2"), QStringLiteral("RoomHandOver7")}));
  auto* seven = room.findChild<QPushButton*>(QStringLiteral("RoomHandOver7"));
  QCOMPARE(seven->text(), QStringLiteral("Отдать место игрока 7 компьютеру"));
  for (const QPushButton* b : room.findChildren<QPushButton*>()) {
    QVERIFY2(!b->isVisible() || b->height() >= b->sizeHint().height(), qPrintable(b->objectName()));
  }
  Shot(&room, QStringLiteral("room-away"));

  Click(seven);
  QCOMPARE(handed, std::vector<int>{6});
  QCOMPARE(HandOverButtons(room), QStringList{QStringLiteral("RoomHandOver2")});
  QVERIFY(shown->text().endsWith(QStringLiteral("7. Ева - играет компьютер")));
  Click(room.findChild<QPushButton*>(QStringLiteral("RoomHandOver2")));
  QCOMPARE(handed, (std::vector<int>{6, 1}));
  QVERIFY(HandOverButtons(room).isEmpty());
  Shot(&room, QStringLiteral("room-handed-over"));
  {
    // The buttons leave no hole: the window is as a room that never had them.
    RoomWindow fresh(47319, QStringLiteral("ABCD2345"));
    fresh.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fresh));
    fresh.ShowSeats(seats);
    QCoreApplication::processEvents();
    QCOMPARE(room.size(), fresh.size());
  }

  // Nobody away any more: no buttons, and the seats alone.
  room.ShowSeats({});
  QCOMPARE(shown->text(), QStringLiteral("Игроки по сети:"));
  QVERIFY(HandOverButtons(room).isEmpty());

  QClipboard* clipboard = QGuiApplication::clipboard();
  QVERIFY(clipboard != nullptr);
  clipboard->clear();
  Click(room.CopyButton);
  QCOMPARE(room.CopyButton->text(), QStringLiteral("Скопирован"));
  // A compositor without a seat, as the tests' headless one, keeps no clipboard for anybody.
  if (!QGuiApplication::platformName().startsWith(QStringLiteral("wayland"))) {
    QCOMPARE(clipboard->text(), QStringLiteral("ABCD2345"));
  }
}

void NetworkTest::RoomWaitsForThePlayers_data() {
  QTest::addColumn<QString>("way");
  QTest::addColumn<bool>("begun");
  QTest::newRow("everyone is there already") << QStringLiteral("there") << true;
  QTest::newRow("the last player arrives") << QStringLiteral("arrives") << true;
  QTest::newRow("Начать сейчас") << QStringLiteral("start") << true;
  QTest::newRow("Отмена") << QStringLiteral("cancel") << false;
  QTest::newRow("the window closed by Escape") << QStringLiteral("escape") << false;
}

void NetworkTest::RoomWaitsForThePlayers() {
  QFETCH(QString, way);
  QFETCH(bool, begun);
  RoomWindow room(47319, QStringLiteral("ABCD2345"));
  room.ShowSeats({{.seat = 1, .name = QStringLiteral("Боря")}});
  QVERIFY(room.StartButton->isHidden());
  bool there = way == QStringLiteral("there");
  bool waited = false;
  if (!there) {
    QTimer::singleShot(0, &room, [&] {
      // A failed check here must not leave the wait running for ever.
      const auto closer = qScopeGuard([&] {
        if (room.isVisible()) room.reject();
      });
      waited = true;
      QVERIFY(room.isVisible());
      QCOMPARE(room.windowModality(), Qt::ApplicationModal);
      QVERIFY(room.StartButton->isVisible() && room.CancelButton->isVisible());
      QCOMPARE(room.StartButton->text(), QStringLiteral("Начать сейчас"));
      QCOMPARE(room.CancelButton->text(), QStringLiteral("Отмена"));
      QVERIFY(room.findChild<QLabel*>(QStringLiteral("RoomNote"))->isVisible());
      Shot(&room, QStringLiteral("room-waiting"));
      if (way == QStringLiteral("arrives")) {
        room.SeatsChanged();  // someone else came and went: still waiting
        there = true;
        room.SeatsChanged();
      } else if (way == QStringLiteral("start")) {
        Click(room.StartButton);
      } else if (way == QStringLiteral("cancel")) {
        Click(room.CancelButton);
      } else {
        QTest::keyClick(&room, Qt::Key_Escape);
      }
    });
  }
  QCOMPARE(room.WaitForPlayers([&] { return there; }), begun);
  QCOMPARE(waited, way != QStringLiteral("there"));
  // The window goes down to what it shows during the game.
  QVERIFY(!room.isVisible());
  QVERIFY(room.StartButton->isHidden() && room.CancelButton->isHidden());
  QVERIFY(room.findChild<QLabel*>(QStringLiteral("RoomNote"))->isHidden());
  QCOMPARE(room.windowModality(), Qt::NonModal);
}

void NetworkTest::WithoutItsModuleNetworkPlayIsRefusedAndNothingIsLost_data() {
  QTest::addColumn<QString>("module");
  QTest::addColumn<QString>("why");
  QTest::newRow("missing") << QStringLiteral("gone/torvik-network.so") << QStringLiteral("не открывается");
  QTest::newRow("of another build") << QStringLiteral(TORVIK_STALE_NETWORK_MODULE)
                                    << QStringLiteral("от другой версии игры");
}

void NetworkTest::WithoutItsModuleNetworkPlayIsRefusedAndNothingIsLost() {
  QFETCH(QString, module);
  QFETCH(QString, why);
  const Settings before = LoadSettings();
  const auto restore = qScopeGuard([before] {
    SaveSettings(before);
    UseNetworkModuleForTests(QString());
  });
  Workdir work;
  // A hosted game left in the middle: its autosave, and beside it its room's code and the token
  // of its network seat.
  {
    Recorder boxes;
    TMain main(Tunes(), nullptr, &boxes);
    SetUpGame(main, {Person(QStringLiteral("Аня")), Computer()});
    if (QTest::currentTestFailed()) return;
    QTimer::singleShot(0, &main, [&main] { QTest::keyClick(&main, Qt::Key_Q, Qt::ControlModifier); });
    ClickNamed(main, "All");
  }
  const net::RoomRecord room{1, net::NewCode(), {std::string(), net::NewToken()}};
  net::WriteRoom(QDir::currentPath().toStdString(), room);
  const QMap<QString, QByteArray> kept = FolderFiles();
  QVERIFY(kept.contains(QStringLiteral("Network.tvn")));

  UseNetworkModuleForTests(QDir::isAbsolutePath(module) ? module : work.Path(module));
  Recorder boxes;
  TMain main(Tunes(), nullptr, &boxes);
  main.PortOverride = 50531;
  main.show();
  QVERIFY(QTest::qWaitForWindowExposed(&main));
  ClickNamed(main, "Logo");
  QVERIFY(Button(main, "Continue")->isEnabled());
  // Joining, hosting and taking up the hosted game are each refused with the reason, and the menu
  // stays.
  const NetworkChoice join{NetworkChoice::Kind::Join, QStringLiteral("127.0.0.1:50531"), room.code.c_str(), 2};
  for (const auto& [what, press, choice] : {std::tuple{"join", "Network", join}, std::tuple{"host", "Network", NetworkChoice{}},
                                            std::tuple{"Продолжить", "Continue", NetworkChoice{}}}) {
    const std::size_t said = boxes.shown.size();
    boxes.network = choice;
    ClickNamed(main, press);
    QVERIFY2(boxes.shown.size() == said + 1, what);
    const Box& box = boxes.shown.back();
    QCOMPARE(box.kind, Box::Kind::Error);
    QVERIFY2(box.text.startsWith(QStringLiteral("Сетевая игра недоступна: её модуль ")) && box.text.contains(why) &&
                 box.text.contains(QFileInfo(module).fileName()) &&
                 box.text.contains(QStringLiteral("\rИграть за этим компьютером можно как прежде")),
             qPrintable(box.text));
    QCOMPARE(main.windowTitle(), QStringLiteral("Торвик - главное меню"));
    QVERIFY(main.Play() == nullptr);
    QVERIFY(main.findChild<QWidget*>(QStringLiteral("Connecting")) == nullptr);
  }
  // Nothing of the hosted game is gone or changed.
  QCOMPARE(FolderFiles(), kept);

  // With the module in place again, "Продолжить" opens the same room for the same players.
  UseNetworkModuleForTests(QString());
  QString shownCode;
  QTimer watch;
  watch.callOnTimeout([&] {
    RoomWindow* window = main.Room();
    if (window == nullptr || !window->isVisible()) return;
    shownCode = window->CodeEdit->text();
    Click(window->CancelButton);
  });
  watch.start(20);
  const std::size_t said = boxes.shown.size();
  ClickNamed(main, "Continue");
  watch.stop();
  QCOMPARE(shownCode, QString::fromStdString(room.code));
  QCOMPARE(boxes.shown.size(), said);
  QCOMPARE(main.windowTitle(), QStringLiteral("Торвик - главное меню"));
  QCOMPARE(net::ReadRoom(QDir::currentPath().toStdString()), std::optional<net::RoomRecord>(room));
  // A game for this table alone is set up as ever.
  ClickNamed(main, "New");
  QVERIFY(Find<QLineEdit>(main, "CountEdit") != nullptr);
}

}  // namespace torvik::guitest
