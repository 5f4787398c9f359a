// The side panel's numbers: names on screen, worth and places, the final table, the turn, the
// price changes, the turn's journal, the history the turn loop keeps, and the status texts.
#include <gtest/gtest.h>

#include "ai/computer.h"
#include "ai/strong.h"
#include "model/rules.h"
#include "test_support.h"
#include "turns/chronicle.h"
#include "turns/dialogue.h"
#include "turns/game_end.h"
#include "turns/overview.h"
#include "seats/turn_loop.h"

namespace torvik {
namespace {

using testing::NewGame;
using testing::RecordingView;

std::vector<std::string> Names(const GameState& s) {
  std::vector<std::string> names;
  for (int k = 0; k < s.PlayerCount(); ++k) names.push_back(FromCp1251(DisplayName(s, k)));
  return names;
}

TEST(DisplayNames, ComputersAreNumberedInSeatOrderOnlyWhenThereAreSeveral) {
  EXPECT_EQ(Names(NewGame({"Аня", "Компьютер"})), (std::vector<std::string>{"Аня", "Компьютер"}));
  EXPECT_EQ(Names(NewGame({"Компьютер", "Аня", "Компьютер", "Компьютер"})),
            (std::vector<std::string>{"Компьютер 1", "Аня", "Компьютер 2", "Компьютер 3"}));
  // Any name that begins with the computer's counts, so other computer kinds join the numbering.
  GameState s = NewGame({"Компьютер", "Аня", "Компьютер"});
  s.Players[2].Name = ToCp1251("Компьютер+");
  EXPECT_EQ(Names(s), (std::vector<std::string>{"Компьютер 1", "Аня", "Компьютер+ 2"}));
  // Programs are numbered with them; a lone one keeps its name.
  s.Players[1] = NewProgram();
  EXPECT_EQ(Names(s), (std::vector<std::string>{"Компьютер 1", "Программа 2", "Компьютер+ 3"}));
  EXPECT_EQ(Names(NewGame({"Аня", "Программа"})), (std::vector<std::string>{"Аня", "Программа"}));
  // A person without a name is named by the seat; the stored names stay as they were.
  GameState t = NewGame({"", "Компьютер", "Компьютер"});
  EXPECT_EQ(Names(t), (std::vector<std::string>{"Игрок 1", "Компьютер 1", "Компьютер 2"}));
  EXPECT_EQ(t.Players[1].Name, ComputerName());
  EXPECT_TRUE(t.Players[0].Name.empty());
}

TEST(Standings, WorthIsCashAndSharesAtCurrentPricesPlacedWithTies) {
  GameState s = NewGame({"Аня", "Борис", "Вера", "Глеб"});
  s.CurrentPlayer = 2;
  s.Board.RateLevel[1] = 20;        // price 200
  s.Players[0].Money = 1000;        // 1000 + 3*200 + 7*3*100 = 3700
  s.Players[1].Shares[1] = 13;      // 5000 + 13*200 + 2100 = 9700
  s.Players[2].Money = 7000;        // 7000 + 600 + 2100 = 9700: shares the place
  s.Players[3].Money = 5000;        // 5000 + 2700 = 7700
  const std::vector<Standing> rows = Standings(s);
  ASSERT_EQ(rows.size(), 4u);
  const std::vector<int64_t> worth = {3700, 9700, 9700, 7700};
  const std::vector<int64_t> shares = {2700, 4700, 2700, 2700};
  const std::vector<int> places = {4, 1, 1, 3};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(rows[k].Seat, k);
    EXPECT_EQ(rows[k].Cash, s.Players[k].Money);
    EXPECT_EQ(rows[k].Shares, shares[k]) << k;
    EXPECT_EQ(rows[k].Worth, worth[k]) << k;
    EXPECT_EQ(rows[k].Place, places[k]) << k;
    EXPECT_EQ(rows[k].Mover, k == 2);
  }
}

TEST(Standings, WorthPastTheMoneyCeilingIsExact) {
  GameState s = NewGame({"Аня", "Борис"});
  for (int f = 1; f <= FirmCount; ++f) {
    s.Board.RateLevel[f] = 33;
    s.Players[0].Shares[f] = ShareCap;
    s.Players[1].Shares[f] = ShareCap;
  }
  s.Players[0].Money = MoneyMax;
  s.Players[1].Money = MoneyMax - 1;
  const std::vector<Standing> rows = Standings(s);
  EXPECT_EQ(rows[0].Shares, int64_t{8} * ShareCap * 330);
  EXPECT_EQ(rows[0].Worth, int64_t{MoneyMax} + int64_t{8} * ShareCap * 330);
  EXPECT_EQ(rows[0].Place, 1);
  EXPECT_EQ(rows[1].Place, 2);
}

TEST(FinalTable, ResultsArePlacedAndTheWinnerIsTheGamesWinner) {
  struct Case {
    std::vector<int32_t> results;
    std::vector<int> places;
    int winner;
  };
  const std::vector<Case> cases = {
      {{7400, 9000, 100}, {2, 1, 3}, 1},
      {{9000, 9000, 100}, {1, 1, 3}, 0},          // a tie goes to the lower seat
      {{100, MoneyMax, MoneyMax}, {3, 1, 1}, 1},  // two results stopped at the ceiling
  };
  for (const Case& c : cases) {
    GameState s = NewGame({"Аня", "Борис", "Вера"});
    for (int k = 0; k < 3; ++k) s.Players[k].Money = c.results[k];
    const std::vector<FinalRow> rows = FinalTable(s);
    ASSERT_EQ(rows.size(), 3u);
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(rows[k].Result, c.results[k]);
      EXPECT_EQ(rows[k].Place, c.places[k]) << "seat " << k;
      EXPECT_EQ(rows[k].Winner, k == c.winner) << "seat " << k;
    }
    EXPECT_EQ(c.winner, Winner(s));
    // Read from the first place down, the seats of a tie in their order.
    const std::vector<FinalRow> byPlace = FinalTableByPlace(s);
    ASSERT_EQ(byPlace.size(), 3u);
    for (std::size_t i = 1; i < byPlace.size(); ++i) {
      EXPECT_TRUE(byPlace[i - 1].Place < byPlace[i].Place ||
                  (byPlace[i - 1].Place == byPlace[i].Place && byPlace[i - 1].Seat < byPlace[i].Seat));
    }
    EXPECT_TRUE(byPlace[0].Winner);
  }
}

