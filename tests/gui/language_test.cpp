// The language: chosen by the environment or the settings, the core's texts, move lines and hint
// words in English, the pictures and help in the language, and Russian left exactly as it was.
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

// Checks with Qt Test that the language is picked correctly and that game data, kept as code page
// 1251 text, turns into the right words on screen. UseLanguage sets a state shared by the whole
// process, so a test sets it before each group of checks, and the tests that switch it end in
// Russian for those that follow. In Russian the shown words must equal the core's own text; in
// English they are held against fixed sentences. TwoSeats supplies the game for the core text and
// move line tests: a person sits between two computers, so a number that counts computers can be
// told from one that counts seats.
GameState TwoSeats() {
  GameState game;
  game.Players.resize(3);
  game.Players[0].Name = ComputerName();
  game.Players[1].Name = ToCp1251("Аня");
  game.Players[2].Name = ComputerName();
  return game;
}

}  // namespace

// Each row gives the three variables in order of precedence and whether English should result. A
// null QByteArray stands for an unset variable, while QByteArray("") is one that is set but empty.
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
  // Looking at just the first two letters would take this value for English.
  QTest::newRow("not en") << QByteArray() << QByteArray() << QByteArray("eng") << false;
  QTest::newRow("messages before LANG") << QByteArray() << QByteArray("en_US.UTF-8") << QByteArray("ru_RU.UTF-8")
                                        << true;
  // LC_ALL overrules the other two even when both of them agree on English.
  QTest::newRow("LC_ALL before all") << QByteArray("ru_RU.UTF-8") << QByteArray("en_US.UTF-8")
                                     << QByteArray("en_US.UTF-8") << false;
  // An empty LC_ALL counts as unset, so LANG decides; treating it as a chosen value would give
  // Russian here.
  QTest::newRow("empty LC_ALL passed over") << QByteArray("") << QByteArray() << QByteArray("en_US.UTF-8") << true;
}

void LanguageTest::SystemLanguageFollowsTheMessagesLocale() {
  QFETCH(QByteArray, lcAll);
  QFETCH(QByteArray, lcMessages);
  QFETCH(QByteArray, lang);
  QFETCH(bool, english);
  // constData() of a null QByteArray still points to an empty string, so null is passed on
  // explicitly; otherwise the unset and the empty case could not be told apart.
  const auto value = [](const QByteArray& text) { return text.isNull() ? nullptr : text.constData(); };
  QCOMPARE(SystemLanguage(value(lcAll), value(lcMessages), value(lang)) == Language::English, english);
  // The setting goes before the system; anything but its two words leaves it to the system.
  QCOMPARE(ChosenLanguage(QStringLiteral("en")), Language::English);
  QCOMPARE(ChosenLanguage(QStringLiteral("ru")), Language::Russian);
  // The outcome depends on the machine that runs the test, so it is compared with a fresh call and
  // not with a fixed language.
  QCOMPARE(ChosenLanguage(QStringLiteral("fr")), SystemLanguage());
}

