// The keyboard alone, the names a screen reader is given, and names the files cannot keep.
#include <QAccessible>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QRadioButton>
#include <QTimer>
#include <functional>

#include "gui_support.h"
#include "gui_tests.h"
#include "look/focus_frame.h"
#include "language/game_text.h"
#include "window/play_screen.h"
#include "look/reader.h"
#include "reach_support.h"

namespace torvik::guitest {
namespace {

// What a screen reader is told about the object: its name.
QString Spoken(QObject* object) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
  return face == nullptr ? QString() : face->text(QAccessible::Name);
}

// The play screen's reader texts by their names.
QString ReaderSays(TMain& main, const char* name) {
  auto* text = Find<ReaderText>(main, name);
  return text == nullptr ? QStringLiteral("(none)") : Spoken(text);
}

// Runs `script` once the game waits for the person, then leaves the game.
void AtTheFirstQuestion(TMain& main, const std::function<void()>& script) {
  QTimer::singleShot(0, &main, [&main, script] {
    script();
    if (main.isVisible() && Button(main, "Ext") != nullptr) Button(main, "Ext")->click();
  });
}

}  // namespace

// The keys' way through the setup starts from the classic game's offer (two players, nothing
// remembered), whatever game a test before left in the settings.
void ReachTest::init() { QFile::remove(SettingsFile()); }

void ReachTest::KeysAloneReachThePlayScreenWithTheFocusInSight() {
  Workdir work;
  Recorder boxes;
  TMain main(Tunes(), nullptr, &boxes);
  Shown(main);
  if (QTest::currentTestFailed()) return;
  QCOMPARE(Focused(main), Button(main, "Logo"));
  Press(main, Qt::Key_Return);
  QCOMPARE(main.windowTitle(), QStringLiteral("Торвик - главное меню"));
  // Nothing to continue: the focus is on "Новая игра", and Enter presses it.
  QCOMPARE(Focused(main), Button(main, "New"));
  Press(main, Qt::Key_Return);
  QCOMPARE(main.windowTitle(), QStringLiteral("Торвик - новая игра"));
  QCOMPARE(Focused(main), Find<QWidget>(main, "CountEdit"));
  // The arrows step the count in its field.
  Press(main, Qt::Key_Up);
  QCOMPARE(Find<QLineEdit>(main, "CountEdit")->text(), QStringLiteral("3"));
  Press(main, Qt::Key_Down);
  Press(main, Qt::Key_Return);
  auto* kinds = Find<RadioGroup>(main, "PlT");
  QVERIFY(kinds != nullptr && kinds->isVisible());
  QCOMPARE(Focused(main), kinds->Item(0));
  Press(main, Qt::Key_Return);
  QCOMPARE(Focused(main), Find<QWidget>(main, "NameEdit"));
  PressText(main, QStringLiteral("Аня"));
  Press(main, Qt::Key_Return);
  // The next seat: back on the first kind, not on the name field that went away.
  QCOMPARE(Focused(main), kinds->Item(0));
  // The arrow's move (Qt's own, which needs an active window: the screen reader's test presses
  // it on a real display).
  kinds->Item(1)->setFocus(Qt::TabFocusReason);
  QCOMPARE(main.Session().Game.Players[1].Name, std::string());  // an arrow alone chooses nothing
  Press(main, Qt::Key_Return);
  QCOMPARE(Focused(main), Button(main, "All"));
  QCOMPARE(main.Session().Game.Players[0].Name, Cp("Аня"));
  AtTheFirstQuestion(main, [&] {
    // The play screen itself holds the focus: no button shows a frame until Tab.
    QCOMPARE(Focused(main), static_cast<QWidget*>(main.Play()));
    QCOMPARE(Pager(main), QStringLiteral("Продаёшь?"));
  });
  Press(main, Qt::Key_Return);
  QVERIFY(boxes.shown.empty());
}

void ReachTest::EnterPressesTheFocusedButton_data() {
  QTest::addColumn<QString>("focus");
  QTest::addColumn<QString>("pager");
  // Without a button chosen by Tab, Enter is "Да" (which asks the firm); on a focused "Нет" it is "Нет".
  QTest::newRow("no button") << QString() << QStringLiteral("Продаёшь?|firm");
  QTest::newRow("Нет by Tab") << QStringLiteral("No") << QStringLiteral("Покупаешь?");
  QTest::newRow("Да by Tab") << QStringLiteral("Yes") << QStringLiteral("Продаёшь?|firm");
  // A stray Enter never saves or leaves: on those buttons it is still "Да".
  QTest::newRow("Сохранить by Tab") << QStringLiteral("Saveg") << QStringLiteral("Продаёшь?|firm");
  QTest::newRow("Выход by Tab") << QStringLiteral("Ext") << QStringLiteral("Продаёшь?|firm");
}

