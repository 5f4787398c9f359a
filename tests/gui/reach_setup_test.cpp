// The game's setup by the keyboard alone, and boxes whose captions must not be cut.
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include "gui_support.h"
#include "gui_tests.h"
#include "language/game_text.h"
#include "reach_support.h"

namespace torvik::guitest {

void ReachTest::ArrowsChooseEveryKindForEverySeat() {
  Workdir work;
  Recorder boxes;
  TMain main(Tunes(), nullptr, &boxes);
  ToSetup(main);
  Press(main, Qt::Key_Up);
  Press(main, Qt::Key_Return);  // three players
  auto* kinds = Find<RadioGroup>(main, "PlT");
  QVERIFY(kinds != nullptr && kinds->isVisible());
  // Each seat starts on "Человек"; the arrows walk the frame by its rows and columns and choose
  // nothing; Space (or Enter) takes the kind in focus.
  struct Step {
    std::vector<int> arrows;
    int key;
    int focused;
  };
  const std::vector<Step> steps = {
      {{Qt::Key_Right}, Qt::Key_Space, 1},                // "Компьютер"
      {{Qt::Key_Right, Qt::Key_Down}, Qt::Key_Return, 2},  // "Компьютер+"
      {{Qt::Key_Down, Qt::Key_Right, Qt::Key_Left, Qt::Key_Up, Qt::Key_Right}, Qt::Key_Space, 1},
  };
  for (std::size_t seat = 0; seat < steps.size(); ++seat) {
    QCOMPARE(Focused(main), static_cast<QWidget*>(kinds->Item(0)));
    for (int arrow : steps[seat].arrows) {
      Press(main, arrow);
      QCOMPARE(kinds->ItemIndex(), -1);
    }
    QCOMPARE(Focused(main), static_cast<QWidget*>(kinds->Item(steps[seat].focused)));
    Press(main, steps[seat].key);
  }
  const auto& players = main.Session().Game.Players;
  QCOMPARE(players[0], NewComputer());
  QCOMPARE(players[1], NewStrongComputer());
  QCOMPARE(players[2], NewComputer());
  QCOMPARE(Focused(main), Button(main, "All"));
  QVERIFY(boxes.shown.empty());
}

void ReachTest::EscapeAndBackspaceGoBackOneStep() {
  Workdir work;
  Recorder boxes;
  TMain main(Tunes(), nullptr, &boxes);
  ToSetup(main);
  EnterCount(main, QStringLiteral("3"));
  auto* kinds = Find<RadioGroup>(main, "PlT");
  auto label = [&] { return Find<QLabel>(main, "PlayerLabel")->text(); };
  // Seat 1 a person named, seat 2 a computer; then back from the summary to seat 3.
  Choose(kinds->Item(0));
  PressText(main, QStringLiteral("Аня"));
  Press(main, Qt::Key_Return);
  Choose(kinds->Item(1));
  Choose(kinds->Item(2));
  QCOMPARE(Focused(main), Button(main, "All"));
  QVERIFY(Find<QLabel>(main, "Summary")->isVisible());
  Press(main, Qt::Key_Escape);
  QVERIFY(!Find<QLabel>(main, "Summary")->isVisible());
  QCOMPARE(label(), QStringLiteral("Игрок :3"));
  QCOMPARE(Focused(main), static_cast<QWidget*>(kinds->Item(0)));
  // Backspace on the kinds: seat 2 again, and it becomes a person; Escape from the name's
  // question asks for the kind again.
  Press(main, Qt::Key_Backspace);
  QCOMPARE(label(), QStringLiteral("Игрок :2"));
  Choose(kinds->Item(0));
  QCOMPARE(Focused(main), Find<QWidget>(main, "NameEdit"));
  Press(main, Qt::Key_Escape);
  QVERIFY(!Find<QWidget>(main, "NameEdit")->isVisible());
  QCOMPARE(kinds->ItemIndex(), -1);
  QCOMPARE(label(), QStringLiteral("Игрок :2"));
  // Back past seat 1 to the count, which may be changed; then Escape leads to the menu.
  Press(main, Qt::Key_Backspace);
  QCOMPARE(label(), QStringLiteral("Игрок :1"));
  Press(main, Qt::Key_Escape);
  auto* count = Find<QLineEdit>(main, "CountEdit");
  QVERIFY(count != nullptr && count->isVisible());
  QCOMPARE(count->text(), QStringLiteral("3"));
  QCOMPARE(Focused(main), static_cast<QWidget*>(count));
  QVERIFY(!kinds->isVisible());
  Press(main, Qt::Key_Down);
  Press(main, Qt::Key_Return);
  QCOMPARE(int{main.Session().Game.PlayerCount()}, 2);
  Choose(kinds->Item(1));
  Choose(kinds->Item(1));
  QCOMPARE(main.Session().Game.Players[0], NewComputer());
  QVERIFY(Find<QLabel>(main, "Summary")->isVisible());
  for (int step = 0; step < 4; ++step) Press(main, Qt::Key_Escape);
  QCOMPARE(main.windowTitle(), QStringLiteral("Торвик - главное меню"));
  QVERIFY(boxes.shown.empty());
}

// The turn change's box is narrower than its caption with a title bar's buttons beside it: the
// caption was cut. Each box is at least as wide as its caption and those buttons.
void ReachTest::BoxCaptionsHaveRoomBesideTheTitleButtons() {
  QtDialogs dialogs(nullptr);
  const QFontMetrics title(QApplication::font("QMdiSubWindowTitleBar"));
  const std::vector<Box> boxes = {InformationBox(TurnChangeText, QPoint(10, 10)), PlainBox(QStringLiteral("Да")),
                                  ErrorBox(QStringLiteral("Нет")),
                                  InformationBox(QStringLiteral("Переход хода! Переход хода! Переход хода!"), QPoint(10, 10))};
  for (const Box& box : boxes) {
    int width = 0;
    QTimer::singleShot(50, [&] {
      for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* shown = qobject_cast<QMessageBox*>(top);
        if (shown == nullptr || !shown->isVisible()) continue;
        width = shown->width();
        shown->button(QMessageBox::Ok)->click();
      }
    });
    dialogs.Show(box);
    QVERIFY2(width >= title.horizontalAdvance(box.caption) + 100, qPrintable(box.caption + " " + box.text));
  }
}

}  // namespace torvik::guitest
