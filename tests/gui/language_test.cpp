// The window in English: the language chosen by the environment or the settings, every screen's
// texts and the core's texts in English, and Russian left exactly as it was.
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

bool HasCyrillic(const QString& text) {
  for (QChar c : text) {
    if (c.unicode() >= 0x0400 && c.unicode() <= 0x04FF) return true;
  }
  return false;
}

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

GameState TwoSeats() {
  GameState game;
  game.Players.resize(3);
  game.Players[0].Name = ComputerName();
  game.Players[1].Name = ToCp1251("Аня");
  game.Players[2].Name = ComputerName();
  return game;
}

}  // namespace

void LanguageTest::SystemLanguageFollowsTheMessagesLocale_data() {
  QTest::addColumn<QByteArray>("lcAll");
  QTest::addColumn<QByteArray>("lcMessages");
  QTest::addColumn<QByteArray>("lang");
  QTest::addColumn<bool>("english");
  QTest::newRow("nothing set") << QByteArray() << QByteArray() << QByteArray() << false;
  QTest::newRow("C") << QByteArray() << QByteArray() << QByteArray("C.UTF-8") << false;
  QTest::newRow("Russian") << QByteArray() << QByteArray() << QByteArray("ru_RU.UTF-8") << false;
  QTest::newRow("English") << QByteArray() << QByteArray() << QByteArray("en_US.UTF-8") << true;
  QTest::newRow("British") << QByteArray() << QByteArray() << QByteArray("en_GB") << true;
  QTest::newRow("plain en") << QByteArray() << QByteArray() << QByteArray("en") << true;
  QTest::newRow("German") << QByteArray() << QByteArray() << QByteArray("de_DE.UTF-8") << false;
  QTest::newRow("not en") << QByteArray() << QByteArray() << QByteArray("eng") << false;
  QTest::newRow("messages before LANG") << QByteArray() << QByteArray("en_US.UTF-8") << QByteArray("ru_RU.UTF-8")
                                        << true;
  QTest::newRow("LC_ALL before all") << QByteArray("ru_RU.UTF-8") << QByteArray("en_US.UTF-8")
                                     << QByteArray("en_US.UTF-8") << false;
  QTest::newRow("empty LC_ALL passed over") << QByteArray("") << QByteArray() << QByteArray("en_US.UTF-8") << true;
}

void LanguageTest::SystemLanguageFollowsTheMessagesLocale() {
  QFETCH(QByteArray, lcAll);
  QFETCH(QByteArray, lcMessages);
  QFETCH(QByteArray, lang);
  QFETCH(bool, english);
  const auto value = [](const QByteArray& text) { return text.isNull() ? nullptr : text.constData(); };
  QCOMPARE(SystemLanguage(value(lcAll), value(lcMessages), value(lang)) == Language::English, english);
  // The setting goes before the system; anything but its two words leaves it to the system.
  QCOMPARE(ChosenLanguage(QStringLiteral("en")), Language::English);
  QCOMPARE(ChosenLanguage(QStringLiteral("ru")), Language::Russian);
  QCOMPARE(ChosenLanguage(QStringLiteral("fr")), SystemLanguage());
}