void ReachTest::EnterPressesTheFocusedButton() {
  QFETCH(QString, focus);
  QFETCH(QString, pager);
  Workdir work;
  Recorder boxes;
  TMain main(Tunes(), nullptr, &boxes);
  SetUpGame(main, {Person(QStringLiteral("Аня")), Computer()});
  if (QTest::currentTestFailed()) return;
  main.activateWindow();
  QString shown;
  QString before;
  bool stayed = false;
  AtTheFirstQuestion(main, [&] {
    before = Pager(main);
    Active(main);
    if (!focus.isEmpty()) Find<QWidget>(main, focus.toLatin1().constData())->setFocus(Qt::TabFocusReason);
    Press(main, Qt::Key_Return);
    shown = Pager(main);
    stayed = main.isVisible();
  });
  ClickNamed(main, "All");
  QVERIFY(stayed);
  QCOMPARE(QDir().entryList({QStringLiteral("Save*.tvk")}), QStringList());
  if (pager.endsWith(QStringLiteral("|firm"))) {
    // "Да" to selling asks for the firm: the question is no longer the one before.
    QCOMPARE(before, QStringLiteral("Продаёшь?"));
    QVERIFY2(shown != before && shown != QStringLiteral("Покупаешь?"), qPrintable(shown));
  } else {
    QCOMPARE(shown, pager);
  }
}

// Digits typed while the keyboard was on a button are the keypad's entry, and the Enter after
// them enters them (it had pressed "Сохранить" and written a save slot).
void ReachTest::DigitsThenEnterAnswerTheQuestion() {
  Workdir work;
  Recorder boxes;
  TMain main(Tunes(), nullptr, &boxes);
  SetUpGame(main, {Person(QStringLiteral("Аня")), Computer()});
  if (QTest::currentTestFailed()) return;
  main.activateWindow();
  QString firmAsked;
  QString afterDigits;
  AtTheFirstQuestion(main, [&] {
    Active(main);
    Press(main, Qt::Key_Return);  // "Да" to selling: the firm is asked
    firmAsked = Pager(main);
    Find<QWidget>(main, "Saveg")->setFocus(Qt::TabFocusReason);
    Press(main, Qt::Key_3);
    Press(main, Qt::Key_Return);
    afterDigits = Pager(main);
  });
  ClickNamed(main, "All");
  QCOMPARE(QDir().entryList({QStringLiteral("Save*.tvk")}), QStringList());
  QVERIFY2(afterDigits != firmAsked, qPrintable(afterDigits));
}

// The keyboard's place is a frame two pixels wide with a white line outside it, on a button the
// keys reached; a button the mouse clicked shows none (it had a faint line of one pixel).
void ReachTest::FocusIsFramedWhereTheKeysPutIt() {
  Workdir work;
  Recorder boxes;
  TMain main(Tunes(), nullptr, &boxes);
  QPushButton button(QStringLiteral("Новая игра"));
  button.resize(120, 30);
  // The button as the window's style draws it, with the focus a key moved there or a click put.
  const auto drawn = [&](bool byKey) {
    QStyleOptionButton option;
    option.initFrom(&button);
    option.rect = button.rect();
    option.text = button.text();
    option.state |= QStyle::State_HasFocus;
    if (byKey) option.state |= QStyle::State_KeyboardFocusChange;
    QImage picture(button.size(), QImage::Format_RGB32);
    picture.fill(QColor(0xf0, 0xf0, 0xf0));
    QPainter painter(&picture);
    QApplication::style()->drawControl(QStyle::CE_PushButton, &option, &painter, &button);
    painter.end();
    return picture;
  };
  const QImage keyed = drawn(true);
  for (const int y : {keyed.height() / 2, 1}) {
    QCOMPARE(keyed.pixelColor(0, y), FocusFrameOuter);
    QCOMPARE(keyed.pixelColor(1, y), FocusFrameInner);
    QCOMPARE(keyed.pixelColor(2, y), FocusFrameInner);
    QCOMPARE(keyed.pixelColor(keyed.width() - 2, y), FocusFrameInner);
    QCOMPARE(keyed.pixelColor(keyed.width() - 3, y), FocusFrameInner);
    QCOMPARE(keyed.pixelColor(keyed.width() - 1, y), FocusFrameOuter);
  }
  const QImage clicked = drawn(false);
  for (int x = 0; x < clicked.width(); ++x) QVERIFY(clicked.pixelColor(x, clicked.height() / 2) != FocusFrameInner);
}

