// The course of a game: the prices and worths after every move, and every move in words. The
// turn loop keeps it; the side panel, the history side file and the self-play log read it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "model/game_state.h"

namespace torvik {

// The board and every seat's worth now, labelled as the state after `move`.
HistoryPoint PointOf(const GameState& state, int move);

// At the start of the turn loop: a history that leads up to this move (a loaded side file) is
// kept; any other starts afresh at the current board, as the state after the previous move.
// A game resumed after its move was recorded (`moveDone`) keeps a history through this move.
void BeginHistory(GameState& state, bool moveDone = false);
// Before every turn: an empty journal.
void BeginJournal(GameState& state);
// After every finished turn: its record and the point after it.
void RecordMove(GameState& state);

// The turn in progress as far as it has gone (the free move once it is made).
MoveRecord CurrentMove(const GameState& state);

// The last `count` moves for the move log, oldest first: the recorded ones and, while a turn is
// still in progress and has done something, that turn as far as it has gone. A finished turn is
// recorded before the turn-change box, and shows once.
std::vector<MoveRecord> RecentMoves(const GameState& state, std::size_t count);

// One move in words, code page 1251, for example
// "12. Компьютер 2: продал 5 ф.3 по 120; бросок: фирма 4: -30; выбор: фирма 2: +50; купил 2 ф.1 по 100".
std::string MoveLine(const GameState& state, const MoveRecord& move);

// Change of every firm's price since the end of the mover's previous turn (or since the start of
// the history, when it does not reach back so far).
FirmArray<int32_t> PriceChanges(const GameState& state);

}  // namespace torvik
