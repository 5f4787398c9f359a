/*
 * Derives names, share values, rankings, turn counters and status texts from a GameState without
 * changing it. Standings and FinalTable each collect one amount per seat and hand the list to
 * Places, but the first ranks cash plus shares and the second cash alone, so shares still held
 * count for nothing in the final table. Seats are numbered from 0 and firms from 1 to FirmCount.
 */
#include "turns/overview.h"

#include <algorithm>

#include "model/text.h"

namespace torvik {

namespace {

// A program's seat is numbered among the computers too, so that two of them are told apart.
bool LooksLikeComputer(const std::string& name) {
  const std::string& computer = ComputerName();
  // The computer's name counts as a prefix, so longer names that begin with it match too, while
  // the program's name has to match whole.
  return (name.size() >= computer.size() && name.compare(0, computer.size(), computer) == 0) || name == ProgramName();
}

// "акция", "акции" or "акций" for a count, as Russian agrees them.
std::string SharesWord(int64_t count) {
  // The last two digits are tested first, because 11 to 14 take the plural "акций" whatever their
  // last digit: 12 gives "12 акций", but 22 gives "22 акции" and 21 gives "21 акция".
  const int64_t tens = count % 100;
  const int64_t ones = count % 10;
  if (tens >= 11 && tens <= 14) return ToCp1251("акций");
  if (ones == 1) return ToCp1251("акция");
  if (ones >= 2 && ones <= 4) return ToCp1251("акции");
  return ToCp1251("акций");
}

}  // namespace

std::string DisplayName(const GameState& state, int seat) {
  const TPlayer& player = state.Players.at(static_cast<std::size_t>(seat));
  if (LooksLikeComputer(player.Name)) {
    int computers = 0;
    int number = 0;
    // The loop runs to the last seat even after passing the wanted one, since the total decides
    // whether a number is shown at all. With computers at seats 0, 2 and 3, seat 2 gets number 2;
    // a lone computer keeps its bare name.
    for (int k = 0; k < state.PlayerCount(); ++k) {
      if (!LooksLikeComputer(state.Players[static_cast<std::size_t>(k)].Name)) continue;
      ++computers;
      if (k == seat) number = computers;
    }
    if (computers > 1) return player.Name + " " + std::to_string(number);
    return player.Name;
  }
  if (player.Name.empty()) return ToCp1251("Игрок ") + std::to_string(seat + 1);
  return player.Name;
}

int64_t SharesValue(const GameState& state, int seat) {
  const TPlayer& player = state.Players.at(static_cast<std::size_t>(seat));
  int64_t value = 0;
  // The share count is widened before the multiplication, so that neither the product nor the sum
  // is held to 32 bits.
  for (int f = 1; f <= FirmCount; ++f) value += int64_t{player.Shares[f]} * Price(state, f);
  return value;
}

int64_t Worth(const GameState& state, int seat) {
  return int64_t{state.Players.at(static_cast<std::size_t>(seat)).Money} + SharesValue(state, seat);
}

std::vector<int> Places(const std::vector<int64_t>& values) {
  std::vector<int> places(values.size(), 1);
  for (std::size_t i = 0; i < values.size(); ++i) {
    // A place is 1 plus the number of strictly larger values, so a value never counts against
    // itself or its equals: 50, 70, 70, 20 become 3, 1, 1, 4.
    for (int64_t other : values) places[i] += other > values[i] ? 1 : 0;
  }
  return places;
}

std::vector<Standing> Standings(const GameState& state) {
  std::vector<Standing> rows;
  std::vector<int64_t> worths;
  for (int k = 0; k < state.PlayerCount(); ++k) {
    Standing row;
    row.Seat = k;
    row.Cash = state.Players[static_cast<std::size_t>(k)].Money;
    row.Shares = SharesValue(state, k);
    row.Worth = row.Cash + row.Shares;
    row.Mover = k == state.CurrentPlayer;
    rows.push_back(row);
    worths.push_back(row.Worth);
  }
  const std::vector<int> places = Places(worths);
  // Places can be filled in only now, when each seat's worth is known; rows and worths share the
  // same index.
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i].Place = places[i];
  return rows;
}