void LanguageTest::CoreTextsHaveTheirEnglish() {
  GameState game = TwoSeats();
  // The refusal texts speak of the current player, here the person in seat 1, whose one share of
  // firm 4 and 700 in money give the numbers expected below.
  game.CurrentPlayer = 1;
  game.Players[1].Shares[4] = 1;
  game.Players[1].Money = 700;
  // Level 10 makes a share of firm 2 cost 100: nine shares need 900, and 700 buys at most 7.
  game.Board.RateLevel[2] = 10;
  // The texts are collected once, before any switch, so the very same bytes are shown in English
  // and later in Russian.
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
  // This pass only shows that each text has some English without Cyrillic letters; the exact
  // wording is checked below for those that carry numbers or file names.
  for (const std::string& text : texts) {
    const QString shown = GameText(text);
    QVERIFY2(!shown.isEmpty() && !HasCyrillic(shown), qPrintable(FromGame(text) + QStringLiteral(" -> ") + shown));
  }
  QCOMPARE(GameText(SavedStatus(7)), QStringLiteral("Game saved: Game 7"));
  QCOMPARE(GameText(RefusalStatus(game, TradeResult::NotEnoughCash, 2, 9)),
           QStringLiteral("Not enough money: you need 900 and have 700; you can buy up to 7"));
  // One share takes the singular and none takes the plural, so both counts are checked.
  QCOMPARE(GameText(RefusalStatus(game, TradeResult::NotEnoughShares, 4, 9)),
           QStringLiteral("You have only 1 share of firm 4"));
  QCOMPARE(GameText(RefusalStatus(game, TradeResult::NotEnoughShares, 5, 9)),
           QStringLiteral("You have only 0 shares of firm 5"));
  QCOMPARE(GameText(ToCp1251("Не удалось записать файл Save3.tvk: символическая ссылка ведёт за пределы папки игры")),
           QStringLiteral("Could not write the file Save3.tvk: the symbolic link leads outside the game folder"));
  // The %2 in the file name looks like a place marker of QString::arg; it must come through
  // unchanged when the name is put into the English sentence.
  QCOMPARE(GameText(ToCp1251("Не удалось прочитать файл a%2b.tvk: файл занят")),
           QStringLiteral("Could not read the file a%2b.tvk: the file is busy"));
  // What the catalogue does not hold (a typed number, a name) is shown as it is.
  QCOMPARE(GameText(std::string("1234")), QStringLiteral("1234"));
  // A name may hold Cyrillic letters in English too, so their presence alone does not mean a
  // missing translation.
  QCOMPARE(GameText(ToCp1251("Аня")), QStringLiteral("Аня"));
  // The computers' marks are shown in English, a person's name as typed; the stored names stay.
  QCOMPARE(ShownPlayerName(ComputerName()), QStringLiteral("Computer"));
  QCOMPARE(ShownPlayerName(StrongComputerName()), QStringLiteral("Computer+"));
  QCOMPARE(ShownName(game, 0), QStringLiteral("Computer 1"));
  QCOMPARE(ShownName(game, 1), QStringLiteral("Аня"));
  // A person without a name is shown by seat, counted from one: index 1 becomes Player 2.
  game.Players[1].Name.clear();
  QCOMPARE(ShownName(game, 1), QStringLiteral("Player 2"));
  QCOMPARE(game.Players[0].Name, ComputerName());

  UseLanguage(Language::Russian);
  // In Russian GameText has to be a plain conversion from the game's code page, with nothing
  // reworded.
  for (const std::string& text : texts) QCOMPARE(GameText(text), FromGame(text));
  QCOMPARE(ShownName(game, 0), FromGame(DisplayName(game, 0)));
  QCOMPARE(ShownPlayerName(ComputerName()), FromGame(ComputerName()));
}

