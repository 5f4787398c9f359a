// The person's dialogue: its questions, the firm and the amount typed on the keypad, and the
// numbers it reads.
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

// SetUp has already opened the turn through Plmoving, so these checks read the state it left, with
// no key pressed yet. No digit key is on, because a question is answered only by yes or no.
TEST_F(Dialogue, TurnOpensWithTheSaleQuestion) {
  EXPECT_EQ(s.State, TurnState::sell);
  EXPECT_EQ(PagerUtf8(s), "Продаёшь?");
  EXPECT_EQ(view.pagerShown.back(), "Продаёшь?");
  EXPECT_TRUE(s.YesEnabled);
  EXPECT_TRUE(s.NoEnabled);
  EXPECT_EQ(Enabled(), "");
  EXPECT_EQ(view.pants, 1);
}

// One step of the dialogue: the state "Да" is pressed in and the state it must lead to. Two suites
// share it, for the yes/no questions and for the firm entry.
struct QuestionCase {
  TurnState from;
  TurnState to;
};

class QuestionYes : public Dialogue, public ::testing::WithParamInterface<QuestionCase> {};

// The state is set by hand, so the questions after the free move are reached without playing the
// turn up to them.
TEST_P(QuestionYes, AsksForTheFirmWithKeysOneToEight) {
  s.State = GetParam().from;
  Yes();
  EXPECT_EQ(s.State, GetParam().to);
  EXPECT_EQ(PagerUtf8(s), "Какой фирмы?");
  EXPECT_EQ(Enabled(), "12345678");
  EXPECT_FALSE(s.NoEnabled);
  EXPECT_TRUE(s.YesEnabled);
}

INSTANTIATE_TEST_SUITE_P(States, QuestionYes,
                         ::testing::Values(QuestionCase{TurnState::sell, TurnState::efs},
                                           QuestionCase{TurnState::esell, TurnState::eefs},
                                           QuestionCase{TurnState::buy, TurnState::efb},
                                           QuestionCase{TurnState::ebuy, TurnState::eefb}));

class FirmEntry : public Dialogue, public ::testing::WithParamInterface<QuestionCase> {};

// Reading the firm and asking for the amount happen in one press: the number goes into TradeFirm,
// and the pager text is replaced by the next question.
TEST_P(FirmEntry, AcceptsOneToEightThenAsksForTheNumber) {
  s.State = GetParam().from;
  // The index is the key number: 0 is no key, 1 to 8 are on, 9 and 10 (the digit 0) are off. SetUp
  // leaves every digit off, so without this line Type("3") would be ignored.
  s.KeyEnabled = {false, true, true, true, true, true, true, true, true, false, false};
  Type("3");
  EXPECT_EQ(PagerUtf8(s), "3");
  Yes();
  EXPECT_EQ(s.State, GetParam().to);
  EXPECT_EQ(s.TradeFirm, 3);
  EXPECT_EQ(PagerUtf8(s), "Сколько акций?");
  EXPECT_EQ(Enabled(), "1234567890");
}

// Each row starts in a state that a row of QuestionYes ends in, so the two suites together cover
// the path from question to amount.
INSTANTIATE_TEST_SUITE_P(States, FirmEntry,
                         ::testing::Values(QuestionCase{TurnState::efs, TurnState::ehs},
                                           QuestionCase{TurnState::eefs, TurnState::eehs},
                                           QuestionCase{TurnState::efb, TurnState::ehb},
                                           QuestionCase{TurnState::eefb, TurnState::eehb}));

TEST_F(Dialogue, FirmNumbersOutsideOneToEightAreIgnored) {
  Yes();  // "Какой фирмы?"
  // The texts go straight into the pager because keys 9 and 0 are off here and could not type
  // them. A refused entry leaves the state, the text and TradeFirm as they were.
  for (const char* text : {"0", "12", "256", "00", "9", ""}) {
    s.PagerText = text;
    Yes();
    EXPECT_EQ(s.State, TurnState::efs) << text;
    EXPECT_EQ(PagerUtf8(s), text);
    EXPECT_EQ(s.TradeFirm, 0) << text;
  }
  // The question itself is no number either.
  s.PagerText = pager::WhichFirm();
  Yes();
  EXPECT_EQ(s.State, TurnState::efs);
  // Leading zeros do not matter, since the value is checked and not the length: "007" is firm 7.
  s.PagerText = "007";
  Yes();
  EXPECT_EQ(s.State, TurnState::ehs);
  EXPECT_EQ(s.TradeFirm, 7);
}