std::vector<FinalRow> FinalTable(const GameState& state) {
  std::vector<FinalRow> rows;
  std::vector<int64_t> results;
  int winner = 0;
  for (int k = 0; k < state.PlayerCount(); ++k) {
    const int32_t result = state.Players[static_cast<std::size_t>(k)].Money;
    rows.push_back({k, result, 0, false});
    results.push_back(result);
    // The result is pushed before this comparison, so that seat 0 has an entry to compare with.
    // The strict test keeps the earlier seat in a tie: 500, 800, 800 leaves seat 1 the winner,
    // though seats 1 and 2 both get place 1.
    if (result > results[static_cast<std::size_t>(winner)]) winner = k;
  }
  const std::vector<int> places = Places(results);
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i].Place = places[i];
  if (!rows.empty()) rows[static_cast<std::size_t>(winner)].Winner = true;
  return rows;
}

std::vector<FinalRow> FinalTableByPlace(const GameState& state) {
  std::vector<FinalRow> rows = FinalTable(state);
  // FinalTable delivers seat order, and only a stable sort keeps it among equal places.
  std::stable_sort(rows.begin(), rows.end(), [](const FinalRow& a, const FinalRow& b) { return a.Place < b.Place; });
  return rows;
}

TurnInfo CurrentTurn(const GameState& state) {
  TurnInfo info;
  // At least 1, because the count divides below.
  const int count = std::max<int>(state.PlayerCount(), 1);
  info.Move = state.MovesMade;
  info.MovesLimit = state.MovesLimit;
  // With 3 players, move 7 is the mover's turn (7 - 1) / 3 + 1 = 3. Before the first move it is 0.
  info.MoverTurn = state.MovesMade >= 1 ? (state.MovesMade - 1) / count + 1 : 0;
  info.Mover = state.CurrentPlayer;
  info.Next = state.MovesMade < state.MovesLimit ? (state.CurrentPlayer + 1) % count : -1;
  return info;
}

std::string RefusalStatus(const GameState& state, TradeResult result, int firm, int32_t count) {
  const TPlayer& mover = state.Mover();
  switch (result) {
    case TradeResult::Done: return {};
    case TradeResult::NotEnoughShares: {
      // A firm outside the range reads as 0 shares held instead of indexing past the firms.
      const int32_t held = firm >= 1 && firm <= FirmCount ? mover.Shares[static_cast<std::size_t>(firm)] : 0;
      return ToCp1251("У вас только ") + std::to_string(held) + " " + SharesWord(held) + ToCp1251(" фирмы ") +
             std::to_string(firm);
    }
    case TradeResult::NotEnoughCash: {
      const bool known = firm >= 1 && firm <= FirmCount;
      const int64_t price = known ? Price(state, firm) : 0;
      const int64_t cost = int64_t{count} * price;
      std::string text = ToCp1251("Не хватает денег: нужно ") + std::to_string(cost) + ToCp1251(", у вас ") +
                         std::to_string(mover.Money);
      // What the money does buy, so that the next try can be the right one.
      if (price > 0 && mover.Money >= price) {
        // The offer is bounded by the cap as well as by the cash: 10000 in money at a price of 300
        // buys 33, but with room for only 10 more shares the text says 10. With no room left
        // nothing is offered.
        const int64_t room = ShareCap - int64_t{mover.Shares[static_cast<std::size_t>(firm)]};
        const int64_t most = std::min(int64_t{mover.Money} / price, room);
        if (most > 0) text += ToCp1251(", можно купить до ") + std::to_string(most);
      }
      return text;
    }
    case TradeResult::OverCap: {
      const int32_t held = firm >= 1 && firm <= FirmCount ? mover.Shares[static_cast<std::size_t>(firm)] : 0;
      return ToCp1251("Больше 900000 акций одной фирмы нельзя: у вас ") + std::to_string(held);
    }
    case TradeResult::TooMuchMoney:
      return ToCp1251("Денег стало бы больше 2147483647: продайте меньше");
  }
  return {};
}

std::string SavedStatus(int slot) { return ToCp1251("Игра сохранена: Игра ") + std::to_string(slot); }

}  // namespace torvik