TEST(TurnInfo, MoverTurnMoveAndNext) {
  GameState s = NewGame({"Аня", "Борис", "Вера"});
  s.MovesMade = 1;
  TurnInfo info = CurrentTurn(s);
  EXPECT_EQ(info.Move, 1);
  EXPECT_EQ(info.MovesLimit, 75);
  EXPECT_EQ(info.MoverTurn, 1);
  EXPECT_EQ(info.Next, 1);
  s.MovesMade = 6;
  s.CurrentPlayer = 2;
  info = CurrentTurn(s);
  EXPECT_EQ(info.MoverTurn, 2);
  EXPECT_EQ(info.Next, 0);
  s.MovesMade = 75;
  info = CurrentTurn(s);
  EXPECT_EQ(info.MoverTurn, 25);
  EXPECT_EQ(info.Next, -1);  // nobody after the last move
}

TEST(PriceChanges, SinceTheEndOfTheMoversPreviousTurn) {
  GameState s = NewGame({"Аня", "Борис", "Вера"});
  s.History.Points.push_back(PointOf(s, 0));
  for (int move = 1; move <= 4; ++move) {
    s.Board.RateLevel[1] = static_cast<uint16_t>(10 + move);  // firm 1 rises a level every move
    s.History.Points.push_back(PointOf(s, move));
  }
  s.Board.RateLevel[2] = 7;
  // Move 5 is the second turn of seat 1, whose first turn was move 2 (firm 1 at level 12).
  s.MovesMade = 5;
  s.CurrentPlayer = 1;
  FirmArray<int32_t> changes = PriceChanges(s);
  EXPECT_EQ(changes[1], 140 - 120);
  EXPECT_EQ(changes[2], 70 - 100);
  EXPECT_EQ(changes[3], 0);
  // In the first round the start of the game is the reference.
  s.MovesMade = 2;
  changes = PriceChanges(s);
  EXPECT_EQ(changes[1], 140 - 100);
  // A history that begins later (a loaded game without its side file) is its own reference.
  s.History.Points.erase(s.History.Points.begin(), s.History.Points.begin() + 4);
  s.MovesMade = 5;
  changes = PriceChanges(s);
  EXPECT_EQ(changes[1], 140 - 140);
  EXPECT_EQ(changes[2], 70 - 100);
}