TEST_F(Dialogue, NoDoesNothingWhileAFirmOrNumberIsEntered) {
  for (TurnState st : {TurnState::efs, TurnState::ehs, TurnState::efb, TurnState::ehb, TurnState::ch,
                       TurnState::eefs, TurnState::eehs, TurnState::eefb, TurnState::eehb, TurnState::all,
                       TurnState::endg, TurnState::nm, TurnState::three, TurnState::None}) {
    s.State = st;
    s.PagerText = "5";
    // In the buy state "Нет" makes the roll, which changes a price level. Comparing the levels
    // shows that no roll happens in these states.
    const auto levels = s.Board.RateLevel;
    No();
    EXPECT_EQ(s.State, st);
    EXPECT_EQ(PagerUtf8(s), "5");
    EXPECT_EQ(s.Board.RateLevel, levels);
  }
}

TEST_F(Dialogue, YesDoesNothingOutsideTheDialogue) {
  for (TurnState st : {TurnState::all, TurnState::endg, TurnState::nm, TurnState::three, TurnState::None}) {
    s.State = st;
    s.PagerText = "5";
    Yes();
    EXPECT_EQ(s.State, st);
    EXPECT_EQ(PagerUtf8(s), "5");
  }
}

TEST_F(Dialogue, AWholeTurn) {
  // Sell 2 shares of firm 1.
  Yes();
  Type("1");
  Yes();
  // Two shares at 100 bring 200, so 5000 becomes 5200 and the holding of 3 falls to 1.
  Type("2");
  Yes();
  EXPECT_EQ(s.State, TurnState::sell);
  EXPECT_EQ(PagerUtf8(s), "Ещё продашь?");
  EXPECT_EQ(me().Shares[1], 1);
  EXPECT_EQ(me().Money, 5200);
  EXPECT_EQ(Enabled(), "");
  EXPECT_TRUE(s.NoEnabled);

  // On to buying: 50 shares of firm 3 cost everything.
  No();
  EXPECT_EQ(s.State, TurnState::buy);
  EXPECT_EQ(PagerUtf8(s), "Покупаешь?");
  Yes();
  Type("3");
  Yes();
  // 52 * 100 = 5200 spends the cash to the last unit, and 3 + 52 = 55 shares are held.
  Type("52");
  Yes();
  EXPECT_EQ(s.State, TurnState::buy);
  EXPECT_EQ(PagerUtf8(s), "Ещё купишь?");
  EXPECT_EQ(me().Shares[3], 55);
  EXPECT_EQ(me().Money, 0);

  // "Нет" makes the roll and asks for the free move.
  const auto before = s.Board.RateLevel;
  No();
  EXPECT_EQ(s.State, TurnState::ch);
  EXPECT_EQ(PagerUtf8(s), "Чей курс изменить?");
  EXPECT_TRUE(s.RollShown);
  EXPECT_EQ(Enabled(), "12345678");
  EXPECT_FALSE(s.NoEnabled);
  int moved = 0;
  for (int f = 1; f <= FirmCount; ++f) moved += s.Board.RateLevel[f] != before[f];
  EXPECT_EQ(moved, 1);  // only the rolled firm (none moves past the ends from level 10)

  // The free move may go to the rolled firm itself.
  const int firm = s.RollFirm;
  // Read after the roll and before the free move, so that the later comparison sees the free step
  // alone. With FreeStep 2 and FreeDown set, level 13 would have to become 11.
  const int levelBefore = s.Board.RateLevel[firm];
  const int pantsBefore = view.pants;
  Type(std::to_string(firm));
  Yes();
  EXPECT_EQ(s.State, TurnState::esell);
  EXPECT_EQ(PagerUtf8(s), "Продаёшь?");
  EXPECT_EQ(s.ChosenFirm, firm);
  EXPECT_EQ(s.Board.RateLevel[firm], s.FreeDown ? levelBefore - s.FreeStep : levelBefore + s.FreeStep);
  EXPECT_FALSE(s.RollShown);
  EXPECT_EQ(view.pants, pantsBefore + 1);
  EXPECT_EQ(Enabled(), "");
  EXPECT_TRUE(s.NoEnabled);

  // Second phase: a sale, then "Нет" twice ends the turn.
  Yes();
  EXPECT_EQ(s.State, TurnState::eefs);
  Type("2");
  Yes();
  EXPECT_EQ(s.State, TurnState::eehs);
  Type("3");
  Yes();
  EXPECT_EQ(s.State, TurnState::esell);
  EXPECT_EQ(PagerUtf8(s), "Ещё продашь?");
  EXPECT_EQ(me().Shares[2], 0);
  No();
  EXPECT_EQ(s.State, TurnState::ebuy);
  EXPECT_EQ(PagerUtf8(s), "Покупаешь?");
  No();
  EXPECT_EQ(s.State, TurnState::all);
  EXPECT_FALSE(s.YesEnabled);
  EXPECT_FALSE(s.NoEnabled);
  // The end of the turn switches the buttons off but leaves the last question in the pager.
  EXPECT_EQ(PagerUtf8(s), "Покупаешь?");
}

