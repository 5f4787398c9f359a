// Every screen of the window in English: the menu, the setup, the play screen and its boxes, the
// game's end, the coach, and the settings that switch the language at once.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTextBrowser>
#include <QTimer>

#include "coach/coach.h"
#include "gui_support.h"
#include "gui_tests.h"
#include "language_support.h"
#include "model/rules.h"
#include "panel/exchange_panel.h"
#include "language/game_text.h"
#include "dialogs/help_window.h"
#include "language/language.h"
#include "look/pictures.h"
#include "dialogs/settings.h"
#include "storage/saves.h"
#include "turns/chronicle.h"
#include "turns/dialogue.h"
#include "turns/overview.h"

namespace torvik::guitest {
namespace {

// Every text a player can see on a window and the widgets shown in it: captions, labels,
// buttons, frames, fields, lists, tables, tool tips and the help's text.
QStringList VisibleTexts(QWidget* window) {
  QStringList texts{window->windowTitle()};
  QList<QWidget*> widgets = window->findChildren<QWidget*>();
  for (QWidget* widget : widgets) {
    if (!widget->isVisible() || widget->window() != window) continue;
    texts << widget->toolTip();
    if (auto* label = qobject_cast<QLabel*>(widget)) texts << label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) texts << button->text();
    if (auto* group = qobject_cast<QGroupBox*>(widget)) texts << group->title();
    if (auto* field = qobject_cast<QLineEdit*>(widget)) texts << field->text();
    if (auto* choice = qobject_cast<QComboBox*>(widget)) texts << choice->currentText();
    if (auto* browser = qobject_cast<QTextBrowser*>(widget)) texts << browser->toPlainText();
    if (auto* table = qobject_cast<QTableWidget*>(widget)) {
      for (int c = 0; c < table->columnCount(); ++c) texts << table->horizontalHeaderItem(c)->text();
      for (int r = 0; r < table->rowCount(); ++r)
        for (int c = 0; c < table->columnCount(); ++c) texts << (table->item(r, c) ? table->item(r, c)->text() : QString());
    }
  }
  texts.removeAll(QString());
  return texts;
}

// Fails naming the first text with Russian letters in it; `texts` must not be empty.
void ExpectEnglish(const QStringList& texts, const char* where) {
  QVERIFY2(!texts.isEmpty(), where);
  for (const QString& text : texts) {
    QVERIFY2(!HasCyrillic(text), qPrintable(QStringLiteral("%1: \"%2\"").arg(QString::fromLatin1(where), text)));
  }
}

void ExpectEnglish(QWidget* window, const char* where) { ExpectEnglish(VisibleTexts(window), where); }

// The language setting for one test; the settings are the defaults before and after it.
class LanguageSetting {
 public:
  explicit LanguageSetting(const QString& language) {
    // Otherwise the defaults: no remembered names, the box after every turn.
    Settings settings;
    settings.language = language;
    SaveSettings(settings);
  }
  ~LanguageSetting() {
    SaveSettings(Settings{});
    UseLanguage(Language::Russian);
  }
  LanguageSetting(const LanguageSetting&) = delete;
  LanguageSetting& operator=(const LanguageSetting&) = delete;
};

// Runs `check` on the modal dialog that the next click opens, then closes it.
void OnNextDialog(const std::function<void(QWidget*)>& check) {
  QTimer::singleShot(0, [check] {
    QWidget* dialog = QApplication::activeModalWidget();
    QVERIFY(dialog != nullptr);
    check(dialog);
    dialog->close();
  });
}

}  // namespace

