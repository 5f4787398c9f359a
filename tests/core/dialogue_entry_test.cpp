// The person's dialogue when an entry cannot be taken: it says why and keeps the question, and
// backing out of a firm or an amount returns to it.
#include <gtest/gtest.h>

#include "dialogue_fixture.h"
#include "model/rules.h"
#include "test_support.h"
#include "turns/dialogue.h"

namespace torvik {
namespace {

using testing::Dialogue;
using testing::NewGame;
using testing::PagerUtf8;
using testing::RecordingView;

// Every entry "Да" cannot take says why, and the next accepted entry clears it.
struct RefusedEntry {
  const char* name;
  TurnState state;
  const char* typed;  // nullptr: the question is still in the pager
  const char* reason;
};

class RefusedEntries : public Dialogue, public ::testing::WithParamInterface<RefusedEntry> {};

TEST_P(RefusedEntries, SayWhyAndKeepTheQuestion) {
  const RefusedEntry& c = GetParam();
  s.State = c.state;
  s.TradeFirm = 2;
  s.PagerText = c.typed != nullptr ? c.typed : s.PagerText;
  const GameState before = s;
  Yes();
  ASSERT_FALSE(view.statuses.empty());
  EXPECT_EQ(view.statuses.back(), c.reason);
  EXPECT_EQ(s.State, before.State);
  EXPECT_EQ(s.Players, before.Players);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedEntries,
    ::testing::Values(RefusedEntry{"FirmTwelve", TurnState::efs, "12", "Фирмы 12 нет: номер фирмы от 1 до 8"},
                      RefusedEntry{"FirmZero", TurnState::eefb, "0", "Фирмы 0 нет: номер фирмы от 1 до 8"},
                      RefusedEntry{"NoFirmTyped", TurnState::efb, nullptr, "Наберите номер фирмы, от 1 до 8"},
                      RefusedEntry{"FreeMoveNine", TurnState::ch, "9", "Фирмы 9 нет: номер фирмы от 1 до 8"},
                      RefusedEntry{"NoCountTyped", TurnState::ehs, nullptr, "Наберите число акций (0 - ничего)"},
                      RefusedEntry{"CountPastInt", TurnState::ehb, "99999999999", "Наберите число акций (0 - ничего)"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(Dialogue, ARefusalClearsWithTheNextAcceptedEntry) {
  Yes();  // which firm to sell
  Type("12");
  Yes();
  EXPECT_EQ(view.statuses.back(), "Фирмы 12 нет: номер фирмы от 1 до 8");
  RbClick(s, view);
  Type("3");
  Yes();
  EXPECT_EQ(s.State, TurnState::ehs);
  EXPECT_EQ(view.statuses.back(), "");
}

TEST_F(Dialogue, ANumberPastItsLimitSaysSoBeforeStartingAgain) {
  Yes();
  Type("3");
  Yes();  // how many
  Type("11111111111");
  EXPECT_TRUE(view.statuses.back().empty());
  Type("2");
  EXPECT_EQ(view.statuses.back(), "Слишком большое число: наберите заново");
  EXPECT_EQ(PagerUtf8(s), "2");
}

// Backing out of an amount is exactly 0 typed and "Да"; of a firm, the question "Да" answered.
struct BackOut {
  const char* name;
  TurnState state;
  bool soldBefore;
  TurnState back;
  const char* question;
};

class BackingOut : public Dialogue, public ::testing::WithParamInterface<BackOut> {};

TEST_P(BackingOut, OfAFirmReturnsToTheQuestion) {
  const BackOut& c = GetParam();
  if (c.soldBefore) {
    Yes();
    Type("1");
    Yes();
    Type("1");
    Yes();  // one share of firm 1 sold
  }
  if (c.state == TurnState::efb || c.state == TurnState::eefb || c.state == TurnState::eefs) {
    s.Journal.Rolled = c.state != TurnState::efb;
    s.Journal.RollAt = static_cast<uint8_t>(s.Journal.Trades.size());
    if (c.soldBefore && c.state == TurnState::eefs) s.Journal.RollAt = 0;
  }
  s.State = c.state;
  s.PagerText = ToCp1251("Какой фирмы?");
  for (int k = 1; k <= 8; ++k) s.KeyEnabled[k] = true;
  s.NoEnabled = false;
  const auto players = s.Players;
  ASSERT_TRUE(CancelEntry(s, rng, view));
  EXPECT_EQ(s.State, c.back);
  EXPECT_EQ(PagerUtf8(s), c.question);
  EXPECT_EQ(Enabled(), "");
  EXPECT_TRUE(s.NoEnabled);
  EXPECT_TRUE(s.YesEnabled);
  EXPECT_EQ(s.Players, players);  // nothing traded, no price memo touched
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BackingOut,
    ::testing::Values(BackOut{"FirstSale", TurnState::efs, false, TurnState::sell, "Продаёшь?"},
                      BackOut{"SaleAfterASale", TurnState::efs, true, TurnState::sell, "Ещё продашь?"},
                      BackOut{"FirstPurchaseAfterASale", TurnState::efb, true, TurnState::buy, "Покупаешь?"},
                      BackOut{"SecondPhaseSale", TurnState::eefs, false, TurnState::esell, "Продаёшь?"},
                      BackOut{"SecondPhaseAfterAnEarlierSale", TurnState::eefs, true, TurnState::esell,
                              "Ещё продашь?"},
                      BackOut{"SecondPhasePurchase", TurnState::eefb, false, TurnState::ebuy, "Покупаешь?"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(Dialogue, BackingOutOfAnAmountIsZeroAndYes) {
  for (const TurnState amount : {TurnState::ehs, TurnState::ehb, TurnState::eehs, TurnState::eehb}) {
    GameState typed = s;
    typed.State = amount;
    typed.TradeFirm = 4;
    typed.PagerText = "12";
    GameState backed = typed;
    RecordingView other(typed);
    typed.PagerText = "0";
    YesClick(typed, rng, other);
    RecordingView mine(backed);
    ASSERT_TRUE(CancelEntry(backed, rng, mine));
    EXPECT_EQ(backed.State, typed.State);
    EXPECT_EQ(backed.PagerText, typed.PagerText);
    EXPECT_EQ(backed.Players, typed.Players);  // the price memo moves as with a typed 0
    EXPECT_EQ(backed.KeyEnabled, typed.KeyEnabled);
  }
}

TEST_F(Dialogue, BackingOutWhenNothingIsAskedChangesNothing) {
  for (const TurnState question : {TurnState::sell, TurnState::buy, TurnState::ch, TurnState::all}) {
    s.State = question;
    const GameState before = s;
    EXPECT_FALSE(CancelEntry(s, rng, view));
    EXPECT_EQ(s.State, before.State);
    EXPECT_EQ(s.PagerText, before.PagerText);
  }
}

}  // namespace
}  // namespace torvik
