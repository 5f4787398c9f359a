/*
 * Copies a turn in progress out of a GameState and back, and decides whether a stored copy
 * describes a position the turn can reach. IsPossibleProgress checks plain ranges first and then,
 * for a dialogue, compares the keys, pager, roll and journal with the shape that ShapeOf gives for
 * the waiting state. ApplyProgress checks nothing itself, so a progress read from storage has to
 * pass IsPossibleProgress before it is applied. A field added to TurnProgress needs its place in
 * the capture, the check and the apply alike.
 */
#include "turns/progress.h"

#include <algorithm>

#include "turns/dialogue.h"

namespace torvik {
namespace {

// Where a question stands relative to the roll and the free move; DialogueIsPossible derives from
// it what the roll fields and the journal must say.
enum class Stage { BeforeRoll, FreeMove, AfterFreeMove };

struct DialogueShape {
  Stage stage;
  // Enabled keys "1".."8" and "9","0", and "Да"/"Нет".
  bool firmKeys;
  bool countKeys;
  bool yes;
  bool no;
  // The pager shows one of the questions, or (in an entry) the digits typed so far.
  const std::string* question;
  // A second text the pager may show for the same question, or null when there is only one.
  const std::string* questionMore;
  bool entry;
  bool amount;  // the firm of the trade is chosen
};

// Every state the dialogue can wait in, with the keys and pager it leaves there.
bool ShapeOf(TurnState s, DialogueShape& shape) {
  switch (s) {
    case TurnState::sell: shape = {Stage::BeforeRoll, false, false, true, true, &pager::Sell(), &pager::SellMore(), false, false}; return true;
    case TurnState::buy: shape = {Stage::BeforeRoll, false, false, true, true, &pager::Buy(), &pager::BuyMore(), false, false}; return true;
    case TurnState::efs:
    case TurnState::efb: shape = {Stage::BeforeRoll, true, false, true, false, &pager::WhichFirm(), nullptr, true, false}; return true;
    // Typing a number needs all ten digits, so the firm keys are enabled together with the count
    // keys.
    case TurnState::ehs:
    case TurnState::ehb: shape = {Stage::BeforeRoll, true, true, true, false, &pager::HowMany(), nullptr, true, true}; return true;
    case TurnState::ch: shape = {Stage::FreeMove, true, false, true, false, &pager::WhoseRate(), nullptr, true, false}; return true;
    case TurnState::esell: shape = {Stage::AfterFreeMove, false, false, true, true, &pager::Sell(), &pager::SellMore(), false, false}; return true;
    case TurnState::ebuy: shape = {Stage::AfterFreeMove, false, false, true, true, &pager::Buy(), &pager::BuyMore(), false, false}; return true;
    case TurnState::eefs:
    case TurnState::eefb: shape = {Stage::AfterFreeMove, true, false, true, false, &pager::WhichFirm(), nullptr, true, false}; return true;
    case TurnState::eehs:
    case TurnState::eehb: shape = {Stage::AfterFreeMove, true, true, true, false, &pager::HowMany(), nullptr, true, true}; return true;
    // The turn's trading is finished here: no key or answer is enabled, and the pager still shows
    // the buying question.
    case TurnState::all: shape = {Stage::AfterFreeMove, false, false, false, false, &pager::Buy(), &pager::BuyMore(), false, false}; return true;
    // States in which the dialogue does not wait have no shape, and the caller must not use the
    // one it passed in.
    default: return false;
  }
}

bool AllDigits(const std::string& text) {
  // True for an empty text as well, which is an entry with no digit typed yet.
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool RollWithinLimits(const TurnProgress& p) {
  // The lower bounds matter here: IsPossibleProgress lets zeros through, as they are right before
  // the roll, but after it the firm and both steps must be at least 1.
  return p.RollFirm >= 1 && p.RollFirm <= FirmCount && p.RollStep >= 1 && p.RollStep <= 5 && p.FreeStep >= 1 &&
         p.FreeStep <= 5;
}

bool JournalWithinLimits(const TurnJournal& journal) {
  // RollAt is a position among the trades, so it may equal their number: then no trade has
  // followed the roll.
  if (journal.Trades.size() > TradeNotesPerMove || journal.RollAt > journal.Trades.size()) return false;
  if (!journal.Rolled && journal.RollAt != 0) return false;
  return std::all_of(journal.Trades.begin(), journal.Trades.end(), [](const TradeNote& note) {
    // A price has to be a whole number of steps, from one PriceStep up to MaxLevel of them.
    return note.Firm >= 1 && note.Firm <= FirmCount && note.Count >= 1 && note.Count <= ShareCap &&
           note.Price >= PriceStep && note.Price <= PriceStep * MaxLevel && note.Price % PriceStep == 0;
  });
}

bool DialogueIsPossible(const TurnProgress& p) {
  DialogueShape shape{};
  if (!ShapeOf(p.State, shape)) return false;
  for (int k = 1; k <= 10; ++k) {
    // Indexes 1 to 8 follow the firm keys, 9 and 10 the count keys. Index 0 belongs to no key and
    // must stay off, which the next check sees to.
    if (p.KeyEnabled[static_cast<std::size_t>(k)] != (k <= 8 ? shape.firmKeys : shape.countKeys)) return false;
  }
  if (p.KeyEnabled[0] || p.YesEnabled != shape.yes || p.NoEnabled != shape.no) return false;
  const bool asked = p.PagerText == *shape.question || (shape.questionMore != nullptr && p.PagerText == *shape.questionMore);
  // Digits pass only in a state that takes an entry; a yes-or-no question must show one of its own
  // texts.
  if (!asked && !(shape.entry && AllDigits(p.PagerText))) return false;
  // While an amount is typed the firm must already be known. In the other states 0 is accepted
  // too.
  if (shape.amount ? (p.TradeFirm < 1 || p.TradeFirm > FirmCount) : p.TradeFirm > FirmCount) return false;
  switch (shape.stage) {
    case Stage::BeforeRoll: return !p.Journal.Rolled && !p.RollShown;
    case Stage::FreeMove:
      // During the free move the roll is still on show and is the latest event of the journal, so
      // no trade may stand after it.
      return p.Journal.Rolled && p.RollShown && RollWithinLimits(p) && p.Journal.RollAt == p.Journal.Trades.size();
    case Stage::AfterFreeMove:
      // After the free move the roll is no longer shown and the firm chosen for that move must be
      // known; its upper bound was checked by the caller.
      return p.Journal.Rolled && !p.RollShown && RollWithinLimits(p) && p.ChosenFirm >= 1;
  }
  return false;
}

}  // namespace

bool IsPerson(const TPlayer& player) { return !IsComputer(player) && !IsStrongComputer(player) && !IsProgram(player); }

TurnProgress CaptureProgress(const GameState& state, TurnPhase phase, TurnState dialogueState) {
  // PendingNotes is not taken from the state: the result has none until the caller adds them.
  TurnProgress p;
  p.Phase = phase;
  p.Seat = state.CurrentPlayer;
  p.Move = state.MovesMade;
  p.ChosenFirm = state.ChosenFirm;
  p.State = state.State == TurnState::endg ? dialogueState : state.State;
  p.PagerText = state.PagerText;
  p.TradeFirm = state.TradeFirm;
  p.TradeAmount = state.TradeAmount;
  p.KeyEnabled = state.KeyEnabled;
  p.YesEnabled = state.YesEnabled;
  p.NoEnabled = state.NoEnabled;
  p.RollFirm = state.RollFirm;
  p.RollStep = state.RollStep;
  p.RollDown = state.RollDown;
  p.FreeStep = state.FreeStep;
  p.FreeDown = state.FreeDown;
  p.RollShown = state.RollShown;
  p.Journal = state.Journal;
  return p;
}

bool IsPossibleProgress(const TurnProgress& p, const GameState& game, int seat, int move) {
  const int count = game.PlayerCount();
  // The player count comes first, because the bounds of the seat and the move and the later index
  // into Players rest on it.
  if (count < MinPlayers || count > MaxPlayers) return false;
  if (p.Seat != seat || p.Move != move || seat < 0 || seat >= count) return false;
  if (move < 1 || move > TurnsPerPlayer * count) return false;
  // The firm numbers are unsigned, so only their upper bound needs a test, and 0 passes as no
  // firm. TradeAmount is signed and is tested for negatives.
  if (p.ChosenFirm > FirmCount || p.TradeFirm > FirmCount || p.TradeAmount < 0) return false;
  if (p.RollFirm > FirmCount || p.RollStep > 5 || p.FreeStep > 5) return false;
  if (p.PagerText.size() > static_cast<std::size_t>(PagerCapacity)) return false;
  if (!JournalWithinLimits(p.Journal)) return false;
  if (!p.PendingNotes.empty() && p.PendingNotes.size() != static_cast<std::size_t>(count)) return false;
  for (uint8_t notes : p.PendingNotes) {
    // One bit outside the known ones is enough to refuse: if the known bits were 3, a value of 5
    // would leave 4.
    if ((notes & ~KnownMoveNotes) != 0) return false;
  }
  switch (p.Phase) {
    // Nothing but ChosenFirm is applied for this phase, so the dialogue's fields need not agree
    // with one another.
    case TurnPhase::Start: return true;
    case TurnPhase::Dialogue:
      return IsPerson(game.Players[static_cast<std::size_t>(seat)]) && DialogueIsPossible(p);
    case TurnPhase::Done:
      // The turn is over: nothing of it is played again, and only the finished screen shows.
      return p.State == TurnState::all || p.State == TurnState::nm || p.State == TurnState::three;
  }
  // Reached by a phase value that is none of the three.
  return false;
}

void ApplyProgress(const TurnProgress& p, GameState& state) {
  // Seat and Move are not written: the state must already stand at that mover and move.
  state.ChosenFirm = p.ChosenFirm;
  if (p.Phase == TurnPhase::Start) return;
  state.State = p.State;
  state.PagerText = p.PagerText;
  state.TradeFirm = p.TradeFirm;
  state.TradeAmount = p.TradeAmount;
  state.KeyEnabled = p.KeyEnabled;
  state.YesEnabled = p.YesEnabled;
  state.NoEnabled = p.NoEnabled;
  state.RollFirm = p.RollFirm;
  state.RollStep = p.RollStep;
  state.RollDown = p.RollDown;
  state.FreeStep = p.FreeStep;
  state.FreeDown = p.FreeDown;
  state.RollShown = p.RollShown;
  state.Journal = p.Journal;
}

}  // namespace torvik