void LanguageTest::CoreTextsHaveTheirEnglish() {
  GameState game = TwoSeats();
  game.CurrentPlayer = 1;
  game.Players[1].Shares[4] = 1;
  game.Players[1].Money = 700;
  game.Board.RateLevel[2] = 10;
  const std::vector<std::string> texts = {
      pager::Sell(), pager::SellMore(), pager::Buy(), pager::BuyMore(), pager::WhichFirm(), pager::HowMany(),
      pager::WhoseRate(), pager::Selling(), pager::Buying(), RefusalText(TradeResult::TooMuchMoney),
      RefusalText(TradeResult::OverCap), RefusalStatus(game, TradeResult::NotEnoughShares, 4, 9),
      RefusalStatus(game, TradeResult::NotEnoughShares, 5, 9), RefusalStatus(game, TradeResult::NotEnoughCash, 2, 9),
      RefusalStatus(game, TradeResult::OverCap, 2, 9), RefusalStatus(game, TradeResult::TooMuchMoney, 2, 9),
      SavedStatus(7), ToCp1251(ReadErrorText), ToCp1251(GameOverSaveText),
      ToCp1251("Не удалось записать файл Save3.tvk: символическая ссылка ведёт за пределы папки игры")};
  UseLanguage(Language::English);
  QCOMPARE(CurrentLanguage(), Language::English);
  for (const std::string& text : texts) {
    const QString shown = GameText(text);
    QVERIFY2(!shown.isEmpty() && !HasCyrillic(shown), qPrintable(FromGame(text) + QStringLiteral(" -> ") + shown));
  }
  QCOMPARE(GameText(SavedStatus(7)), QStringLiteral("Game saved: Game 7"));
  QCOMPARE(GameText(RefusalStatus(game, TradeResult::NotEnoughShares, 4, 9)),
           QStringLiteral("You have only 1 share of firm 4"));
  QCOMPARE(GameText(RefusalStatus(game, TradeResult::NotEnoughShares, 5, 9)),
           QStringLiteral("You have only 0 shares of firm 5"));
  QCOMPARE(GameText(ToCp1251("Не удалось записать файл Save3.tvk: символическая ссылка ведёт за пределы папки игры")),
           QStringLiteral("Could not write the file Save3.tvk: the symbolic link leads outside the game folder"));
  QCOMPARE(GameText(ToCp1251("Не удалось прочитать файл a%2b.tvk: файл занят")),
           QStringLiteral("Could not read the file a%2b.tvk: the file is busy"));
  // What the catalogue does not hold (a typed number, a name) is shown as it is.
  QCOMPARE(GameText(std::string("1234")), QStringLiteral("1234"));
  QCOMPARE(GameText(ToCp1251("Аня")), QStringLiteral("Аня"));
  // The computers' marks are shown in English, a person's name as typed; the stored names stay.
  QCOMPARE(ShownPlayerName(ComputerName()), QStringLiteral("Computer"));
  QCOMPARE(ShownPlayerName(StrongComputerName()), QStringLiteral("Computer+"));
  QCOMPARE(ShownName(game, 0), QStringLiteral("Computer 1"));
  QCOMPARE(ShownName(game, 1), QStringLiteral("Аня"));
  game.Players[1].Name.clear();
  QCOMPARE(ShownName(game, 1), QStringLiteral("Player 2"));
  QCOMPARE(game.Players[0].Name, ComputerName());

  UseLanguage(Language::Russian);
  for (const std::string& text : texts) QCOMPARE(GameText(text), FromGame(text));
  QCOMPARE(ShownName(game, 0), FromGame(DisplayName(game, 0)));
  QCOMPARE(ShownPlayerName(ComputerName()), FromGame(ComputerName()));
}

void LanguageTest::MoveLinesReadAsTheCoreWritesThem() {
  const GameState game = TwoSeats();
  std::vector<MoveRecord> moves(5);
  moves[0] = {};  // nothing done
  moves[0].Move = 1;
  moves[1].Move = 2;
  moves[1].Seat = 1;
  moves[1].Trades = {{3, true, 5, 120}, {4, true, 2, 80}, {1, false, 2, 100}};
  moves[1].RollAt = 2;
  moves[1].RollFirm = 4;
  moves[1].RollStep = 3;
  moves[1].RollDown = true;
  moves[1].FreeFirm = 2;
  moves[1].FreeStep = 5;
  moves[2].Move = 3;
  moves[2].Seat = 2;
  moves[2].RollFirm = 8;
  moves[2].RollStep = 1;
  moves[2].Dropped = 12;
  moves[3] = moves[2];
  moves[3].FreePending = true;
  moves[4] = moves[1];
  moves[4].Seat = 9;  // a seat past the players
  moves[4].Notes = NoteHint | NoteSeatFault;
  moves.push_back(moves[2]);
  moves.back().Notes = NoteHint;
  UseLanguage(Language::Russian);
  for (const MoveRecord& move : moves) {
    QCOMPARE(ComposeMoveLine(game, move), FromGame(MoveLine(game, move)));
    QCOMPARE(ShownMoveLine(game, move), FromGame(MoveLine(game, move)));
  }
  UseLanguage(Language::English);
  QCOMPARE(ShownMoveLine(game, moves[1]),
           QStringLiteral("2. Аня: sold 5 of firm 3 at 120, 2 of firm 4 at 80; roll: firm 4: -30; pick: firm 2: +50; "
                          "bought 2 of firm 1 at 100"));
  QCOMPARE(ShownMoveLine(game, moves[2]), QStringLiteral("3. Computer 2: roll: firm 8: +10; no pick; 12 more trades"));
  QCOMPARE(ShownMoveLine(game, moves[5]),
           QStringLiteral("3. Computer 2: roll: firm 8: +10; no pick; 12 more trades; hint"));
  QVERIFY(ShownMoveLine(game, moves[4]).endsWith(QStringLiteral("; hint; program failed, Computer plays")));
  UseLanguage(Language::Russian);
}

