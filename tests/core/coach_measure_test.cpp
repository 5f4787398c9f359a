// The coach's one measure: the hint's chances are the panel's chances of the positions its ways
// lead to, so the chance after the best way agrees with the panel's chance at the decision, and
// two ways weighed on the same futures are told apart where they differ.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ai/position.h"
#include "ai/strong.h"
#include "coach/coach.h"
#include "model/rules.h"
#include "seats/seat.h"
#include "seats/turn_loop.h"
#include "test_support.h"

namespace torvik {
namespace {

class FixedClock final : public Clock {
 public:
  explicit FixedClock(uint32_t start) : now_(start) {}
  uint32_t MillisecondsOfDay() override { return now_ = (now_ * 7 + 1013) % 86'400'000; }

 private:
  uint32_t now_;
};

// Keeps the table between turns every `every` turns.
class KeepingHost final : public TurnHost {
 public:
  KeepingHost(const GameState& s, int every, std::vector<GameState>& kept) : s_(s), every_(every), kept_(kept) {}
  void Pager() override {}
  void KeysChanged() override {}
  void Pant() override {}
  void Message(std::string_view) override {}
  void TurnStarting() override {
    if (s_.MovesMade % every_ == 0) kept_.push_back(s_);
  }
  void WaitForPerson() override { FAIL() << "no person at this table"; }
  void TurnChange() override {}
  void EndGame() override {}