// Zero is the way out of an amount entry, where "Нет" does nothing. It counts as a finished trade,
// so the dialogue goes on to "Ещё продашь?" with shares and money unchanged.
TEST_F(Dialogue, ZeroSharesCompletesATradeWithoutChangingAnything) {
  Yes();
  Type("4");
  Yes();
  Type("0");
  Yes();
  EXPECT_EQ(s.State, TurnState::sell);
  EXPECT_EQ(PagerUtf8(s), "Ещё продашь?");
  EXPECT_EQ(me().Shares[4], 3);
  EXPECT_EQ(me().Money, 5000);
}

TEST_F(Dialogue, PurchaseRefusedForCashAsksAgainWithAllKeys) {
  No();
  Yes();
  Type("3");
  Yes();
  // 51 * 100 = 5100 is more than the 5000 in cash. The question returns in place of the digits, so
  // the "50" typed next starts a new number instead of making "5150".
  Type("51");
  Yes();
  EXPECT_EQ(s.State, TurnState::ehb);
  EXPECT_EQ(PagerUtf8(s), "Сколько акций?");
  EXPECT_EQ(Enabled(), "1234567890");
  EXPECT_TRUE(view.messages.empty());
  EXPECT_EQ(me().Money, 5000);
  Type("50");
  Yes();
  EXPECT_EQ(s.State, TurnState::buy);
  EXPECT_EQ(me().Money, 0);
  EXPECT_EQ(me().Shares[3], 53);
}

TEST_F(Dialogue, PurchaseOverTheCapShowsTheBoxAndKeepsTheDigits) {
  No();
  Yes();
  Type("2");
  Yes();
  // The largest 32-bit value still reads as a number, and adding the 3 shares held must not wrap
  // past the cap check. The cash is short as well, yet the cap's box is what appears. Unlike a
  // refusal for cash, this one keeps the digits.
  Type("2147483647");
  Yes();
  EXPECT_EQ(s.State, TurnState::ehb);
  ASSERT_EQ(view.messages.size(), 1u);
  EXPECT_EQ(view.messages[0], "Нельзя иметь больше 900000\rакций одной фирмы");
  EXPECT_EQ(PagerUtf8(s), "2147483647");
  EXPECT_EQ(me().Shares[2], 3);
}

TEST_F(Dialogue, SaleRefusalsKeepTheState) {
  Yes();
  Type("1");
  Yes();
  Type("4");  // only 3 held
  Yes();
  EXPECT_EQ(s.State, TurnState::ehs);
  EXPECT_EQ(PagerUtf8(s), "4");
  EXPECT_TRUE(view.messages.empty());

  // One share at 100 would lift the cash 50 past MoneyMax, so this sale is refused for the money
  // and not for the shares.
  me().Money = MoneyMax - 50;
  // The refused "4" is still in the pager. Without clearing it, the next digit would make "41".
  RbClick(s, view);
  Type("1");
  Yes();
  EXPECT_EQ(s.State, TurnState::ehs);
  ASSERT_EQ(view.messages.size(), 1u);
  EXPECT_EQ(view.messages[0], "Куда Вам столько денег?\rУбьют ещё!");
  EXPECT_EQ(me().Shares[1], 3);
}

TEST_F(Dialogue, ANumberTooLargeForThirtyTwoBitsIsNoNumber) {
  Yes();
  Type("1");
  Yes();
  // One more than the largest int32_t. It is treated like text that is no number: the state stays
  // and nothing is sold.
  s.PagerText = "2147483648";
  Yes();
  EXPECT_EQ(s.State, TurnState::ehs);
  EXPECT_EQ(me().Shares[1], 3);
}

TEST_F(Dialogue, DisabledDigitKeysDoNothing) {
  EXPECT_EQ(Enabled(), "");
  Type("5");
  EXPECT_EQ(PagerUtf8(s), "Продаёшь?");
  // The firm question turns on 1 to 8 only, so 9 and 0 still leave the pager alone.
  Yes();
  Type("9");
  Type("0");
  EXPECT_EQ(PagerUtf8(s), "Какой фирмы?");
}