void LanguageTest::EveryScreenSpeaksEnglish() {
  LanguageSetting setting(QStringLiteral("en"));
  Workdir work;
  Recorder boxes;
  TMain main(Tunes(), nullptr, &boxes);
  main.show();
  QVERIFY(QTest::qWaitForWindowExposed(&main));
  QCOMPARE(main.windowTitle(), QStringLiteral("Torvik - Introduction"));
  ExpectEnglish(&main, "intro");

  ClickNamed(main, "Logo");
  QCOMPARE(main.windowTitle(), QStringLiteral("Torvik - Main Menu"));
  QCOMPARE(Button(main, "New")->text(), QStringLiteral("New Game"));
  ExpectEnglish(&main, "menu");

  OnNextDialog([](QWidget* dialog) { ExpectEnglish(dialog, "records"); });
  ClickNamed(main, "Records");
  OnNextDialog([](QWidget* dialog) {
    ExpectEnglish(dialog, "settings");
    Shot(dialog, QStringLiteral("english-settings"));
    QCOMPARE(dialog->findChild<QComboBox*>(QStringLiteral("SettingsLanguage"))->currentText(), QStringLiteral("English"));
  });
  ClickNamed(main, "Settings");
  ClickNamed(main, "MenuHelp");
  QTRY_VERIFY(main.Help != nullptr && main.Help->isVisible());
  ExpectEnglish(main.Help, "help");
  QVERIFY(main.Help->findChild<QTextBrowser*>()->toPlainText().contains(QStringLiteral("The keypad")));
  main.Help->close();

  ClickNamed(main, "New");
  QCOMPARE(main.windowTitle(), QStringLiteral("Torvik - New Game"));
  ExpectEnglish(&main, "setup: the count");
  EnterCount(main, QStringLiteral("x"));
  QCOMPARE(boxes.shown.size(), std::size_t{1});
  QCOMPARE(boxes.shown[0].caption, QStringLiteral("Error"));
  ExpectEnglish({boxes.shown[0].text}, "setup: the count's error");
  ExpectEnglish(&main, "setup: the kinds");
  QCOMPARE(Find<RadioGroup>(main, "PlT")->Item(3)->text(), QStringLiteral("Program…"));
  Shot(&main, QStringLiteral("english-setup-kinds"));
  Choose(Find<RadioGroup>(main, "PlT")->Item(0));
  ExpectEnglish(&main, "setup: the name");
  Register(main, {Person(QStringLiteral("Anna")), Computer()});
  ExpectEnglish(&main, "setup: who plays");
  QVERIFY(Find<QLabel>(main, "Summary")->text().contains(QStringLiteral("Anna - human")));

  // The person's first question, a refusal in the status, a save; then the way out.
  QStringList play;
  QTimer::singleShot(0, &main, [&] {
    play << VisibleTexts(&main) << Pager(main);
    ClickNamed(main, "Yes");
    play << Pager(main);
    Type(main, QStringLiteral("3"));
    ClickNamed(main, "Yes");
    play << Pager(main);
    Type(main, QStringLiteral("99"));
    ClickNamed(main, "Yes");
    ClickNamed(main, "Saveg");
    play << VisibleTexts(&main);
    ClickNamed(main, "Ext");
  });
  ClickNamed(main, "All");
  QVERIFY(play.contains(QStringLiteral("Sell?")));
  QVERIFY(play.contains(QStringLiteral("Which firm?")));
  QVERIFY(play.contains(QStringLiteral("How many shares?")));
  QVERIFY(play.contains(QStringLiteral("Torvik")));
  ExpectEnglish(play, "play");
  for (const Box& box : boxes.shown) ExpectEnglish({box.caption, box.text}, "play: boxes");

  // The save shows on the load screen in English, the computer's mark with it.
  TMain again(Tunes(), nullptr, &boxes);
  again.show();
  QVERIFY(QTest::qWaitForWindowExposed(&again));
  ClickNamed(again, "Logo");
  ClickNamed(again, "Saved");
  QCOMPARE(again.windowTitle(), QStringLiteral("Torvik - Load Game"));
  ExpectEnglish(&again, "load");
  QVERIFY(Find<QLabel>(again, "SlotInfo1")->text().endsWith(QStringLiteral("Anna, Computer")));
  again.close();
}

void LanguageTest::GameEndSpeaksEnglish() {
  LanguageSetting setting(QStringLiteral("en"));
  Workdir work;
  Recorder boxes;
  FixedClock clock(50'000'000);
  TMain main(Tunes(), &clock, &boxes);
  SetUpGame(main, {Computer(), Computer()});
  if (QTest::currentTestFailed()) return;
  ClickNamed(main, "All");
  QCOMPARE(boxes.Count(QStringLiteral("Next turn!")), 50);
  for (const Box& box : boxes.shown) ExpectEnglish({box.caption, box.text}, "end: boxes");
  QCOMPARE(boxes.shown.front().caption, QStringLiteral("Information"));
  ExpectEnglish(&main, "end");
  QCOMPARE(Button(main, "Again")->text(), QStringLiteral("New game"));
  // The records keep the computer's mark in code page 1251, as every game writes it.
  QFile records(QStringLiteral("Records.tvk"));
  QVERIFY(records.open(QIODevice::ReadOnly));
  QVERIFY(records.readAll().contains(QByteArray::fromStdString(ComputerName())));
}

