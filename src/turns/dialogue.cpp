/*
 * Runs a person's turn as a state machine in which each button press moves state.State one step.
 * In the first phase sell leads through efs (firm) and ehs (amount) back to sell, and buy does the
 * same through efb and ehb. "Нет" on sell goes to buy, and "Нет" on buy throws the dice and asks
 * for the free move in ch. After that the same questions come again as esell and ebuy with their
 * own entry states, until "Нет" on ebuy ends in all. PagerText is both the question shown and the
 * number being typed, so the handlers tell the two apart by parsing it.
 */
#include "turns/dialogue.h"

#include "model/rules.h"
#include "model/text.h"
#include "turns/overview.h"

namespace torvik {

namespace pager {
// Each text is converted once, on the first call, and the reference stays valid afterwards, so
// callers may keep it instead of a copy.
#define TORVIK_PAGER_TEXT(name, utf8)                 \
  const std::string& name() {                         \
    static const std::string text = ToCp1251(utf8);   \
    return text;                                      \
  }
TORVIK_PAGER_TEXT(Sell, "Продаёшь?")
TORVIK_PAGER_TEXT(SellMore, "Ещё продашь?")
TORVIK_PAGER_TEXT(Buy, "Покупаешь?")
TORVIK_PAGER_TEXT(BuyMore, "Ещё купишь?")
TORVIK_PAGER_TEXT(WhichFirm, "Какой фирмы?")
TORVIK_PAGER_TEXT(HowMany, "Сколько акций?")
TORVIK_PAGER_TEXT(WhoseRate, "Чей курс изменить?")
TORVIK_PAGER_TEXT(Selling, "Продаю")
TORVIK_PAGER_TEXT(Buying, "Покупаю")
#undef TORVIK_PAGER_TEXT
}  // namespace pager

namespace {

// Replaces whatever was typed, since question and input share PagerText.
void Show(GameState& state, TurnView& view, const std::string& text) {
  state.PagerText = CutTo(text, PagerCapacity);
  view.Pager();
}

// Keys are numbered 1 to 10, and key 10 is the digit 0.
void SetDigits(GameState& state, int from, int to, bool on) {
  for (int k = from; k <= to; ++k) state.KeyEnabled[k] = on;
}

// The number typed in the pager, if the pager holds one.
bool TypedNumber(const GameState& state, int32_t& value) { return ParseInt32(state.PagerText, value); }

// Leaves firm untouched unless the pager holds a number from 1 to 8; a question still on display
// fails the parse.
bool TypedFirm(const GameState& state, int& firm) {
  int32_t value = 0;
  if (!TypedNumber(state, value) || value < 1 || value > FirmCount) return false;
  firm = value;
  return true;
}

// Why "Да" did not take the typed firm.
bool AllDigits(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// Two cases: a question or an empty pager asks for a number, while typed digits such as 12 are
// named as a firm that does not exist.
std::string FirmRefusal(const GameState& state) {
  if (!AllDigits(state.PagerText)) return ToCp1251("Наберите номер фирмы, от 1 до 8");
  return ToCp1251("Фирмы ") + state.PagerText + ToCp1251(" нет: номер фирмы от 1 до 8");
}

std::string CountRefusal() { return ToCp1251("Наберите число акций (0 - ничего)"); }

// True for the states that follow the free move, apart from the final all. YesClick and
// CancelEntry use it to stay in the right phase.
bool IsSecondPhase(TurnState s) {
  return s == TurnState::esell || s == TurnState::eefs || s == TurnState::eehs || s == TurnState::ebuy ||
         s == TurnState::eefb || s == TurnState::eehb;
}

// "Да" on a question: ask for the firm.
void AskFirm(GameState& state, TurnView& view, TurnState next) {
  Show(state, view, pager::WhichFirm());
  // Only 1 to 8 can name a firm; 9 and 0 are switched on later, when an amount is asked.
  SetDigits(state, 1, 8, true);
  state.NoEnabled = false;
  view.KeysChanged();
  state.State = next;
}

// "Да" with a firm typed: ask for the number of shares.
void AcceptFirm(GameState& state, TurnView& view, TurnState next) {
  int firm = 0;
  // A refusal leaves the state as it is, so the person can type again and press "Да" once more.
  if (!TypedFirm(state, firm)) {
    view.Status(FirmRefusal(state));
    return;
  }
  view.Status({});
  state.TradeFirm = static_cast<uint8_t>(firm);
  Show(state, view, pager::HowMany());
  SetDigits(state, 9, 10, true);
  view.KeysChanged();
  state.State = next;
}

// Back to a question after a completed trade.
void TradeDone(GameState& state, TurnView& view, const std::string& question, TurnState next) {
  view.Status({});
  // A question is answered by "Да" or "Нет" alone, so the whole keypad goes off and "Нет",
  // disabled by AskFirm, comes back.
  SetDigits(state, 1, 10, false);
  state.NoEnabled = true;
  view.KeysChanged();
  view.Pant();
  Show(state, view, question);
  state.State = next;
}

void AcceptSale(GameState& state, TurnView& view, TurnState next) {
  int32_t n = 0;
  if (!TypedNumber(state, n)) {
    view.Status(CountRefusal());
    return;
  }
  state.TradeAmount = n;
  const TradeResult result = Sell(state, state.CurrentPlayer, state.TradeFirm, n);
  // After a refused sale the state and the typed number both stay, so the next digit is added to
  // that number unless the pager is cleared first.
  if (result != TradeResult::Done) {
    view.Status(RefusalStatus(state, result, state.TradeFirm, n));
    if (!RefusalText(result).empty()) view.Message(RefusalText(result));
    return;
  }
  TradeDone(state, view, pager::SellMore(), next);
}

void AcceptPurchase(GameState& state, TurnView& view, TurnState next) {
  int32_t n = 0;
  if (!TypedNumber(state, n)) {
    view.Status(CountRefusal());
    return;
  }
  state.TradeAmount = n;
  const TradeResult result = Buy(state, state.CurrentPlayer, state.TradeFirm, n);
  if (result != TradeResult::Done) view.Status(RefusalStatus(state, result, state.TradeFirm, n));
  // Here the question replaces the typed amount, so the next digit starts a new number, and no
  // message box is shown.
  if (result == TradeResult::NotEnoughCash) {
    Show(state, view, pager::HowMany());
    return;
  }
  if (result != TradeResult::Done) {
    view.Message(RefusalText(result));
    return;
  }
  TradeDone(state, view, pager::BuyMore(), next);
}

void AcceptFreeMove(GameState& state, TurnView& view) {
  int firm = 0;
  if (!TypedFirm(state, firm)) {
    view.Status(FirmRefusal(state));
    return;
  }
  view.Status({});
  FreeMove(state, firm);
  // Repainted while the roll is still shown, so its lines stay up during the second phase.
  view.Pant();
  // Until this is cleared, CurrentMove reports the free move as pending; from here on it names the
  // chosen firm.
  state.RollShown = false;
  SetDigits(state, 1, 8, false);
  state.NoEnabled = true;
  view.KeysChanged();
  Show(state, view, pager::Sell());
  state.State = TurnState::esell;
}

}  // namespace

// Starts the dialogue. YesClick and NoClick do nothing in the state all, so a new turn has to come
// through here.
void Plmoving(GameState& state, TurnView& view) {
  Show(state, view, pager::Sell());
  state.YesEnabled = true;
  state.NoEnabled = true;
  view.KeysChanged();
  state.State = TurnState::sell;
  view.Pant();
}

void YesClick(GameState& state, Rng& /*rng*/, TurnView& view) {
  const TurnState s = state.State;
  // Both phases share the same handlers and differ only in the state passed on: a firm accepted in
  // efs leads to ehs, in eefs to eehs.
  const bool second = IsSecondPhase(s);
  switch (s) {
    case TurnState::sell: AskFirm(state, view, TurnState::efs); break;
    case TurnState::esell: AskFirm(state, view, TurnState::eefs); break;
    case TurnState::buy: AskFirm(state, view, TurnState::efb); break;
    case TurnState::ebuy: AskFirm(state, view, TurnState::eefb); break;
    case TurnState::efs: case TurnState::eefs:
      AcceptFirm(state, view, second ? TurnState::eehs : TurnState::ehs);
      break;
    case TurnState::efb: case TurnState::eefb:
      AcceptFirm(state, view, second ? TurnState::eehb : TurnState::ehb);
      break;
    case TurnState::ehs: case TurnState::eehs:
      AcceptSale(state, view, second ? TurnState::esell : TurnState::sell);
      break;
    case TurnState::ehb: case TurnState::eehb:
      AcceptPurchase(state, view, second ? TurnState::ebuy : TurnState::buy);
      break;
    case TurnState::ch: AcceptFreeMove(state, view); break;
    default: break;
  }
}

void NoClick(GameState& state, Rng& rng, TurnView& view) {
  switch (state.State) {
    case TurnState::sell:
      Show(state, view, pager::Buy());
      state.State = TurnState::buy;
      break;
    case TurnState::esell:
      Show(state, view, pager::Buy());
      state.State = TurnState::ebuy;
      break;
    case TurnState::buy:
      view.ThrowDice(state, rng);
      // Dice thrown by another computer's host may end the turn (or the game) on the way.
      if (state.State != TurnState::buy) return;
      SetDigits(state, 1, 8, true);
      SetDigits(state, 9, 10, false);
      Show(state, view, pager::WhoseRate());
      // The free move cannot be declined: "Нет" stays off until AcceptFreeMove has taken a firm.
      state.NoEnabled = false;
      view.KeysChanged();
      state.State = TurnState::ch;
      view.Pant();
      break;
    case TurnState::ebuy:
      state.YesEnabled = false;
      state.NoEnabled = false;
      view.KeysChanged();
      state.State = TurnState::all;
      break;
    default: break;
  }
}

// Makes the first digit replace the question on display, while a number already begun is kept and
// extended.
void Reseton(GameState& state, TurnView& view) {
  int32_t ignored = 0;
  if (!ParseInt32(state.PagerText, ignored)) {
    state.PagerText.clear();
    view.Pager();
  }
}

void DigitClick(GameState& state, TurnView& view, int key) {
  // A disabled key does nothing, whichever way it was pressed.
  if (key < 1 || key > 10 || !state.KeyEnabled[key]) return;
  int32_t ignored = 0;
  // Has to run before Reseton, which wipes the oversized number. AllDigits separates that case
  // from a question, which does not parse either but needs no warning.
  if (AllDigits(state.PagerText) && !ParseInt32(state.PagerText, ignored)) {
    view.Status(ToCp1251("Слишком большое число: наберите заново"));
  }
  Reseton(state, view);
  if (state.PagerText.size() < static_cast<std::size_t>(PagerCapacity)) {
    // The remainder turns key 10 into '0' and leaves 1 to 9 as they are. When the pager is full
    // the digit is dropped.
    state.PagerText += static_cast<char>('0' + key % 10);
  }
  view.Pager();
}

// The free-move choice in ch falls to the default and returns false, so it cannot be left this
// way.
bool CancelEntry(GameState& state, Rng& rng, TurnView& view) {
  const TurnState s = state.State;
  switch (s) {
    case TurnState::ehs: case TurnState::eehs: case TurnState::ehb: case TurnState::eehb:
      // Exactly what typing 0 and "Да" does.
      state.PagerText = "0";
      view.Pager();
      YesClick(state, rng, view);
      return true;
    case TurnState::efs: case TurnState::eefs: case TurnState::efb: case TurnState::eefb: {
      const bool selling = s == TurnState::efs || s == TurnState::eefs;
      const bool second = IsSecondPhase(s);
      // The question that "Да" answered: asked again if this side already traded in this phase.
      const auto& trades = state.Journal.Trades;
      // RollAt splits the journal by phase. With one sale and one purchase before the roll it is
      // 2, so in eefs with no trade since then the range is empty and the plain "Продаёшь?" is
      // asked again.
      const std::size_t from = second ? state.Journal.RollAt : 0;
      const std::size_t to = second || !state.Journal.Rolled ? trades.size() : state.Journal.RollAt;
      bool traded = false;
      for (std::size_t i = from; i < to && i < trades.size(); ++i) traded = traded || trades[i].Sold == selling;
      const std::string& question = selling ? (traded ? pager::SellMore() : pager::Sell())
                                            : (traded ? pager::BuyMore() : pager::Buy());
      const TurnState back = selling ? (second ? TurnState::esell : TurnState::sell)
                                     : (second ? TurnState::ebuy : TurnState::buy);
      view.Status({});
      SetDigits(state, 1, 10, false);
      state.NoEnabled = true;
      view.KeysChanged();
      Show(state, view, question);
      state.State = back;
      return true;
    }
    default:
      return false;
  }
}

// Clears only the text: the state and the enabled keys stay, so the same entry is still awaited.
void RbClick(GameState& state, TurnView& view) {
  state.PagerText.clear();
  view.Pager();
}

}  // namespace torvik