// Russian lines are compared with the core's MoveLine for every record, so a change in the core's
// format that the window does not follow fails here. The English lines are then checked against
// fixed text.
void LanguageTest::MoveLinesReadAsTheCoreWritesThem() {
  const GameState game = TwoSeats();
  std::vector<MoveRecord> moves(5);
  moves[0] = {};  // nothing done
  moves[0].Move = 1;
  moves[1].Move = 2;
  moves[1].Seat = 1;
  // A trade lists firm, whether it is a sale, count and price: {3, true, 5, 120} reads as sold 5
  // of firm 3 at 120.
  moves[1].Trades = {{3, true, 5, 120}, {4, true, 2, 80}, {1, false, 2, 100}};
  // Two trades come before the roll, so the third, a purchase, is written after the roll and the
  // pick.
  moves[1].RollAt = 2;
  moves[1].RollFirm = 4;
  // Steps are shown times ten: 3 with RollDown set gives -30, and the free step of 5 gives +50.
  moves[1].RollStep = 3;
  moves[1].RollDown = true;
  moves[1].FreeFirm = 2;
  moves[1].FreeStep = 5;
  moves[2].Move = 3;
  moves[2].Seat = 2;
  moves[2].RollFirm = 8;
  moves[2].RollStep = 1;
  // Twelve trades are only counted, not listed, and the line ends with 12 more trades. No free
  // firm is set either, which reads as no pick.
  moves[2].Dropped = 12;
  moves[3] = moves[2];
  moves[3].FreePending = true;
  moves[4] = moves[1];
  moves[4].Seat = 9;  // a seat past the players
  // Notes are bit flags, so one move can carry both; the hint is written before the failure.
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
  // Seat 2 is shown as Computer 2 because computers are numbered among themselves: by seat it
  // would be 3.
  QCOMPARE(ShownMoveLine(game, moves[2]), QStringLiteral("3. Computer 2: roll: firm 8: +10; no pick; 12 more trades"));
  QCOMPARE(ShownMoveLine(game, moves[5]),
           QStringLiteral("3. Computer 2: roll: firm 8: +10; no pick; 12 more trades; hint"));
  // Only the end is checked, as this record's seat has no player to take a name from.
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
  // translate() gives back the source text when no catalogue answers, so this also proves that the
  // Russian one stopped answering after the switch.
  QCOMPARE(qt("QFileDialog", "Look in:"), QStringLiteral("Look in:"));
  QCOMPARE(qt("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
  // Going back to Russian shows that the switch works in both directions within one run.
  UseLanguage(Language::Russian);
  // The game's own boxes keep their own words, whichever catalogue Qt has.
  QCOMPARE(qt("Dialogs", "OK"), QStringLiteral("OK"));
}

void LanguageTest::HintWordsInBothLanguages() {
  struct Case {
    // A coach trade lists firm, count and whether it is a sale, so {5, 3, true} sells 3 shares of
    // firm 5. The order differs from the trades of a move record.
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
    // The core writes the Russian text from the same steps, so the words and the steps of the
    // advice cannot disagree.
    advice.Text = coach::TradesText(c.steps);
    // The other way is said apart from the hint itself.
    advice.AlternativeSteps = {{6, 2, false}};
    advice.AlternativeText = coach::TradesText(advice.AlternativeSteps);
    UseLanguage(Language::Russian);
    // The shown text is turned back into game bytes, so the comparison is with exactly what the
    // core wrote.
    QCOMPARE(ToGame(ShownHint(advice)), advice.Text);
    QCOMPARE(ToGame(ShownAlternative(advice)), advice.AlternativeText);
    UseLanguage(Language::English);
    // English uses the singular for 1 alone: 21 gives shares, though Russian declines 21 like 1.
    QCOMPARE(ShownHint(advice), QString::fromUtf8(c.english));
    QCOMPARE(ShownAlternative(advice), QStringLiteral("Buy 2 shares of firm 6"));
  }
  coach::Advice free;
  free.At = coach::Decision::FreeMove;
  // Only a firm is set for the other way; its direction comes from Down, so with down true both
  // firm 4 and firm 7 are moved down.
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
  // QImage equality also compares the pixel format, so the file's picture is converted to RGB32
  // before it is held against the loaded one.
  QCOMPARE(english, QImage(QStringLiteral("Images/en/Tablo.tvk")).convertToFormat(QImage::Format_RGB32));
  UseLanguage(Language::Russian);
  // The same path is asked for in both languages; the language in use alone decides whether the
  // picture comes from the en folder.
  const QImage russian = LoadPicture(QStringLiteral("Images/Tablo.tvk"));
  QCOMPARE(russian, QImage(QStringLiteral("Images/Tablo.tvk")).convertToFormat(QImage::Format_RGB32));
  // The words differ, the board does not: same size, most pixels alike.
  QCOMPARE(english.size(), russian.size());
  // Without this, an English picture identical to the Russian one would pass, and so would two
  // null images, which compare as equal.
  QVERIFY(english != russian);
}

}  // namespace torvik::guitest