void LanguageTest::CoachSpeaksEnglish() {
  LanguageSetting setting(QStringLiteral("en"));
  Workdir work;
  Recorder boxes;
  FixedClock clock(7'000'000);
  TMain main(Tunes(), &clock, &boxes);
  SetUpGame(main, {Person(QStringLiteral("Anna")), Computer(), Computer()});
  if (QTest::currentTestFailed()) return;
  QStringList hints, shown, compact, core;
  QString firstLine;
  bool compactGone = false;
  int waits = 0;
  QTimer* driver = new QTimer(&main);
  // The hint comes from another thread; while a step waits for it, the timer must not step again.
  bool busy = false;
  connect(driver, &QTimer::timeout, &main, [&] {
    const GameState& game = main.Session().Game;
    if (busy || game.State != TurnState::sell || !main.Session().Playing()) return;
    busy = true;
    const auto done = qScopeGuard([&] { busy = false; });
    ExchangePanel* panel = main.Play()->Panel;
    if (++waits > 1) {
      // The next turn's panel: the chances and the hint's note in the log.
      main.setGeometry(0, 0, 1280, 605);
      shown << VisibleTexts(&main) << panel->LogLines();
      firstLine = panel->LogLines().value(0);
      Shot(&main, QStringLiteral("english-panel-log"));
      // The narrowest band that holds the panel; back from the compact view, that view is gone.
      main.setGeometry(0, 0, 812 + ExchangePanel::MinimumWidth, 605);
      compactGone = panel->Docked() && !panel->Compact()->isVisible();
      Shot(&main, QStringLiteral("english-panel-narrowest"));
      ClickNamed(main, "Ext");
      return;
    }
    const auto leaveOnFailure = qScopeGuard([&] {
      if (main.Session().Game.State != TurnState::all && main.isVisible()) ClickNamed(main, "Ext");
    });
    main.setGeometry(0, 0, 1280, 605);
    // Asked at each decision; what the panel says is the coach's hint, said in English.
    const auto hint = [&](const char* shot) {
      const coach::Advice advice = coach::Hint(main.Session().Game);
      core << FromGame(advice.Text);
      QTest::keyClick(&main, Qt::Key_H);
      QTRY_VERIFY_WITH_TIMEOUT(!main.Play()->HintPending(), 20000);
      hints << panel->HintText();
      QVERIFY2(hints.back().startsWith(QStringLiteral("Computer+: ") + ShownHint(advice) + QLatin1Char('\n')),
               qPrintable(hints.back()));
      shown << VisibleTexts(&main);
      Shot(&main, QString::fromLatin1(shot));
      // The compact view in a narrow band has the chances and the hint too.
      main.setGeometry(0, 0, 1000, 605);
      compact << static_cast<QLabel*>(panel->Compact())->text();
      main.setGeometry(0, 0, 1280, 605);
    };
    hint("english-hint-before-roll");
    ClickNamed(main, "No");
    ClickNamed(main, "No");  // the roll
    hint("english-hint-free-move");
    Type(main, QStringLiteral("2"));
    ClickNamed(main, "Yes");
    hint("english-hint-after-roll");
    ClickNamed(main, "No");
    ClickNamed(main, "No");
  });
  driver->start(20);
  ClickNamed(main, "All");
  QCOMPARE(waits, 2);
  QCOMPARE(hints.size(), 3);
  static const QRegularExpression words(
      QStringLiteral("^Computer\\+: (Neither sell nor buy|(Sell|Buy) \\d+ shares? of firm [1-8].*|Move firm [1-8] (up|down))\n"
                     "Chance of winning after this: \\d{1,3}(\\.\\d{1,2})?%"
                     "(\nBest other way — .+: (\\d{1,3}(\\.\\d{1,2})?%|the same chance))?$"));
  for (const QString& text : hints) QVERIFY2(words.match(text).hasMatch(), qPrintable(text));
  ExpectEnglish(hints, "coach: the hints");
  // The core's own words were Russian all along.
  for (const QString& text : core) QVERIFY2(HasCyrillic(text), qPrintable(text));
  QCOMPARE(compact.size(), 3);
  static const QRegularExpression chance(QStringLiteral(" · \\d{1,3}%"));
  for (const QString& text : compact) {
    QCOMPARE(int(text.count(chance)), 3);
    QVERIFY2(text.contains(QStringLiteral("Computer+: ")), qPrintable(text));
  }
  ExpectEnglish(compact, "coach: the compact view");
  QVERIFY2(shown.contains(QStringLiteral("Hint (H)")), qPrintable(shown.join(QLatin1Char('|'))));
  QVERIFY2(firstLine.startsWith(QStringLiteral("1. Anna: ")) && firstLine.endsWith(QStringLiteral("; hint")),
           qPrintable(firstLine));
  QVERIFY(compactGone);
  ExpectEnglish(shown, "coach: the play screen");
}

void LanguageTest::SettingsSwitchTheMenuAtOnce() {
  LanguageSetting setting(QStringLiteral("ru"));
  Workdir work;
  Recorder boxes;
  TMain main(Tunes(), nullptr, &boxes);
  main.show();
  QVERIFY(QTest::qWaitForWindowExposed(&main));
  ClickNamed(main, "Logo");
  QCOMPARE(Button(main, "New")->text(), QStringLiteral("Новая игра"));
  OnNextDialog([](QWidget* dialog) {
    auto* language = dialog->findChild<QComboBox*>(QStringLiteral("SettingsLanguage"));
    QCOMPARE(language->currentText(), QStringLiteral("русский"));
    language->setCurrentIndex(1);
    static_cast<QDialog*>(dialog)->accept();
  });
  ClickNamed(main, "Settings");
  QCOMPARE(LoadSettings().language, QStringLiteral("en"));
  QCOMPARE(Button(main, "New")->text(), QStringLiteral("New Game"));
  QCOMPARE(main.windowTitle(), QStringLiteral("Torvik - Main Menu"));
  ExpectEnglish(&main, "menu after the switch");
}

}  // namespace torvik::guitest
