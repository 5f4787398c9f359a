#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <vector>

#include "ai/position.h"
#include "ai/reference.h"
#include "ai/strong.h"
#include "coach/coach.h"
#include "model/rules.h"
#include "seats/seat.h"
#include "seats/turn_loop.h"
#include "test_support.h"
#include "turns/game_end.h"

namespace torvik {
namespace {

using testing::NewGame;

// A clock that moves on by a different step at every reading, so every roll differs.
class SteppingClock final : public Clock {
 public:
  uint32_t MillisecondsOfDay() override { return now_ = (now_ * 7 + 1013) % 86'400'000; }

 private:
  uint32_t now_ = 4242;
};

// What a game did: every draw and the table after every turn.
struct Trace {
  std::vector<std::pair<int, int>> draws;
  std::vector<std::vector<int64_t>> tables;
  bool operator==(const Trace&) const = default;
};

std::vector<int64_t> TableOf(const GameState& s) {
  std::vector<int64_t> t{s.MovesMade, s.CurrentPlayer, static_cast<int64_t>(s.State), s.ChosenFirm};
  for (int f = 1; f <= FirmCount; ++f) t.push_back(s.Board.RateLevel[static_cast<std::size_t>(f)]);
  for (const TPlayer& p : s.Players) {
    t.push_back(p.Money);
    for (int f = 1; f <= FirmCount; ++f) t.push_back(p.Shares[static_cast<std::size_t>(f)]);
  }
  return t;
}

// A host that, when asked, consults the coach before every turn and at every pager of a turn
// (in the middle of a computer's passes), the way a window would while the game goes on.
class CoachedHost final : public TurnHost {
 public:
  CoachedHost(GameState& s, Trace& trace, bool consult) : s_(s), trace_(trace), consult_(consult) {}
  void Pager() override { Consult(); }
  void KeysChanged() override {}
  void Pant() override {}
  void Message(std::string_view) override {}
  void TurnStarting() override {
    if (consult_) history.push_back(coach::PointAfterLastMove(s_));
    Consult();
  }
  void WaitForPerson() override { FAIL() << "no person at this table"; }
  void TurnChange() override {
    trace_.tables.push_back(TableOf(s_));
    if (consult_) finished.push_back(coach::PointAfterFinishedMove(s_));
  }
  void EndGame() override {
    if (consult_) history.push_back(coach::PointAfterLastMove(s_));
    ValueHoldings(s_);
    winner = Winner(s_);
  }
  std::vector<coach::ChancePoint> history;
  std::vector<coach::ChancePoint> finished;  // at every turn change
  int winner = -1;