// The keypad alone, with every key enabled.
class Keypad : public Dialogue {
 protected:
  // Replaces the fixture's SetUp without calling it, so no turn is opened and the keys do not
  // depend on a question.
  void SetUp() override { s.KeyEnabled.fill(true); }
};

struct KeypadCase {
  const char* before;
  const char* typed;
  const char* after;
};

class KeypadTyping : public Keypad, public ::testing::WithParamInterface<KeypadCase> {};

TEST_P(KeypadTyping, AppendsOrReplaces) {
  // The pager holds CP1251 text while the cases are written in UTF-8, hence the conversion here
  // and the one back in the check.
  s.PagerText = ToCp1251(GetParam().before);
  Type(GetParam().typed);
  EXPECT_EQ(PagerUtf8(s), GetParam().after);
}

// A digit is appended when the pager holds a 32-bit number and otherwise replaces the text. The
// result is not checked: "2147483647" takes a 1 and becomes "21474836471", which no longer reads
// as a number, so the next digit, 2, stands alone. The last two cases show the length limit: a
// text as long as "00000000000000000001" takes no further digit, though its value is only 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeypadTyping,
    ::testing::Values(KeypadCase{"Какой фирмы?", "5", "5"}, KeypadCase{"", "7", "7"},
                      KeypadCase{"Продаю", "1", "1"}, KeypadCase{"12", "3", "123"},
                      KeypadCase{"2147483647", "1", "21474836471"},
                      KeypadCase{"21474836471", "2", "2"},
                      KeypadCase{"9999999999", "3", "3"},
                      KeypadCase{"0000000000000000000", "1", "00000000000000000001"},
                      KeypadCase{"00000000000000000001", "5", "00000000000000000001"}));

TEST_F(Keypad, ClearKeyEmptiesThePagerInAnyState) {
  s.PagerText = ToCp1251("Какой фирмы?");
  Type("5");
  RbClick(s, view);
  EXPECT_EQ(PagerUtf8(s), "");
  EXPECT_EQ(view.pagerShown.back(), "");
  Type("3");
  EXPECT_EQ(PagerUtf8(s), "3");
  EXPECT_EQ(view.pagerShown.back(), "3");
}

// Reseton judges by the pager's text, not by what the keypad can type: a negative number stays, a
// question goes.
TEST_F(Keypad, ResetonKeepsNumbersAndClearsAnythingElse) {
  s.PagerText = "-15";
  Reseton(s, view);
  EXPECT_EQ(PagerUtf8(s), "-15");
  s.PagerText = ToCp1251("Ещё купишь?");
  Reseton(s, view);
  EXPECT_EQ(PagerUtf8(s), "");
}

struct ParseCase {
  const char* text;
  bool ok;
  int32_t value;
};

class ParseNumber : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseNumber, SignedThirtyTwoBitDecimalOnly) {
  // A starting value that no case expects, so a successful parse that failed to write its result
  // would be noticed. After a failure the value is not checked.
  int32_t v = 12345;
  EXPECT_EQ(ParseInt32(GetParam().text, v), GetParam().ok) << GetParam().text;
  if (GetParam().ok) {
    EXPECT_EQ(v, GetParam().value);
  }
}

// The cases sit on both sides of each 32-bit limit. The limit is on the value and not the length,
// so a long run of zeros before a 1 is accepted. A sign needs digits after it, and a leading space
// or trailing letter refuses the whole text. The lowest value is written as -2147483647 - 1
// because 2147483648 by itself does not fit an int32_t.
INSTANTIATE_TEST_SUITE_P(Cases, ParseNumber,
                         ::testing::Values(ParseCase{"0", true, 0}, ParseCase{"007", true, 7},
                                           ParseCase{"2147483647", true, 2147483647},
                                           ParseCase{"2147483648", false, 0},
                                           ParseCase{"-2147483648", true, -2147483647 - 1},
                                           ParseCase{"-2147483649", false, 0}, ParseCase{"+8", true, 8},
                                           ParseCase{"-5", true, -5}, ParseCase{"", false, 0},
                                           ParseCase{"-", false, 0}, ParseCase{"1a", false, 0},
                                           ParseCase{" 1", false, 0}, ParseCase{"99999999999999999999", false, 0},
                                           ParseCase{"00000000000000000001", true, 1}));

}  // namespace
}  // namespace torvik
