#include "storage/history_file.h"

#include <fcntl.h>

#include <algorithm>
#include <array>
#include <string>

#include "storage/byte_io.h"
#include "storage/file_io.h"
#include "storage/io_error.h"

namespace torvik {
namespace {

constexpr std::array<uint8_t, 4> Magic{'T', 'V', 'K', 'H'};
constexpr std::size_t MaxPoints = 256;
constexpr std::size_t MaxMoves = 256;
// Far above what 201 points and 200 moves of 32 trades take (about 80 KB).
constexpr std::size_t MaxFileSize = 1u << 20;
// The most a seat can be worth: the most money and the most shares of every firm at the top price.
constexpr int64_t MaxWorth = int64_t{MoneyMax} + int64_t{FirmCount} * ShareCap * PriceStep * MaxLevel;


}  // namespace

std::filesystem::path HistoryFile(const std::filesystem::path& dir, int slot) {
  return dir / ("Save" + std::to_string(slot) + ".tvh");
}

uint64_t Fingerprint(std::span<const uint8_t> bytes) {
  uint64_t hash = 0xCBF29CE484222325ull;
  for (uint8_t b : bytes) {
    hash ^= b;
    hash *= 0x100000001B3ull;
  }
  return hash;
}

void WriteTrades(bytes::Writer& w, const std::vector<TradeNote>& trades, uint8_t rollAt, uint32_t dropped, uint8_t notes) {
  const std::size_t kept = std::min(trades.size(), TradeNotesPerMove);
  w.U8(std::min<std::size_t>(rollAt, kept));
  w.Le(dropped + (trades.size() - kept), 4);
  w.U8(kept);
  for (std::size_t t = 0; t < kept; ++t) {
    const TradeNote& note = trades[t];
    w.U8(note.Firm);
    w.U8(note.Sold ? 1 : 0);
    w.Le(static_cast<uint32_t>(note.Count), 4);
    w.Le(static_cast<uint32_t>(note.Price), 4);
  }
  w.U8(notes & KnownMoveNotes);
}

bool ReadTrades(bytes::Reader& r, bool withNotes, std::vector<TradeNote>& trades, uint8_t& rollAt, uint32_t& dropped,
                uint8_t& notes) {
  uint64_t v = 0;
  if (!r.Range(1, 0, TradeNotesPerMove, v)) return false;
  rollAt = static_cast<uint8_t>(v);
  if (!r.Le(4, v)) return false;
  dropped = static_cast<uint32_t>(v);
  uint64_t count = 0;
  if (!r.Range(1, 0, TradeNotesPerMove, count) || rollAt > count) return false;
  trades.clear();
  for (uint64_t t = 0; t < count; ++t) {
    TradeNote note;
    if (!r.Range(1, 1, FirmCount, v)) return false;
    note.Firm = static_cast<uint8_t>(v);
    if (!r.Flag(note.Sold)) return false;
    if (!r.Range(4, 1, ShareCap, v)) return false;
    note.Count = static_cast<int32_t>(v);
    // Every price is a level of the board times the step.
    if (!r.Range(4, PriceStep, PriceStep * MaxLevel, v) || v % PriceStep != 0) return false;
    note.Price = static_cast<int32_t>(v);
    trades.push_back(note);
  }
  notes = 0;
  // A note this game does not know is not one it wrote.
  if (withNotes) {
    if (!r.Le(1, v) || (v & ~uint64_t{KnownMoveNotes}) != 0) return false;
    notes = static_cast<uint8_t>(v);
  }
  return true;
}

std::vector<uint8_t> EncodeHistory(const GameHistory& history, int playerCount, uint64_t slotFingerprint) {
  bytes::Writer w;
  w.Raw(Magic);
  w.Le(HistoryFileVersion, 2);
  w.Le(slotFingerprint, 8);
  w.U8(static_cast<uint64_t>(playerCount));
  // The oldest points and moves go first when a history is longer than the file takes.
  const std::size_t pointsFrom = history.Points.size() > MaxPoints ? history.Points.size() - MaxPoints : 0;
  w.Le(history.Points.size() - pointsFrom, 2);
  for (std::size_t i = pointsFrom; i < history.Points.size(); ++i) {
    const HistoryPoint& point = history.Points[i];
    w.U8(point.Move);
    for (int f = 1; f <= FirmCount; ++f) w.U8(point.Levels[f]);
    for (int k = 0; k < playerCount; ++k) w.Le(static_cast<uint64_t>(point.Worth[static_cast<std::size_t>(k)]), 8);
  }
  const std::size_t movesFrom = history.Moves.size() > MaxMoves ? history.Moves.size() - MaxMoves : 0;
  w.Le(history.Moves.size() - movesFrom, 2);
  for (std::size_t i = movesFrom; i < history.Moves.size(); ++i) {
    const MoveRecord& move = history.Moves[i];
    w.U8(move.Move);
    w.U8(move.Seat);
    w.U8(move.RollFirm);
    w.U8(move.RollStep);
    w.U8(move.RollDown ? 1 : 0);
    w.U8(move.FreeFirm);
    w.U8(move.FreeStep);
    w.U8(move.FreeDown ? 1 : 0);
    WriteTrades(w, move.Trades, move.RollAt, move.Dropped, move.Notes);
  }
  w.Le(Fingerprint(w.Bytes()), 8);
  return std::move(w.Bytes());
}

std::optional<GameHistory> DecodeHistory(std::span<const uint8_t> bytes, int playerCount, uint64_t slotFingerprint) {
  uint16_t version = 0;
  std::optional<bytes::Reader> record =
      bytes::OpenRecord(bytes, MaxFileSize, Magic, OldestHistoryFileVersion, HistoryFileVersion, version);
  if (!record) return std::nullopt;
  bytes::Reader& r = *record;
  uint64_t v = 0;
  if (!r.Le(8, v) || v != slotFingerprint) return std::nullopt;
  if (!r.Le(1, v) || static_cast<int>(v) != playerCount || playerCount < MinPlayers || playerCount > MaxPlayers) {
    return std::nullopt;
  }

  // Every figure within what a game can reach: a side file with a valid checksum but impossible
  // contents is as good as a broken one, and its history is not shown as the game's.
  const uint64_t lastMove = static_cast<uint64_t>(TurnsPerPlayer * playerCount);
  GameHistory history;
  uint64_t points = 0;
  if (!r.Range(2, 1, MaxPoints, points)) return std::nullopt;
  for (uint64_t i = 0; i < points; ++i) {
    HistoryPoint point;
    if (!r.Range(1, 0, lastMove, v)) return std::nullopt;
    point.Move = static_cast<uint8_t>(v);
    // The points follow one another move by move.
    if (i > 0 && point.Move != history.Points.back().Move + 1) return std::nullopt;
    for (int f = 1; f <= FirmCount; ++f) {
      if (!r.Range(1, 1, MaxLevel, v)) return std::nullopt;
      point.Levels[f] = static_cast<uint8_t>(v);
    }
    for (int k = 0; k < playerCount; ++k) {
      if (!r.Range(8, 0, MaxWorth, v)) return std::nullopt;
      point.Worth[static_cast<std::size_t>(k)] = static_cast<int64_t>(v);
    }
    history.Points.push_back(point);
  }
  uint64_t moves = 0;
  if (!r.Range(2, 0, MaxMoves, moves)) return std::nullopt;
  for (uint64_t i = 0; i < moves; ++i) {
    MoveRecord move;
    if (!r.Range(1, 1, lastMove, v)) return std::nullopt;
    move.Move = static_cast<uint8_t>(v);
    // Every game begins with seat 0 and the seats take their turns in order.
    const uint64_t seat = (v - 1) % static_cast<uint64_t>(playerCount);
    if (!r.Range(1, seat, seat, v)) return std::nullopt;
    move.Seat = static_cast<uint8_t>(v);
    if (!r.Range(1, 0, FirmCount, v)) return std::nullopt;
    move.RollFirm = static_cast<uint8_t>(v);
    if (!r.Range(1, 0, 5, v)) return std::nullopt;
    move.RollStep = static_cast<uint8_t>(v);
    if (!r.Flag(move.RollDown)) return std::nullopt;
    if (!r.Range(1, 0, FirmCount, v)) return std::nullopt;
    move.FreeFirm = static_cast<uint8_t>(v);
    if (!r.Range(1, 0, 5, v)) return std::nullopt;
    move.FreeStep = static_cast<uint8_t>(v);
    if (!r.Flag(move.FreeDown)) return std::nullopt;
    if (!ReadTrades(r, version >= 2, move.Trades, move.RollAt, move.Dropped, move.Notes)) return std::nullopt;
    history.Moves.push_back(std::move(move));
  }
  if (!r.AtEnd()) return std::nullopt;
  // The moves are those that led to the last points, one to each.
  if (history.Moves.size() >= history.Points.size()) return std::nullopt;
  const std::size_t firstLed = history.Points.size() - history.Moves.size();
  for (std::size_t i = 0; i < history.Moves.size(); ++i) {
    if (history.Moves[i].Move != history.Points[firstLed + i].Move) return std::nullopt;
  }
  return history;
}

int SaveGameWithHistory(const std::filesystem::path& dir, const GameState& state, TSaveGame& saveRecord,
                        uint8_t& lastSlot) {
  const int slot = SaveGame(dir, state, saveRecord, lastSlot);
  const auto slotBytes = EncodeSaveGame(saveRecord);
  try {
    fileio::ReplaceFile(HistoryFile(dir, slot), EncodeHistory(state.History, state.PlayerCount(), Fingerprint(slotBytes)));
  } catch (const IoError&) {
    // The game is saved; only its chart will start afresh when it is loaded.
  }
  return slot;
}

LoadResult LoadSlotWithHistory(const std::filesystem::path& dir, int slot, TSaveGame& saveRecord, GameState& state) {
  const LoadResult result = LoadSlot(dir, slot, saveRecord, state);
  if (result != LoadResult::Loaded) return result;
  state.History = GameHistory{};
  try {
    std::array<uint8_t, SaveGameSize> slotBytes{};
    const fileio::Fd slotFd = fileio::TryOpen(SlotFile(dir, slot), O_RDONLY);
    if (!slotFd.IsOpen() || fileio::ReadPrefix(slotFd, SlotFile(dir, slot), slotBytes) != slotBytes.size()) {
      return result;
    }
    const auto path = HistoryFile(dir, slot);
    const fileio::Fd fd = fileio::TryOpen(path, O_RDONLY);
    if (!fd.IsOpen()) return result;
    std::vector<uint8_t> bytes(MaxFileSize + 1);
    bytes.resize(fileio::ReadPrefix(fd, path, bytes));
    // A history that runs past the slot's own turn is not this game's.
    auto history = DecodeHistory(bytes, saveRecord.PlayerCount, Fingerprint(slotBytes));
    if (history && history->Points.back().Move <= saveRecord.MovesMade) state.History = std::move(*history);
  } catch (const IoError&) {
    // An unreadable side file is as good as none.
  }
  return result;
}

}  // namespace torvik
