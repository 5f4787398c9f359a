// The progress side file "Save<n>.tvp" beside every save slot: how far the saved turn had gone
// (the person's dialogue, the roll, the free move and the turn's trades) and when the game was
// saved, so that a loaded game goes on at the very question with the same roll and the save list
// can say when it was saved. It is a file of its own rather than a new version of the history
// file: it is small and read for every line of the save list, it can be checked whole before a
// turn is restored from it, and the history file (and its older readers) stay as they were.
// Like the history file it is written after the slot and ignored whenever it does not belong to
// the slot beside it (missing, broken, of another version, stale, or a state the game cannot be in);
// the game then resumes at the start of the saved turn.
//
// Layout (little-endian), version 2:
//   "TVKP", u16 version, u64 fingerprint of the slot file's 1716 bytes, i64 seconds since the
//   epoch when saved, u8 phase (0 start of the turn, 1 a person's dialogue, 2 turn over),
//   u8 seat, u8 move (the slot's mover and move), u8 firm of the run's last free move;
//   dialogue: u8 state, u8 pager length (0..20) and its bytes (code page 1251), u8 trade firm,
//   i32 trade amount, u16 enabled keys (bit k: key k, 1..10), u8 "Да" enabled, u8 "Нет" enabled;
//   roll: u8 firm, u8 step, u8 down, u8 free step, u8 free down, u8 shown;
//   journal: u8 rolled, u8 trades before the roll, u32 trades left out, u8 trade count, per
//   trade: u8 firm, u8 sold, i32 count, i32 price, u8 notes of the turn (MoveNote bits);
//   only when a note waits for a seat whose turn has not begun: u8 seat count (2..8) and
//   u8 notes per seat (MoveNote bits);
//   u64 fingerprint of every byte before it.
// The waiting notes came later within version 2: a file without them reads as before, with none
// waiting, and the game writes them only when there are some, so its other files stay the same.
// Version 1 is the same without the notes byte and the waiting notes; it still reads, with no notes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/game_state.h"
#include "storage/saves.h"
#include "storage/slot_codec.h"
#include "turns/progress.h"

namespace torvik {

inline constexpr uint16_t ProgressFileVersion = 2;
inline constexpr uint16_t OldestProgressFileVersion = 1;
// The last second of the year 9999: a save time past it is not one this game wrote.
inline constexpr int64_t LatestSaveTime = 253402300799;

std::filesystem::path ProgressFile(const std::filesystem::path& dir, int slot);  // dir / "Save<n>.tvp"

struct SavedProgress {
  TurnProgress Turn;
  int64_t SavedAt = 0;  // seconds since the epoch

  bool operator==(const SavedProgress&) const = default;
};

std::vector<uint8_t> EncodeProgress(const SavedProgress& progress, uint64_t slotFingerprint);
// Nothing when the bytes are not a whole side file of this version for a slot with this
// fingerprint, or a field lies outside its range. Whether the game can be in that state is
// IsPossibleProgress's question.
std::optional<SavedProgress> DecodeProgress(std::span<const uint8_t> bytes, uint64_t slotFingerprint);

// SaveGameWithHistory, then the progress side file. A side file that cannot be written is let
// go (and the old one removed): the game then resumes at the start of the saved turn. Returns
// the slot; throws IoError as SaveGame does.
int SaveGameWithProgress(const std::filesystem::path& dir, const GameState& state, const SavedProgress& progress,
                         TSaveGame& saveRecord, uint8_t& lastSlot);

// LoadSlotWithHistory, then the progress side file: `progress` holds it when it belongs to the
// slot and is a state the loaded game can be in, and is empty otherwise.
LoadResult LoadSlotWithProgress(const std::filesystem::path& dir, int slot, TSaveGame& saveRecord, GameState& state,
                                std::optional<SavedProgress>& progress);

// What the save list says of a slot beside its number.
struct SlotInfo {
  int64_t SavedAt = 0;             // seconds since the epoch
  std::vector<std::string> Names;  // code page 1251, in seat order
  int Move = 0;                    // the saved move, 1..Moves
  int Moves = 0;                   // moves of the whole game
};
// Nothing when the slot cannot be read or is damaged, or has no side file of its own that the
// game would resume from. Never throws.
std::optional<SlotInfo> ReadSlotInfo(const std::filesystem::path& dir, int slot);

// Seconds since the epoch now, by the system's clock.
int64_t SystemSeconds();

}  // namespace torvik