TEST(Journal, RepeatedTradesMergeAndAMoveKeepsAtMostItsNotes) {
  GameState s = NewGame({"Аня", "Борис"});
  s.Players[0].Shares[3] = 100;
  ASSERT_EQ(Sell(s, 0, 3, 5), TradeResult::Done);
  ASSERT_EQ(Sell(s, 0, 3, 2), TradeResult::Done);
  ASSERT_EQ(Sell(s, 0, 3, 0), TradeResult::Done);  // an abandoned trade notes nothing
  ASSERT_EQ(Buy(s, 0, 3, 1), TradeResult::Done);
  ASSERT_EQ(Sell(s, 1, 3, 1), TradeResult::Done);  // not the mover's
  ASSERT_EQ(s.Journal.Trades.size(), 2u);
  EXPECT_EQ(s.Journal.Trades[0], (TradeNote{3, true, 7, 100}));
  EXPECT_EQ(s.Journal.Trades[1], (TradeNote{3, false, 1, 100}));
  for (int i = 0; i < 40; ++i) {
    ASSERT_EQ(Sell(s, 0, 3, 1), TradeResult::Done);
    ASSERT_EQ(Buy(s, 0, 3, 1), TradeResult::Done);
  }
  EXPECT_EQ(s.Journal.Trades.size(), TradeNotesPerMove);
  EXPECT_EQ(s.Journal.Dropped, 80u + 2u - TradeNotesPerMove);
}
// A host for the turn loop: people answer "Нет", "Нет", firm 1, "Нет", "Нет".
class QuietHost : public TurnHost {
 public:
  QuietHost(GameState& s, Rng& rng) : s_(s), rng_(rng) {}
  void Pager() override {}
  void KeysChanged() override {}
  void Pant() override {}
  void Message(std::string_view) override {}
  void WaitForPerson() override {
    NoClick(s_, rng_, *this);
    NoClick(s_, rng_, *this);
    s_.PagerText = "1";
    YesClick(s_, rng_, *this);
    NoClick(s_, rng_, *this);
    NoClick(s_, rng_, *this);
  }
  void TurnChange() override { lines.push_back(FromCp1251(MoveLine(s_, s_.History.Moves.back()))); }
  void EndGame() override {}
  std::vector<std::string> lines;

 private:
  GameState& s_;
  Rng& rng_;
};

TEST(History, TheTurnLoopKeepsAPointAfterEveryMove) {
  GameState s = NewGame({"Аня", "Компьютер", "Компьютер"});
  FixedClock clock(4242);
  Rng rng(clock);
  QuietHost host(s, rng);
  uint8_t mark = NewGameMark;
  ASSERT_TRUE(RunTurns(s, rng, host, mark, 0));
  ASSERT_EQ(s.History.Points.size(), 76u);
  ASSERT_EQ(s.History.Moves.size(), 75u);
  EXPECT_EQ(s.History.Points.front().Move, 0);
  EXPECT_EQ(s.History.Points.front().Worth[0], 7400);
  for (std::size_t i = 0; i < s.History.Points.size(); ++i) EXPECT_EQ(s.History.Points[i].Move, i);
  for (int f = 1; f <= FirmCount; ++f) EXPECT_EQ(s.History.Points.back().Levels[f], s.Board.RateLevel[f]);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(s.History.Points.back().Worth[k], Worth(s, k));
  ASSERT_EQ(host.lines.size(), 75u);
  EXPECT_EQ(host.lines[0].rfind("1. Аня: бросок: фирма ", 0), 0u) << host.lines[0];
  EXPECT_NE(host.lines[0].find("; выбор: фирма 1: "), std::string::npos) << host.lines[0];
  EXPECT_EQ(host.lines[1].rfind("2. Компьютер 1: купил ", 0), 0u) << host.lines[1];
}

