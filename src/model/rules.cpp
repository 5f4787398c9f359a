#include "model/rules.h"

#include "model/text.h"

namespace torvik {

const std::string& RefusalText(TradeResult result) {
  static const std::string none;
  static const std::string tooMuch = ToCp1251("Куда Вам столько денег?\rУбьют ещё!");
  static const std::string overCap = ToCp1251("Нельзя иметь больше 900000\rакций одной фирмы");
  switch (result) {
    case TradeResult::TooMuchMoney: return tooMuch;
    case TradeResult::OverCap: return overCap;
    default: return none;
  }
}

void MoveRate(GameState& state, int firm, int step, bool down) {
  const int level = state.Board.RateLevel.at(firm);
  int next;
  if (down) {
    next = level > step ? level - step : 1;
  } else {
    next = level + step <= MaxLevel ? level + step : MaxLevel;
  }
  state.Board.RateLevel[firm] = static_cast<uint16_t>(next);
}

void Roll(GameState& state, Rng& rng) {
  rng.Reseed();
  const int firm = rng.Random(FirmCount) + 1;
  const int step = rng.Random(5) + 1;
  const int freeStep = rng.Random(5) + 1;
  const int a = rng.Random(2);
  const int b = rng.Random(2);
  ApplyRoll(state, firm, step, a == 0, freeStep, b == 0);
}

void ApplyRoll(GameState& state, int firm, int step, bool down, int freeStep, bool freeDown) {
  state.RollShown = true;
  state.RollFirm = static_cast<uint8_t>(firm);
  state.RollStep = static_cast<uint8_t>(step);
  state.FreeStep = static_cast<uint8_t>(freeStep);
  state.RollDown = down;
  state.FreeDown = freeDown;
  MoveRate(state, firm, step, down);
  state.Journal.Rolled = true;
  state.Journal.RollAt = static_cast<uint8_t>(state.Journal.Trades.size());
}

void FreeMove(GameState& state, int firm) {
  state.ChosenFirm = static_cast<uint8_t>(firm);
  MoveRate(state, firm, state.FreeStep, state.FreeDown);
}

namespace {

// After a trade: a holding that ran empty forgets its memo, then the current price is taken in.
void UpdateMemo(GameState& state, int player, int firm) {
  TPlayer& p = state.Players.at(player);
  if (p.Shares[firm] == 0) {
    p.HighPrice[firm] = 0;
    p.LowPrice[firm] = 330;
  }
  minmax(state, firm, player);
}

}  // namespace

TradeResult Sell(GameState& state, int player, int firm, int32_t count) {
  TPlayer& p = state.Players.at(player);
  if (count < 0 || p.Shares.at(firm) < count) return TradeResult::NotEnoughShares;
  const int64_t proceeds = int64_t{Price(state, firm)} * count;
  if (int64_t{p.Money} + proceeds > MoneyMax) return TradeResult::TooMuchMoney;
  p.Money = static_cast<int32_t>(p.Money + proceeds);
  p.Shares[firm] -= count;
  if (player == state.CurrentPlayer) NoteTrade(state, firm, true, count, Price(state, firm));
  UpdateMemo(state, player, firm);
  return TradeResult::Done;
}

TradeResult Buy(GameState& state, int player, int firm, int32_t count) {
  TPlayer& p = state.Players.at(player);
  if (count < 0) return TradeResult::NotEnoughCash;
  if (int64_t{p.Shares.at(firm)} + count > ShareCap) return TradeResult::OverCap;
  const int64_t cost = int64_t{Price(state, firm)} * count;
  if (p.Money < cost) return TradeResult::NotEnoughCash;
  p.Money = static_cast<int32_t>(p.Money - cost);
  p.Shares[firm] += count;
  if (player == state.CurrentPlayer) NoteTrade(state, firm, false, count, Price(state, firm));
  UpdateMemo(state, player, firm);
  return TradeResult::Done;
}

void minmax(GameState& state, int firm, int player) {
  TPlayer& p = state.Players.at(player);
  const auto price = static_cast<uint16_t>(Price(state, firm));
  if (p.HighPrice.at(firm) < price) p.HighPrice[firm] = price;
  if (p.LowPrice.at(firm) > price) p.LowPrice[firm] = price;
}

void JournalTrade(GameState& state, int firm, bool sold, int64_t count, int32_t price) {
  TurnJournal& journal = state.Journal;
  // The same trade repeated at the same price on the same side of the roll reads as one.
  const bool afterRoll = journal.Rolled;
  if (!journal.Trades.empty() && journal.Dropped == 0 && (!afterRoll || journal.Trades.size() > journal.RollAt)) {
    TradeNote& last = journal.Trades.back();
    if (last.Firm == firm && last.Sold == sold && last.Price == price && int64_t{last.Count} + count <= ShareCap) {
      last.Count = static_cast<int32_t>(last.Count + count);
      return;
    }
  }
  if (journal.Trades.size() >= TradeNotesPerMove) {
    ++journal.Dropped;
    return;
  }
  journal.Trades.push_back({static_cast<uint8_t>(firm), sold, static_cast<int32_t>(count), price});
}

}  // namespace torvik