// Ctrl+S and Ctrl+Q are heard while the turn-change box is up (the box had swallowed them).
void ReachTest::SaveAndQuitKeysReachTheGameThroughItsBox() {
  Workdir work;
  TMain main(Tunes());  // the real boxes
  SetUpGame(main, {Computer(), Computer()});
  if (QTest::currentTestFailed()) return;
  QStringList saves;
  bool stillShown = true;
  int keys = 0;
  QTimer poll;
  poll.callOnTimeout([&] {
    QWidget* box = QApplication::activeModalWidget();
    auto* message = qobject_cast<QMessageBox*>(box);
    if (message == nullptr || !message->isVisible() || message->text() != TurnChangeText) return;
    QWidget* target = box->focusWidget() != nullptr ? box->focusWidget() : box;
    if (keys == 0) {
      ++keys;
      QTest::keyClick(target, Qt::Key_S, Qt::ControlModifier);
      saves = QDir().entryList({QStringLiteral("Save[0-9].tvk")});
      return;
    }
    if (keys == 1) {
      ++keys;
      poll.stop();
      QTest::keyClick(target, Qt::Key_Q, Qt::ControlModifier);
      stillShown = main.isVisible();
    }
  });
  poll.start(20);
  // The last resort of a test that would otherwise wait for the game's end.
  QTimer::singleShot(20000, &main, [&] {
    if (keys < 2 && Button(main, "Ext") != nullptr) Button(main, "Ext")->click();
  });
  ClickNamed(main, "All");
  QCOMPARE(keys, 2);
  QCOMPARE(saves, QStringList{QStringLiteral("Save1.tvk")});
  QVERIFY(!stillShown);
}

void ReachTest::ClickedButtonDoesNotTakeEnter() {
  Workdir work;
  Recorder boxes;
  TMain main(Tunes(), nullptr, &boxes);
  SetUpGame(main, {Person(QStringLiteral("Аня")), Computer()});
  if (QTest::currentTestFailed()) return;
  QString shown;
  AtTheFirstQuestion(main, [&] {
    // A click on a keypad button leaves the keyboard where it was.
    Click(Button(main, "Rb"));
    QVERIFY(main.focusWidget() != Find<QWidget>(main, "Rb"));
    Press(main, Qt::Key_Escape);
    shown = Pager(main);
  });
  ClickNamed(main, "All");
  QCOMPARE(shown, QStringLiteral("Покупаешь?"));
}

void ReachTest::NamesOutsideTheCodePageAreRefused_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("refused");
  QTest::newRow("Polish") << QStringLiteral("Łucja") << true;
  QTest::newRow("Chinese") << QStringLiteral("李雷") << true;
  QTest::newRow("emoji") << QStringLiteral("Аня🙂") << true;
  QTest::newRow("Russian with ё") << QStringLiteral("Ёжик") << false;
  QTest::newRow("Latin with a question mark") << QStringLiteral("Who?") << false;
  QTest::newRow("Ukrainian") << QStringLiteral("Їжак") << false;
}

void ReachTest::NamesOutsideTheCodePageAreRefused() {
  QFETCH(QString, name);
  QFETCH(bool, refused);
  Workdir work;
  Recorder boxes;
  TMain main(Tunes(), nullptr, &boxes);
  ToSetup(main);
  EnterCount(main, QStringLiteral("2"));
  auto* kinds = Find<RadioGroup>(main, "PlT");
  QVERIFY(kinds != nullptr);
  Choose(kinds->Item(0));
  auto* field = Find<QLineEdit>(main, "NameEdit");
  QVERIFY(field != nullptr);
  field->clear();
  // Inserted whole, as an input method gives it: a key event carries no half of a surrogate pair.
  field->insert(name);
  ClickNamed(main, "All");
  if (!refused) {
    QVERIFY(boxes.shown.empty());
    QCOMPARE(FromGame(main.Session().Game.Players[0].Name), name);
    return;
  }
  QCOMPARE(boxes.shown.size(), std::size_t{1});
  QCOMPARE(boxes.shown[0].kind, Box::Kind::Error);
  QVERIFY(boxes.shown[0].text.contains(name));
  QVERIFY(boxes.shown[0].text.contains(QStringLiteral("Windows-1251")));
  // The seat is still open, the name field still there with the name to mend.
  QVERIFY(field->isVisible());
  QCOMPARE(field->text(), name);
  QCOMPARE(Focused(main), static_cast<QWidget*>(field));
  QVERIFY(main.Session().Game.Players[0].Name.empty());
  // A name that fits takes the seat.
  field->clear();
  TypeText(field, QStringLiteral("Lucja"));
  ClickNamed(main, "All");
  QCOMPARE(main.Session().Game.Players[0].Name, std::string("Lucja"));
}

