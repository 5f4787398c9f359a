// What every seat at a programs' table shares, a program's or a remote player's: the table as the
// protocol shows it, the checks and the effect of a decision, the turn played by decisions, and
// the host that tells each seat what the others do.
#include "engines/engine_seat.h"

#include "ai/computer.h"
#include "model/rules.h"
#include "model/text.h"
#include "turns/dialogue.h"
#include "turns/game_end.h"

namespace torvik::engines {
namespace {

void ShowPager(GameState& state, TurnView& view, const std::string& text) {
  state.PagerText = text;
  view.Pager();
}

}  // namespace

Kind KindOf(const TPlayer& player) {
  if (IsComputer(player)) return Kind::Computer;
  if (IsStrongComputer(player)) return Kind::Strong;
  if (IsProgram(player)) return Kind::Program;
  return Kind::Person;
}

TableView ViewOf(const GameState& state, Phase phase) {
  TableView t;
  t.move = state.MovesMade;
  t.limit = state.MovesLimit;
  t.mover = state.CurrentPlayer;
  t.phase = phase;
  for (int f = 1; f <= FirmCount; ++f) t.levels[static_cast<std::size_t>(f)] = state.Board.RateLevel[static_cast<std::size_t>(f)];
  t.chosen = state.ChosenFirm;
  if (state.RollShown) {
    t.roll = RollView{state.RollFirm, state.RollStep, state.RollDown, state.FreeStep, state.FreeDown};
  }
  t.seats.reserve(state.Players.size());
  for (const TPlayer& p : state.Players) {
    SeatView v;
    v.money = p.Money;
    for (int f = 1; f <= FirmCount; ++f) {
      const auto i = static_cast<std::size_t>(f);
      v.shares[i] = p.Shares[i];
      v.low[i] = p.LowPrice[i];
      v.high[i] = p.HighPrice[i];
    }
    t.seats.push_back(v);
  }
  return t;
}

bool NextTurnView(const GameState& state, TableView& t) {
  if (state.MovesMade >= state.MovesLimit || state.Players.empty()) return false;
  t = ViewOf(state, Phase::Before);
  t.move = state.MovesMade + 1;
  t.mover = (state.CurrentPlayer + 1) % state.PlayerCount();
  t.roll = RollView{};
  return true;
}

bool TakeTable(GameState& state, const TableView& t) {
  if (t.seats.size() != state.Players.size()) return false;
  for (int f = 1; f <= FirmCount; ++f) state.Board.RateLevel[static_cast<std::size_t>(f)] = static_cast<uint16_t>(t.levels[static_cast<std::size_t>(f)]);
  state.ChosenFirm = static_cast<uint8_t>(t.chosen);
  if (t.roll.firm != 0) {
    state.RollShown = true;
    state.RollFirm = static_cast<uint8_t>(t.roll.firm);
    state.RollStep = static_cast<uint8_t>(t.roll.step);
    state.RollDown = t.roll.down;
    state.FreeStep = static_cast<uint8_t>(t.roll.freeStep);
    state.FreeDown = t.roll.freeDown;
  }
  for (std::size_t k = 0; k < t.seats.size(); ++k) {
    TPlayer& p = state.Players[k];
    p.Money = static_cast<int32_t>(t.seats[k].money);
    for (int f = 1; f <= FirmCount; ++f) {
      const auto i = static_cast<std::size_t>(f);
      p.Shares[i] = static_cast<int32_t>(t.seats[k].shares[i]);
      p.LowPrice[i] = static_cast<uint16_t>(t.seats[k].low[i]);
      p.HighPrice[i] = static_cast<uint16_t>(t.seats[k].high[i]);
    }
  }
  return true;
}

std::pair<std::string, std::string> CheckDecision(const GameState& state, Question q, const Decision& d) {
  using K = Decision::Kind;
  const bool trade = d.kind == K::Sell || d.kind == K::Buy || d.kind == K::Done;
  if (q == Question::Free && trade) return {"asked", "the free move is asked: free F or free none"};
  if (q != Question::Free && !trade) return {"asked", "a trade or done is asked, not a free move"};
  if (d.kind == K::Sell && q == Question::Buy) return {"order", "sales come before purchases in a pass"};
  if (d.kind == K::Done || d.kind == K::FreeNone) return {};
  if (d.firm < 1 || d.firm > FirmCount) return {"firm", "firms are 1 to 8"};
  if (d.kind == K::Free) return {};
  const TPlayer& me = state.Mover();
  const auto f = static_cast<std::size_t>(d.firm);
  const int64_t price = Price(state, d.firm);
  const int64_t count = d.count;
  if (d.kind == K::Sell) {
    if (count > me.Shares[f]) return {"shares", "not that many shares of firm " + std::to_string(d.firm)};
    if (me.Money + count * price > MoneyMax) return {"money", "cash would pass 2147483647"};
    return {};
  }
  if (int64_t{me.Shares[f]} + count > ShareCap) return {"cap", "no more than 900000 shares of one firm"};
  if (count * price > me.Money) return {"cash", "not enough cash"};
  return {};
}

bool ApplyDecision(GameState& state, TurnView& view, Question& q, const Decision& d) {
  if (d.kind == Decision::Kind::Done) return true;
  if (d.kind == Decision::Kind::Sell) {
    SellShares(state, d.firm, d.count);
  } else {
    // The first purchase turns the pass to buying, as the pager shows.
    if (q == Question::Sell) {
      q = Question::Buy;
      ShowPager(state, view, pager::Buying());
    }
    BuyShares(state, d.firm, d.count);
  }
  return false;
}

void TableSeat::PlayDecidedTurn(GameState& state, Rng& rng, TurnHost& host) {
  // Shown like a computer's turn: the pager says what is being done, with the same pauses.
  state.State = TurnState::nm;
  ShowPager(state, host, pager::Selling());
  host.Pause();
  // A game left while the seat decides ends where it is.
  const auto left = [&] {
    if (left_) state.State = TurnState::endg;
    return left_;
  };
  if (!Pass(state, host, Phase::Before)) {
    // The game was left while the seat decided: nothing more is played (a turn played on here
    // would take the left game for a running one and wait for the seat again).
    if (left() || state.State == TurnState::endg) return;
    ComputerTradingPass(state, rng, host);
  } else {
    host.Pant();
    host.Pause();
  }
  host.ThrowDice(state, rng);
  const int firm = replaced_ ? -1 : FreeChoice(state);
  if (left() || state.State == TurnState::endg) return;
  if (firm > 0) {
    state.ChosenFirm = static_cast<uint8_t>(firm);
    MoveRate(state, firm, state.FreeStep, state.FreeDown);
  } else if (firm == 0) {
    // As for the classic computer: with no firm named the free move goes to the firm chosen last.
    if (state.ChosenFirm != 0) MoveRate(state, state.ChosenFirm, state.FreeStep, state.FreeDown);
  } else if (ChooseFreeMoveFirm(state)) {
    MoveRate(state, state.ChosenFirm, state.FreeStep, state.FreeDown);
  }
  ShowFreeMove(state, host);
  state.State = TurnState::three;
  if (replaced_) {
    ComputerTradingPass(state, rng, host);
    return;
  }
  ShowPager(state, host, pager::Selling());
  host.Pause();
  if (!Pass(state, host, Phase::After)) {
    if (left() || state.State == TurnState::endg) return;
    ComputerTradingPass(state, rng, host);
    return;
  }
  host.Pant();
  host.Pause();
}

TableHost::TableHost(TurnHost& inner, GameState& state, std::vector<TableSeat*> programs)
    : inner_(inner), state_(state), programs_(std::move(programs)) {
  programs_.resize(state_.Players.size(), nullptr);
}

void TableHost::Pager() {
  Watch();
  inner_.Pager();
}
void TableHost::KeysChanged() {
  Watch();
  inner_.KeysChanged();
}
void TableHost::Pant() {
  Watch();
  inner_.Pant();
}
void TableHost::Message(std::string_view cp1251) {
  Watch();
  inner_.Message(cp1251);
}
void TableHost::Pause() {
  Watch();
  inner_.Pause();
}
void TableHost::Status(std::string_view cp1251) {
  Watch();
  inner_.Status(cp1251);
}
void TableHost::ThrowDice(GameState& state, Rng& rng) {
  Watch();
  inner_.ThrowDice(state, rng);
}
void TableHost::WaitForPerson() {
  Watch();
  inner_.WaitForPerson();
}

TableHost::Holdings TableHost::Take() const {
  Holdings h;
  for (const TPlayer& p : state_.Players) h.shares.push_back(p.Shares);
  return h;
}

// Every kind of seat shows something right after the roll and its free move and before any
// trade of the second pass, so the holdings seen then are those the first pass left.
void TableHost::Watch() {
  if (rolled_ || !state_.Journal.Rolled) return;
  rolled_ = true;
  mid_ = Take();
}

void TableHost::TurnStarting() {
  if (!begun_) {
    begun_ = true;
    std::vector<Kind> kinds;
    for (std::size_t k = 0; k < state_.Players.size(); ++k) {
      kinds.push_back(programs_[k] != nullptr ? programs_[k]->TableKind() : KindOf(state_.Players[k]));
    }
    for (std::size_t k = 0; k < programs_.size(); ++k) {
      if (programs_[k] != nullptr) programs_[k]->BeginGame(state_, static_cast<int>(k), kinds);
    }
  }
  rolled_ = false;
  turnSeen_ = true;
  start_ = Take();
  for (int f = 1; f <= FirmCount; ++f) startLevels_[static_cast<std::size_t>(f)] = state_.Board.RateLevel[static_cast<std::size_t>(f)];
  inner_.TurnStarting();
}

void TableHost::Tell(int mover, const std::string& line) {
  for (std::size_t k = 0; k < programs_.size(); ++k) {
    if (programs_[k] != nullptr && static_cast<int>(k) != mover) programs_[k]->Event(line);
  }
}

void TableHost::TurnChange() {
  Watch();
  // A game taken up at a finished turn's change: that turn was played, and told, before this
  // run; the seats hear of the game from the next turn on.
  if (!turnSeen_) {
    inner_.TurnChange();
    return;
  }
  turnSeen_ = false;
  const int m = state_.CurrentPlayer;
  const auto seat = static_cast<std::size_t>(m);
  if (!rolled_) mid_ = Take();
  const Holdings end = Take();
  Tell(m, WriteTurnEvent(m, state_.MovesMade));
  const auto trades = [&](const Holdings& from, const Holdings& to, const auto& levelOf) {
    for (int f = 1; f <= FirmCount; ++f) {
      const auto i = static_cast<std::size_t>(f);
      const int64_t change = int64_t{to.shares[seat][i]} - from.shares[seat][i];
      if (change != 0) Tell(m, WriteTradeEvent(m, change < 0, f, change < 0 ? -change : change, int64_t{PriceStep} * levelOf(f)));
    }
  };
  trades(start_, mid_, [&](int f) { return startLevels_[static_cast<std::size_t>(f)]; });
  if (rolled_) {
    Tell(m, WriteRollEvent(m, RollView{state_.RollFirm, state_.RollStep, state_.RollDown, state_.FreeStep, state_.FreeDown}));
    Tell(m, WriteFreeEvent(m, state_.ChosenFirm));
  }
  trades(mid_, end, [&](int f) { return int{state_.Board.RateLevel[static_cast<std::size_t>(f)]}; });
  for (TableSeat* p : programs_) {
    if (p != nullptr) p->TurnOver(state_);
  }
  inner_.TurnChange();
}

void TableHost::EndGame() {
  inner_.EndGame();
  for (TableSeat* p : programs_) {
    if (p != nullptr) p->EndGame(state_);
  }
}

}  // namespace torvik::engines