 private:
  void Consult() {
    if (!consult_) return;
    const std::vector<int64_t> before = TableOf(s_);
    const coach::ChanceEstimate a = coach::Chances(s_);
    const coach::Advice hint = coach::Hint(s_);
    EXPECT_EQ(TableOf(s_), before);
    EXPECT_EQ(coach::Chances(s_).Chance, a.Chance);  // the same position, the same estimate
    EXPECT_EQ(coach::Hint(s_).Text, hint.Text);
  }
  GameState& s_;
  Trace& trace_;
  bool consult_;
};

GameState TableOfKinds(const std::string& kinds) {
  GameState s;
  for (char k : kinds) s.Players.push_back(k == 'C' ? NewComputer() : k == 'S' ? NewStrongComputer() : NewPerson(ToCp1251("Эталон")));
  ComputeBoard(s.Board);
  return s;
}

Seats SeatsOfKinds(const std::string& kinds) {
  Seats seats;
  for (char k : kinds) {
    seats.push_back(k == 'C'   ? MakeComputerSeat()
                    : k == 'S' ? MakeStrongSeat()
                    : k == 'H' ? coach::MakeHintedSeat()
                               : MakeReferenceSeat());
  }
  return seats;
}

struct Played {
  Trace trace;
  std::vector<coach::ChancePoint> history;
  std::vector<coach::ChancePoint> finished;
  int winner = -1;
};

Played PlayGame(const std::string& kinds, bool consult) {
  // H plays under the name of "Компьютер+", so that every rival models it as it models S.
  std::string names = kinds;
  for (char& k : names) k = k == 'H' ? 'S' : k;
  GameState s = TableOfKinds(names);
  SteppingClock clock;
  Rng rng(clock);
  Played out;
  rng.OnDraw = [&out](int n, int v) { out.trace.draws.emplace_back(n, v); };
  CoachedHost host(s, out.trace, consult);
  uint8_t mark = NewGameMark;
  RunTurns(s, rng, host, SeatsOfKinds(kinds), mark, 0);
  out.history = host.history;
  out.finished = host.finished;
  out.winner = host.winner;
  return out;
}

// ---- chances ----

TEST(CoachChances, ConsultingDuringAGameChangesNothingInIt) {
  const Played quiet = PlayGame("SCE", false);
  const Played coached = PlayGame("SCE", true);
  EXPECT_EQ(coached.trace, quiet.trace);
  EXPECT_EQ(coached.winner, quiet.winner);
  // The history holds the start, one point a move, and the end, which is certain.
  ASSERT_EQ(coached.history.size(), 3u * TurnsPerPlayer + 1);
  EXPECT_EQ(coached.history.front().Turn, 0);
  EXPECT_EQ(coached.history.front().Mover, -1);
  EXPECT_EQ(coached.history[1].Mover, 0);
  EXPECT_EQ(coached.history.back().Turn, 3 * TurnsPerPlayer);
  for (const coach::ChancePoint& p : coached.history) {
    double total = 0;
    for (double c : p.Chance) {
      EXPECT_GE(c, 0.0);
      total += c;
    }
    EXPECT_NEAR(total, 1.0, 1e-9);
  }
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(coached.history.back().Chance[static_cast<std::size_t>(k)], k == coached.winner ? 1.0 : 0.0);
  }
}

TEST(CoachChances, AtTheTurnChangeTheyAreThoseOfTheNextTurn) {
  // The window shows a move's chances while "Переход хода!" is up, before the next seat is up:
  // they must be the very point the next turn's start (or the end) gives.
  const Played coached = PlayGame("SCE", true);
  ASSERT_EQ(coached.finished.size() + 1, coached.history.size());
  for (std::size_t i = 0; i < coached.finished.size(); ++i) {
    const coach::ChancePoint& now = coached.finished[i];
    const coach::ChancePoint& next = coached.history[i + 1];
    EXPECT_EQ(now.Turn, next.Turn) << i;
    EXPECT_EQ(now.Mover, next.Mover) << i;
    EXPECT_EQ(now.Chance, next.Chance) << i;
  }
}

TEST(CoachChances, AreExactOnceTheGameIsOver) {
  GameState s = NewGame({"Аня", "Боря", "Вера"});
  s.MovesMade = static_cast<uint8_t>(s.MovesLimit + 1);
  s.Players[1].Money = 50'000;  // the richest wins
  coach::ChanceEstimate e = coach::Chances(s);
  EXPECT_TRUE(e.Exact);
  EXPECT_EQ(e.Chance, (std::vector<double>{0, 1, 0}));
  // Equal results go to the lower seat, as in the game's own valuation.
  s.Players[2].Money = 50'000;
  EXPECT_EQ(coach::Chances(s).Chance, (std::vector<double>{0, 1, 0}));
}

TEST(CoachChances, TheLastRoundIsPlayedOutToTheEnd) {
  GameState s = NewGame({"Аня", "Боря"});
  s.MovesMade = static_cast<uint8_t>(s.MovesLimit - 1);
  const coach::ChanceEstimate e = coach::Chances(s);
  EXPECT_TRUE(e.Exact);
  EXPECT_EQ(e.TurnsAhead, 2);
  s.MovesMade = static_cast<uint8_t>(s.MovesLimit - 2);
  EXPECT_FALSE(coach::Chances(s).Exact);
}

TEST(CoachChances, ALopsidedTableFavoursTheLeader) {
  for (int players : {2, 4, 8}) {
    std::vector<std::string> names;
    for (int k = 0; k < players; ++k) names.push_back("Игрок " + std::to_string(k + 1));
    GameState s = NewGame(names);
    s.MovesMade = static_cast<uint8_t>(s.MovesLimit / 2);
    s.CurrentPlayer = 1;
    const auto leader = static_cast<std::size_t>(players - 1);
    s.Players[leader].Money = 40'000'000;  // the others keep the start money
    const coach::ChanceEstimate e = coach::Chances(s);
    EXPECT_GT(e.Chance[leader], 0.9) << players << " players";
    // An even table is even.
    GameState even = NewGame(names);
    const coach::ChanceEstimate flat = coach::Chances(even);
    for (double c : flat.Chance) EXPECT_NEAR(c, 1.0 / players, 0.1) << players << " players";
  }
}

// ---- hints ----

struct WordsCase {
  std::vector<coach::Trade> steps;
  const char* text;
};

TEST(CoachHint, SpeaksTheGamesWords) {
  const std::vector<WordsCase> cases = {
      {{{5, 3, true}, {2, 20, false}}, "Продай 3 акции фирмы 5, купи 20 акций фирмы 2"},
      {{{3, 1, false}}, "Купи 1 акцию фирмы 3"},
      {{{1, 21, true}, {4, 11, true}}, "Продай 21 акцию фирмы 1, продай 11 акций фирмы 4"},
      {{{8, 12, false}, {6, 22, false}, {7, 114, false}}, "Купи 12 акций фирмы 8, купи 22 акции фирмы 6, купи 114 акций фирмы 7"},
      {{{2, 900000, true}}, "Продай 900000 акций фирмы 2"},
      {{}, "Не продавай и не покупай"},
  };
  for (const WordsCase& c : cases) EXPECT_EQ(FromCp1251(coach::TradesText(c.steps)), c.text);
  EXPECT_EQ(FromCp1251(coach::FreeMoveText(4, false)), "Двигай фирму 4 вверх");
  EXPECT_EQ(FromCp1251(coach::FreeMoveText(7, true)), "Двигай фирму 7 вниз");
}

TEST(CoachHint, NamesTheDecisionOfThePersonsTurn) {
  const std::vector<std::pair<TurnState, coach::Decision>> cases = {
      {TurnState::sell, coach::Decision::BeforeRoll}, {TurnState::ehb, coach::Decision::BeforeRoll},
      {TurnState::ch, coach::Decision::FreeMove},     {TurnState::esell, coach::Decision::AfterRoll},
      {TurnState::eefb, coach::Decision::AfterRoll},  {TurnState::all, coach::Decision::None},
  };
  GameState s = NewGame({"Аня", "Боря"});
  for (const auto& [state, decision] : cases) {
    s.State = state;
    EXPECT_EQ(coach::DecisionOf(s), decision) << TurnStateName(state);
  }
  s.State = TurnState::sell;
  s.MovesMade = static_cast<uint8_t>(s.MovesLimit + 1);
  EXPECT_EQ(coach::Hint(s).At, coach::Decision::None);
}

// The hint's chances are the panel's measure of the positions its ways lead to: the seats'
// chances at the decision add up to 1 and hold the player's chance after the way, and both ways
// are chances.
void ExpectMeasuredLikeThePanel(const GameState& s, const coach::Advice& hint) {
  ASSERT_EQ(hint.Now.size(), s.Players.size());
  double total = 0;
  for (double c : hint.Now) total += c;
  EXPECT_NEAR(total, 1.0, 1e-9);
  EXPECT_EQ(hint.Now[s.CurrentPlayer], hint.Chance);
  EXPECT_GE(hint.ChanceError, 0.0);
  EXPECT_GE(hint.AlternativeChance, 0.0);
  EXPECT_LE(hint.AlternativeChance, 1.0);
}

TEST(CoachHint, IsWhatComputerPlusWouldDo) {
  GameState s = NewGame({"Аня", "Боря", "Вера"});
  s.MovesMade = 20;
  s.CurrentPlayer = 1;
  s.Players[1].Shares[5] = 300;
  s.Players[1].Money = 4'000;
  s.Players[2].Shares[3] = 500;
  s.Board.RateLevel[5] = 30;
  s.Board.RateLevel[3] = 4;
  StrongPlayer strong;
  for (TurnState at : {TurnState::sell, TurnState::esell}) {
    s.State = at;
    const coach::Advice hint = coach::Hint(s);
    Target expected;
    strong.PlanTrades(PositionOf(s), at == TurnState::esell, expected);
    EXPECT_EQ(hint.Trades.Shares, expected.Shares);
    EXPECT_EQ(hint.Trades.BuyOrder, expected.BuyOrder);
    EXPECT_EQ(hint.Text, coach::TradesText(hint.Steps));
    EXPECT_FALSE(hint.Steps.empty());  // cash and a firm at the ceiling: there is something to do
    EXPECT_GT(hint.Chance, 0.0);
    ExpectMeasuredLikeThePanel(s, hint);
    EXPECT_NE(hint.AlternativeText, hint.Text);
    EXPECT_EQ(hint.AlternativeText, coach::TradesText(hint.AlternativeSteps));
  }
  s.State = TurnState::ch;
  s.FreeStep = 3;
  s.FreeDown = true;
  const coach::Advice free = coach::Hint(s);
  EXPECT_EQ(free.Firm, strong.ChooseFree(PositionOf(s), 3, true));
  EXPECT_EQ(free.Firm, 3);  // pushing the rival's firm down
  EXPECT_EQ(FromCp1251(free.Text), "Двигай фирму 3 вниз");
  ExpectMeasuredLikeThePanel(s, free);
  EXPECT_TRUE(free.Down);
  EXPECT_NE(free.AlternativeFirm, free.Firm);
  EXPECT_EQ(free.AlternativeText, coach::FreeMoveText(free.AlternativeFirm, true));
}

// The window works a hint out from a copy of the game; it is shown only while the game is still at
// the decision it answers. A copy answers itself and a press that stays at the same question,
// nothing else.
TEST(CoachHint, HoldsOnlyForTheDecisionItAnswers) {
  GameState asked = NewGame({"Аня", "Боря", "Вера"});
  asked.MovesMade = 20;
  asked.CurrentPlayer = 1;
  asked.State = TurnState::sell;
  struct Case {
    const char* what;
    std::function<void(GameState&)> change;
    bool holds;
  };
  const std::vector<Case> cases = {
      {"the copy itself", [](GameState&) {}, true},
      {"the pager and the keys of the same pass", [](GameState& s) {
         s.State = TurnState::efs;
         s.PagerText = "x";
         s.TradeAmount = 12;
       }, true},
      {"a sale made", [](GameState& s) { s.Players[1].Shares[2] -= 1; }, false},
      {"the roll made", [](GameState& s) { s.State = TurnState::ch; }, false},
      {"a price moved", [](GameState& s) { s.Board.RateLevel[4] += 1; }, false},
      {"the next seat", [](GameState& s) { s.CurrentPlayer = 2; }, false},
      {"the next move", [](GameState& s) { s.MovesMade += 1; }, false},
      {"the turn over", [](GameState& s) { s.State = TurnState::all; }, false},
  };
  for (const Case& c : cases) {
    GameState now = asked;
    c.change(now);
    EXPECT_EQ(coach::SameDecision(asked, now), c.holds) << c.what;
  }
  GameState free = asked;
  free.State = TurnState::ch;
  free.FreeStep = 3;
  GameState otherRoll = free;
  otherRoll.FreeDown = !free.FreeDown;
  EXPECT_TRUE(coach::SameDecision(free, free));
  EXPECT_FALSE(coach::SameDecision(free, otherRoll));
}

TEST(CoachHint, AHintedSeatPlaysTheGameOfComputerPlus) {
  const Played strong = PlayGame("SE", false);
  const Played hinted = PlayGame("HE", false);
  EXPECT_EQ(hinted.trace, strong.trace);
}

// ---- the review ----

coach::ChancePoint Point(int turn, int mover, std::vector<double> chance) { return {turn, mover, std::move(chance)}; }

TEST(CoachReview, FindsTheDecidingTurnAndTheCostliestMove) {
  const std::vector<coach::ChancePoint> history = {
      Point(0, -1, {0.5, 0.5}),  Point(1, 0, {0.6, 0.4}),  Point(2, 1, {0.3, 0.7}),
      Point(3, 0, {0.45, 0.55}), Point(4, 1, {0.85, 0.15}), Point(5, 0, {0.95, 0.05}),
      Point(6, 1, {1.0, 0.0}),
  };
  const std::vector<coach::Turning> review = coach::Review(history, 2);
  ASSERT_EQ(review.size(), 2u);
  // Within 0.1 of the end from turn 5 on for both; 0.85 at turn 4 is still outside.
  EXPECT_EQ(review[0].DecidedAt, 5);
  EXPECT_EQ(review[1].DecidedAt, 5);
  // Seat 0 only ever gained on its own moves; seat 1's move at turn 4 cost 0.4.
  EXPECT_EQ(review[0].CostliestTurn, -1);
  EXPECT_EQ(review[0].CostliestLoss, 0);
  EXPECT_EQ(review[1].CostliestTurn, 4);
  EXPECT_NEAR(review[1].CostliestLoss, 0.4, 1e-12);
  // A history that never leaves its end is decided from the start; an empty one says nothing.
  EXPECT_EQ(coach::Review({Point(0, -1, {1.0, 0.0}), Point(1, 0, {1.0, 0.0})}, 2)[1].DecidedAt, 0);
  EXPECT_EQ(coach::Review({}, 3)[2].DecidedAt, -1);
}

}  // namespace
}  // namespace torvik
