#include "storage/saves.h"

#include <fcntl.h>

#include <cerrno>

#include <array>
#include <optional>
#include <string>

#include "storage/file_io.h"
#include "storage/io_error.h"

namespace torvik {
namespace {

// The first byte of the index, or nothing when there is none to read (no file, or an empty one).
// An index that is there but cannot be opened or read throws, unless `quiet`.
std::optional<uint8_t> ReadIndexByte(const std::filesystem::path& dir, bool quiet) {
  const auto path = IndexFile(dir);
  fileio::Fd fd = fileio::TryOpen(path, O_RDONLY);
  if (!fd.IsOpen()) {
    if (errno == ENOENT || quiet) return std::nullopt;
    fileio::ThrowReadError(path, errno);
  }
  std::array<uint8_t, 1> byte{};
  try {
    if (fileio::ReadPrefix(fd, path, byte) == 0) return std::nullopt;
  } catch (const IoError&) {
    if (quiet) return std::nullopt;
    throw;
  }
  return byte[0];
}

}  // namespace

std::filesystem::path SlotFile(const std::filesystem::path& dir, int slot) {
  return dir / ("Save" + std::to_string(slot) + ".tvk");
}

std::filesystem::path IndexFile(const std::filesystem::path& dir) { return dir / "Saves.tvk"; }

int SaveGame(const std::filesystem::path& dir, const GameState& state, TSaveGame& saveRecord, uint8_t& lastSlot) {
  if (state.Over()) throw IoError(GameOverSaveText);
  saveRecord.Board = state.Board;
  saveRecord.CurrentPlayer = state.CurrentPlayer;
  saveRecord.PlayerCount = state.PlayerCount();
  saveRecord.MovesMade = state.MovesMade;
  for (std::size_t i = 0; i < saveRecord.Players.size(); ++i) {
    if (i < state.Players.size()) {
      saveRecord.Players[i] = state.Players[i];
    } else if (!state.Players.empty()) {
      saveRecord.Players[i] = state.Players[0];
    } else {
      saveRecord.Players[i] = TPlayer{};
    }
  }

  // The slot after the one the index names; an index without a byte counts as none, so one
  // empty file cannot make every later save fail. An index that is there but cannot be read
  // leaves the slot unknown: the save fails before anything is written.
  const int named = ReadIndexByte(dir, /*quiet=*/false).value_or(0);
  const int slot = named + 1 > SlotCount ? 1 : named + 1;

  // The slot file goes first: the index never names a slot whose file was not written whole.
  const auto bytes = EncodeSaveGame(saveRecord);
  const std::array<uint8_t, 1> index{static_cast<uint8_t>(slot)};
  try {
    fileio::ReplaceFile(SlotFile(dir, slot), bytes);
  } catch (const IoError&) {
    // Whatever keeps this slot from being written (a folder or FIFO in its place, a file the
    // player may not write, a link refused, a full disk) would fail every later save at the
    // same slot; the index still moves on to it, as the game always did for a slot it could
    // not write, so the next save tries the next slot. The failure is reported all the same.
    try {
      fileio::ReplaceFile(IndexFile(dir), index);
      lastSlot = static_cast<uint8_t>(slot);
    } catch (const IoError&) {
      // The slot's failure is the one to report.
    }
    throw;
  }
  fileio::ReplaceFile(IndexFile(dir), index);
  lastSlot = static_cast<uint8_t>(slot);
  return slot;
}

bool IndexExists(const std::filesystem::path& dir) {
  return fileio::TryOpen(IndexFile(dir), O_RDONLY).IsOpen();
}

std::vector<SlotItem> ListSlots(const std::filesystem::path& dir, uint8_t& lastSlot) {
  // A missing, empty or unreadable index only loses the mark; the slots are still offered.
  // Only regular files count, and none is opened in a way that could wait.
  const std::optional<uint8_t> named = ReadIndexByte(dir, /*quiet=*/true);
  if (named) lastSlot = *named;
  std::vector<SlotItem> items;
  for (int slot = 1; slot <= SlotCount; ++slot) {
    if (fileio::TryOpen(SlotFile(dir, slot), O_RDONLY).IsOpen()) {
      items.push_back({slot, named == slot});
    }
  }
  return items;
}

LoadResult LoadSlot(const std::filesystem::path& dir, int slot, TSaveGame& saveRecord, GameState& state) {
  if (slot < 1 || slot > SlotCount) return LoadResult::CannotOpen;
  const auto path = SlotFile(dir, slot);
  fileio::Fd fd = fileio::TryOpen(path, O_RDONLY);
  if (!fd.IsOpen()) return LoadResult::CannotOpen;
  std::array<uint8_t, SaveGameSize> bytes{};
  if (fileio::ReadPrefix(fd, path, bytes) < bytes.size()) fileio::ThrowShortFile(path);
  if (!IsSaneSaveGame(bytes)) return LoadResult::Broken;

  saveRecord = DecodeSaveGame(bytes);
  state.Valued = false;
  state.Players.assign(saveRecord.Players.begin(), saveRecord.Players.begin() + saveRecord.PlayerCount);
  state.Board = saveRecord.Board;
  return LoadResult::Loaded;
}

}  // namespace torvik