void ReachTest::ReaderIsToldThePaintedFigures() {
  Workdir work;
  Recorder boxes;
  TMain main(Tunes(), nullptr, &boxes);
  SetUpGame(main, {Person(QStringLiteral("Аня")), Computer()});
  if (QTest::currentTestFailed()) return;
  QStringList said;
  QString pagerNow;
  AtTheFirstQuestion(main, [&] {
    PlayScreen* play = main.Play();
    QVERIFY(play != nullptr);
    said << ReaderSays(main, "MoverText") << ReaderSays(main, "MoneyText") << ReaderSays(main, "HoldingText1")
         << ReaderSays(main, "RollText") << ReaderSays(main, "PricesText") << ReaderSays(main, "PagerNews");
    QAccessibleInterface* news = QAccessible::queryAccessibleInterface(Find<ReaderText>(main, "PagerNews"));
    QVERIFY(news != nullptr);
    QCOMPARE(news->role(), QAccessible::Notification);
    Press(main, Qt::Key_Escape);
    Press(main, Qt::Key_Escape);  // the roll
    said << ReaderSays(main, "PagerNews") << ReaderSays(main, "RollText");
    pagerNow = Pager(main);
    // The panel's sheets, and a name for every control of the play screen.
    said << ReaderSays(main, "PanelTable");
    for (QAbstractButton* button : play->findChildren<QAbstractButton*>()) {
      QVERIFY2(!Spoken(button).isEmpty(), qPrintable(button->objectName()));
    }
    QCOMPARE(Spoken(Find<QWidget>(main, "PagerEdit")), QStringLiteral("Пейджер"));
    QCOMPARE(Spoken(&main), QStringLiteral("Торвик - игра"));
    QCOMPARE(QAccessible::queryAccessibleInterface(&main)->role(), QAccessible::Window);
  });
  ClickNamed(main, "All");
  QCOMPARE(said.size(), 9);
  QCOMPARE(said[0], QStringLiteral("Ходит: Аня"));
  QCOMPARE(said[1], QStringLiteral("Деньги: 5000"));
  QCOMPARE(said[2], QStringLiteral("Фирма 1: акций 3, цены сделок от 100 до 100"));
  QCOMPARE(said[3], QStringLiteral("Броска нет"));
  QVERIFY2(said[4].startsWith(QStringLiteral("Цены: фирма 1 - 100 (уровень 10); фирма 2 - 100")), qPrintable(said[4]));
  QCOMPARE(said[5], QStringLiteral("Продаёшь?"));
  // The free move's question, told as it came.
  QVERIFY(!pagerNow.isEmpty() && pagerNow != QStringLiteral("Покупаешь?"));
  QCOMPARE(said[6], pagerNow);
  QVERIFY2(said[7].startsWith(QStringLiteral("Бросок: фирма ")), qPrintable(said[7]));
  QVERIFY2(said[8].startsWith(QStringLiteral("Игроки: место 1: Аня, деньги 5000")), qPrintable(said[8]));
}

void ReachTest::CloseBoxesLeadOut() {
  Workdir work;
  Recorder boxes;
  TMain main(Tunes(), nullptr, &boxes);
  ToSetup(main);
  EnterCount(main, QStringLiteral("3"));
  // The setup's close box leads back to the menu: no game has begun, nothing to lose.
  QVERIFY(main.windowFlags().testFlag(Qt::WindowCloseButtonHint));
  main.close();
  QCOMPARE(main.windowTitle(), QStringLiteral("Торвик - главное меню"));
  QVERIFY(main.isVisible());
  // The menu's close box ends the program, as "Выход" does.
  QVERIFY(main.windowFlags().testFlag(Qt::WindowCloseButtonHint));
  main.close();
  QVERIFY(!main.isVisible());
  QVERIFY(boxes.shown.empty());
}

}  // namespace torvik::guitest