 private:
  const GameState& s_;
  int every_;
  std::vector<GameState>& kept_;
};

// Tables between turns of self-play games of "Компьютер+" and the reference player.
std::vector<GameState> SelfPlayTables(const std::vector<std::string>& games, int every) {
  std::vector<GameState> kept;
  uint32_t seed = 4242;
  for (const std::string& kinds : games) {
    GameState s;
    Seats seats;
    for (char k : kinds) {
      s.Players.push_back(k == 'S' ? NewStrongComputer() : NewPerson(ToCp1251("Эталон")));
      seats.push_back(k == 'S' ? MakeStrongSeat() : MakeReferenceSeat());
    }
    ComputeBoard(s.Board);
    FixedClock clock(seed += 977);
    Rng rng(clock);
    KeepingHost host(s, every, kept);
    uint8_t mark = NewGameMark;
    RunTurns(s, rng, host, std::move(seats), mark, 0);
  }
  return kept;
}

// The three decisions of the turn about to be played at `table`: before the roll, at the free
// move after a roll, after the free move that "Компьютер+" would make.
std::vector<GameState> DecisionsOf(const GameState& table, Rng& rng) {
  std::vector<GameState> out;
  GameState s = table;
  s.State = TurnState::sell;
  out.push_back(s);
  Roll(s, rng);
  s.State = TurnState::ch;
  out.push_back(s);
  const coach::Advice free = coach::Hint(s);
  MoveRate(s, free.Firm, s.FreeStep, s.FreeDown);
  s.ChosenFirm = static_cast<uint8_t>(free.Firm);
  s.State = TurnState::esell;
  out.push_back(s);
  return out;
}

struct Measured {
  GameState decision;
  coach::Advice hint;
  coach::ChanceEstimate panel;  // ChancesAt on the panel's FutureSamples futures, with its errors
};

// Every decision of the turns at a table of self-play games, some hundreds in all, each hinted and
// measured as the panel would. Fixed seeds: the same decisions and figures every run.
const std::vector<Measured>& Decisions() {
  static const std::vector<Measured> measured = [] {
    std::vector<Measured> out;
    FixedClock clock(99);
    Rng rng(clock);
    for (const GameState& table : SelfPlayTables({"SE", "ES", "SES", "ESE", "SSEE"}, 5)) {
      if (table.MovesMade > table.MovesLimit) continue;
      for (GameState& d : DecisionsOf(table, rng)) {
        Measured m{d, coach::Hint(d), coach::ChancesAt(d, coach::FutureSamples, true)};
        out.push_back(std::move(m));
      }
    }
    return out;
  }();
  return measured;
}

// The hint's chance after its way is the panel's chance at the decision on more futures: the two
// differ by their sampling alone. The bound: three standard errors of the two estimates (from
// the spread of their 64 and 128 futures), and never below half a point, the rounding of the
// whole points shown. Over all the decisions the mean difference is within three of its own
// standard errors of zero, so neither figure leans above the other.
TEST(CoachMeasure, TheHintsChanceIsThePanelsChanceAtTheDecision) {
  const std::vector<Measured>& all = Decisions();
  ASSERT_GE(all.size(), 200u);
  double sum = 0, squares = 0;
  for (const Measured& m : all) {
    const auto me = static_cast<std::size_t>(m.decision.CurrentPlayer);
    const double panel = m.panel.Chance[me], panelError = m.panel.Error[me];
    const double difference = m.hint.Chance - panel;
    const double bound = std::max(0.005, 3 * std::hypot(panelError, m.hint.ChanceError));
    EXPECT_LE(std::abs(difference), bound) << "move " << int{m.decision.MovesMade} << ", decision "
                                           << static_cast<int>(coach::DecisionOf(m.decision)) << ": hint "
                                           << m.hint.Chance << " ± " << m.hint.ChanceError << ", panel " << panel
                                           << " ± " << panelError;
    // Each error is that of 64 or 128 futures of one round: a few points at most.
    EXPECT_LT(panelError, 0.05);
    EXPECT_LT(m.hint.ChanceError, 0.05);
    // The seats' chances at the decision, as the panel then shows them, are the hint's.
    EXPECT_EQ(m.hint.Now[me], m.hint.Chance);
    sum += difference;
    squares += difference * difference;
  }
  const auto n = static_cast<double>(all.size());
  const double mean = sum / n;
  const double meanError = std::sqrt(std::max(0.0, squares / n - mean * mean) / n);
  EXPECT_LE(std::abs(mean), std::max(3 * meanError, 1e-4));
}

// Two ways of one decision are weighed on the same futures, so their difference is known far
// better than either chance would be on futures of their own; where it is larger than twice its error the two are shown apart,
// in their order, and otherwise said to be the same.
TEST(CoachMeasure, TheBestAndTheBestOtherAreToldApartWhereTheyDiffer) {
  int compared = 0, apart = 0;
  for (const Measured& m : Decisions()) {
    const coach::Advice& h = m.hint;
    if (h.AlternativeChance < 0) continue;
    ++compared;
    // Two ways a couple of points apart are told apart at every decision.
    EXPECT_LT(h.DifferenceError, 0.02);
    const double difference = h.Chance - h.AlternativeChance;
    const bool beyond = std::abs(difference) > 2 * h.DifferenceError && std::abs(difference) >= coach::SmallestShown;
    EXPECT_EQ(h.AlternativeDiffers, beyond);
    if (!h.AlternativeDiffers) {
      EXPECT_EQ(coach::ShownDecimals(h), 0);
      continue;
    }
    ++apart;
    // Shown with the decimals ShownDecimals gives, the two read differently and in their order.
    const int decimals = coach::ShownDecimals(h);
    ASSERT_GE(decimals, 0);
    ASSERT_LE(decimals, 2);
    const double scale = std::pow(10.0, 2 + decimals);
    const long long best = std::llround(h.Chance * scale), other = std::llround(h.AlternativeChance * scale);
    EXPECT_NE(best, other);
    EXPECT_EQ(best > other, difference > 0);
    // No more decimals than it takes.
    if (decimals > 0) {
      const double coarser = scale / 10;
      EXPECT_EQ(std::llround(h.Chance * coarser), std::llround(h.AlternativeChance * coarser));
    }
  }
  ASSERT_GE(compared, 200);
  // Many decisions' two ways are told apart; the rest are as good as each other.
  EXPECT_GE(apart, compared / 3);
}

}  // namespace
}  // namespace torvik
