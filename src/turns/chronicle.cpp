/*
 * Keeps the history of a game and turns it into text and price changes. BeginHistory sets the
 * starting point, BeginJournal empties the notes of a turn, and RecordMove closes the turn by
 * adding one move and one point. CurrentMove builds a record from the journal and the roll fields
 * of the state, and serves both the finished turn and the one still in progress. MovesMade is the
 * label that ties it together: it must still be the number of the turn being recorded when
 * RecordMove runs.
 */
#include "turns/chronicle.h"

#include "model/rules.h"
#include "model/text.h"
#include "turns/overview.h"

namespace torvik {

HistoryPoint PointOf(const GameState& state, int move) {
  HistoryPoint point;
  point.Move = static_cast<uint8_t>(move < 0 ? 0 : move);
  for (int f = 1; f <= FirmCount; ++f) point.Levels[f] = static_cast<uint8_t>(state.Board.RateLevel[f]);
  // Seats past the player count keep the default worth of a new point.
  for (int k = 0; k < state.PlayerCount() && k < MaxPlayers; ++k) point.Worth[static_cast<std::size_t>(k)] = Worth(state, k);
  return point;
}

void BeginHistory(GameState& state, bool moveDone) {
  if (!state.KeepHistory) return;
  GameHistory& history = state.History;
  // MovesMade is the number of the turn about to be played, so the history should end one before
  // it: at 5 the last point must be 4, or 5 when move 5 is already recorded.
  const int previous = moveDone ? state.MovesMade : state.MovesMade >= 1 ? state.MovesMade - 1 : 0;
  if (!history.Points.empty() && history.Points.back().Move == previous) return;
  // A fresh history starts with one point and no moves, so it has one point more than moves from
  // then on.
  history.Points.assign(1, PointOf(state, previous));
  history.Moves.clear();
}

void BeginJournal(GameState& state) {
  // The notes' storage stays for the next turn.
  TurnJournal& journal = state.Journal;
  journal.Trades.clear();
  journal.Dropped = 0;
  // CurrentMove reads the roll and free-move fields only when this is set, so values left in the
  // state by the previous turn stay out of the new record.
  journal.Rolled = false;
  journal.RollAt = 0;
  journal.Notes = 0;
}

MoveRecord CurrentMove(const GameState& state) {
  MoveRecord move;
  move.Move = state.MovesMade;
  move.Seat = state.CurrentPlayer;
  const TurnJournal& journal = state.Journal;
  move.Trades = journal.Trades;
  move.Dropped = journal.Dropped;
  move.Notes = journal.Notes;
  // RollAt is the number of trades made before the roll. Without a roll that is all of them, so 3
  // trades give 3.
  move.RollAt = journal.Rolled ? journal.RollAt : static_cast<uint8_t>(journal.Trades.size());
  if (journal.Rolled) {
    move.RollFirm = state.RollFirm;
    move.RollStep = state.RollStep;
    move.RollDown = state.RollDown;
    move.FreeStep = state.FreeStep;
    move.FreeDown = state.FreeDown;
    // The free move follows the roll at once for a computer, and the person's "Да" on a firm
    // ends the roll's display; until then it is still to come. A free move always goes to the
    // firm chosen last, so with none ever chosen there was none.
    if (state.RollShown) {
      move.FreePending = true;
    } else {
      move.FreeFirm = state.ChosenFirm;
    }
  }
  return move;
}

void RecordMove(GameState& state) {
  if (!state.KeepHistory) return;
  state.History.Moves.push_back(CurrentMove(state));
  state.History.Points.push_back(PointOf(state, state.MovesMade));
}

std::vector<MoveRecord> RecentMoves(const GameState& state, std::size_t count) {
  const auto& moves = state.History.Moves;
  const bool recorded = !moves.empty() && moves.back().Move == state.MovesMade;
  const bool inProgress = !recorded && state.MovesMade >= 1 && state.MovesMade <= state.MovesLimit &&
                          state.CurrentPlayer < state.PlayerCount() &&
                          (!state.Journal.Trades.empty() || state.Journal.Rolled || state.Journal.Notes != 0);
  std::vector<MoveRecord> recent;
  // Must come before the subtraction below, where an unsigned 0 - 1 would wrap to a huge count.
  if (count == 0) return recent;
  // The turn in progress takes one of the places: with count 5 and 12 recorded moves, the last 4
  // are copied and the current one is added.
  const std::size_t fromHistory = inProgress ? count - 1 : count;
  const std::size_t from = moves.size() > fromHistory ? moves.size() - fromHistory : 0;
  recent.assign(moves.begin() + static_cast<std::ptrdiff_t>(from), moves.end());
  if (inProgress) recent.push_back(CurrentMove(state));
  return recent;
}

namespace {

std::string Signed(bool down, int step) {
  std::string text(1, down ? '-' : '+');
  text += std::to_string(step * PriceStep);
  return text;
}

// Consecutive trades of one side read "продал 5 ф.3 по 120, 2 ф.4 по 80".
void AppendTrades(std::vector<std::string>& parts, const std::vector<TradeNote>& trades, std::size_t from,
                  std::size_t to) {
  // The inner loop moves the same index on, so each pass takes a whole run of one side: two sales
  // and a purchase make two parts.
  for (std::size_t i = from; i < to;) {
    const bool sold = trades[i].Sold;
    std::string part = ToCp1251(sold ? "продал " : "купил ");
    bool first = true;
    for (; i < to && trades[i].Sold == sold; ++i) {
      if (!first) part += ", ";
      first = false;
      part += std::to_string(trades[i].Count) + ToCp1251(" ф.") + std::to_string(int{trades[i].Firm}) +
              ToCp1251(" по ") + std::to_string(trades[i].Price);
    }
    parts.push_back(part);
  }
}

}  // namespace

std::string MoveLine(const GameState& state, const MoveRecord& move) {
  std::vector<std::string> parts;
  // Keeps both trade ranges inside the list: a RollAt of 5 with 3 trades puts all 3 before the
  // roll and none after it.
  const std::size_t rollAt = std::min<std::size_t>(move.RollAt, move.Trades.size());
  AppendTrades(parts, move.Trades, 0, rollAt);
  if (move.RollFirm != 0) {
    parts.push_back(ToCp1251("бросок: фирма ") + std::to_string(int{move.RollFirm}) + ": " +
                    Signed(move.RollDown, move.RollStep));
    if (move.FreeFirm != 0) {
      parts.push_back(ToCp1251("выбор: фирма ") + std::to_string(int{move.FreeFirm}) + ": " +
                      Signed(move.FreeDown, move.FreeStep));
    } else if (!move.FreePending) {
      parts.push_back(ToCp1251("выбора нет"));
    }
  }
  AppendTrades(parts, move.Trades, rollAt, move.Trades.size());
  if (move.Dropped > 0) parts.push_back(ToCp1251("ещё сделок: ") + std::to_string(move.Dropped));
  if ((move.Notes & NoteHint) != 0) parts.push_back(ToCp1251("подсказка"));
  if ((move.Notes & NoteSeatFault) != 0) parts.push_back(ToCp1251("сбой программы, играет Компьютер"));

  std::string line = std::to_string(int{move.Move}) + ". ";
  line += move.Seat < state.PlayerCount() ? DisplayName(state, move.Seat) : std::string("?");
  line += ":";
  if (parts.empty()) return line + " -";
  for (std::size_t i = 0; i < parts.size(); ++i) line += (i == 0 ? " " : "; ") + parts[i];
  return line;
}

FirmArray<int32_t> PriceChanges(const GameState& state) {
  FirmArray<int32_t> changes{};
  const auto& points = state.History.Points;
  if (points.empty()) return changes;
  // The mover's previous turn was one round ago: with 3 players at move 7 that is move 4. In the
  // first round this is zero or negative, and the first point usually serves as the base.
  const int reference = int{state.MovesMade} - state.PlayerCount();
  const HistoryPoint* base = &points.front();
  for (const HistoryPoint& point : points) {
    // The last match wins, so the points have to be in move order.
    if (point.Move <= reference) base = &point;
  }
  for (int f = 1; f <= FirmCount; ++f) changes[f] = Price(state, f) - PriceStep * int32_t{base->Levels[f]};
  return changes;
}

}  // namespace torvik