TEST(History, AResumedGameKeepsAHistoryThatLeadsToItAndRestartsAnyOther) {
  GameState s = NewGame({"Аня", "Компьютер"});
  s.History.Points = {PointOf(s, 15), PointOf(s, 16)};
  s.History.Moves.resize(1);
  s.History.Moves[0].Move = 16;
  s.History.Moves[0].Seat = 1;
  s.MovesMade = 17;
  GameHistory kept = s.History;
  BeginHistory(s);
  EXPECT_EQ(s.History, kept);

  s.MovesMade = 20;  // the history stops at move 16: not this game's
  s.Board.RateLevel[3] = 25;
  BeginHistory(s);
  ASSERT_EQ(s.History.Points.size(), 1u);
  EXPECT_EQ(s.History.Points[0].Move, 19);
  EXPECT_EQ(s.History.Points[0].Levels[3], 25);
  EXPECT_TRUE(s.History.Moves.empty());
}

TEST(StatusLine, RefusalsAndSavesInWords) {
  GameState s = NewGame({"Аня", "Борис"});
  s.Players[0].Shares[2] = 1;
  s.Players[0].Shares[4] = 22;
  s.Players[0].Shares[5] = 899990;
  struct Case {
    TradeResult result;
    int firm;
    int32_t count;
    const char* text;
  };
  const std::vector<Case> cases = {
      {TradeResult::NotEnoughShares, 3, 9, "У вас только 3 акции фирмы 3"},
      {TradeResult::NotEnoughShares, 2, 9, "У вас только 1 акция фирмы 2"},
      {TradeResult::NotEnoughShares, 4, 90, "У вас только 22 акции фирмы 4"},
      {TradeResult::NotEnoughShares, 1, 90, "У вас только 3 акции фирмы 1"},
      {TradeResult::NotEnoughCash, 1, 51, "Не хватает денег: нужно 5100, у вас 5000, можно купить до 50"},
      // Near the cap the cap is what limits the purchase.
      {TradeResult::NotEnoughCash, 5, 60, "Не хватает денег: нужно 6000, у вас 5000, можно купить до 10"},
      {TradeResult::OverCap, 5, 11, "Больше 900000 акций одной фирмы нельзя: у вас 899990"},
      {TradeResult::TooMuchMoney, 5, 899990, "Денег стало бы больше 2147483647: продайте меньше"},
  };
  for (const Case& c : cases) EXPECT_EQ(FromCp1251(RefusalStatus(s, c.result, c.firm, c.count)), c.text);
  EXPECT_EQ(FromCp1251(SavedStatus(3)), "Игра сохранена: Игра 3");

  // Without the money for one share, nothing is offered.
  s.Players[0].Money = 50;
  EXPECT_EQ(FromCp1251(RefusalStatus(s, TradeResult::NotEnoughCash, 1, 51)), "Не хватает денег: нужно 5100, у вас 50");

  s.Players[0].Shares[6] = 11;
  EXPECT_EQ(FromCp1251(RefusalStatus(s, TradeResult::NotEnoughShares, 6, 12)), "У вас только 11 акций фирмы 6");
}

// The dialogue tells the status line why a trade was refused.

TEST(StatusLine, TheDialogueReportsRefusedTrades) {
  GameState s = NewGame({"Аня", "Борис"});
  FixedClock clock(1);
  Rng rng(clock);
  RecordingView view(s);
  Plmoving(s, view);
  YesClick(s, rng, view);
  s.PagerText = "3";
  YesClick(s, rng, view);
  s.PagerText = "4";
  YesClick(s, rng, view);  // only 3 held
  NoClick(s, rng, view);   // "Нет" does nothing in "ehs"; finish with 0
  s.PagerText = "0";
  YesClick(s, rng, view);
  NoClick(s, rng, view);
  YesClick(s, rng, view);
  s.PagerText = "1";
  YesClick(s, rng, view);
  s.PagerText = "51";
  YesClick(s, rng, view);
  // Each refusal is said, and each accepted entry after it clears the line.
  EXPECT_EQ(view.statuses, (std::vector<std::string>{"", "У вас только 3 акции фирмы 3", "", "",
                                                     "Не хватает денег: нужно 5100, у вас 5000, можно купить до 50"}));
}

}  // namespace
}  // namespace torvik