void LanguageTest::QtsOwnDialogsSpeakTheGamesLanguage() {
  // The file chooser (a program for a seat) is Qt's: its words follow the game's language.
  const auto qt = [](const char* context, const char* text) { return QCoreApplication::translate(context, text); };
  UseLanguage(Language::Russian);
  QCOMPARE(qt("QFileDialog", "Look in:"), QStringLiteral("Перейти к:"));
  QCOMPARE(qt("QPlatformTheme", "Cancel"), QStringLiteral("Отмена"));
  UseLanguage(Language::English);
  QCOMPARE(qt("QFileDialog", "Look in:"), QStringLiteral("Look in:"));
  QCOMPARE(qt("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
  UseLanguage(Language::Russian);
  // The game's own boxes keep their own words, whichever catalogue Qt has.
  QCOMPARE(qt("Dialogs", "OK"), QStringLiteral("OK"));
}

void LanguageTest::HintWordsInBothLanguages() {
  struct Case {
    std::vector<coach::Trade> steps;
    const char* english;
  };
  // Each of the Russian forms of "акция" (1, 2-4, 5-20, 21, 22, 11-14, 111) and none at all.
  const std::vector<Case> cases = {
      {{{5, 3, true}, {2, 20, false}}, "Sell 3 shares of firm 5, buy 20 shares of firm 2"},
      {{{3, 1, false}}, "Buy 1 share of firm 3"},
      {{{1, 21, true}, {4, 11, true}}, "Sell 21 shares of firm 1, sell 11 shares of firm 4"},
      {{{8, 22, false}, {6, 114, false}, {7, 111, false}}, "Buy 22 shares of firm 8, buy 114 shares of firm 6, buy 111 shares of firm 7"},
      {{{2, 900000, true}}, "Sell 900000 shares of firm 2"},
      {{}, "Neither sell nor buy"},
  };
  for (const Case& c : cases) {
    coach::Advice advice;
    advice.At = coach::Decision::AfterRoll;
    advice.Steps = c.steps;
    advice.Text = coach::TradesText(c.steps);
    // The other way is said apart from the hint itself.
    advice.AlternativeSteps = {{6, 2, false}};
    advice.AlternativeText = coach::TradesText(advice.AlternativeSteps);
    UseLanguage(Language::Russian);
    QCOMPARE(ToGame(ShownHint(advice)), advice.Text);
    QCOMPARE(ToGame(ShownAlternative(advice)), advice.AlternativeText);
    UseLanguage(Language::English);
    QCOMPARE(ShownHint(advice), QString::fromUtf8(c.english));
    QCOMPARE(ShownAlternative(advice), QStringLiteral("Buy 2 shares of firm 6"));
  }
  coach::Advice free;
  free.At = coach::Decision::FreeMove;
  for (const bool down : {false, true}) {
    free.Firm = 4;
    free.Down = down;
    free.Text = coach::FreeMoveText(4, down);
    free.AlternativeFirm = 7;
    free.AlternativeText = coach::FreeMoveText(7, down);
    UseLanguage(Language::Russian);
    QCOMPARE(ToGame(ShownHint(free)), free.Text);
    QCOMPARE(ToGame(ShownAlternative(free)), free.AlternativeText);
    UseLanguage(Language::English);
    QCOMPARE(ShownHint(free), down ? QStringLiteral("Move firm 4 down") : QStringLiteral("Move firm 4 up"));
    QCOMPARE(ShownAlternative(free), down ? QStringLiteral("Move firm 7 down") : QStringLiteral("Move firm 7 up"));
  }
  UseLanguage(Language::Russian);
}

void LanguageTest::PicturesAndHelpComeInTheLanguage() {
  Workdir work;
  UseLanguage(Language::English);
  const QImage english = LoadPicture(QStringLiteral("Images/Tablo.tvk"));
  QCOMPARE(english, QImage(QStringLiteral("Images/en/Tablo.tvk")).convertToFormat(QImage::Format_RGB32));
  UseLanguage(Language::Russian);
  const QImage russian = LoadPicture(QStringLiteral("Images/Tablo.tvk"));
  QCOMPARE(russian, QImage(QStringLiteral("Images/Tablo.tvk")).convertToFormat(QImage::Format_RGB32));
  // The words differ, the board does not: same size, most pixels alike.
  QCOMPARE(english.size(), russian.size());
  QVERIFY(english != russian);
}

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
      QVERIFY2(hints.back().startsWith(QStringLiteral("Computer+: ") + ShownHint(advice) + QStringLiteral(". ")),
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
      QStringLiteral("^Computer\\+: (Neither sell nor buy|(Sell|Buy) \\d+ shares? of firm [1-8].*|Move firm [1-8] (up|down))\\. "
                     "Chance of winning after it: \\d{1,3}\\.\\d%\\.( Best other way: .+ — \\d{1,3}\\.\\d%\\.)?$"));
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
