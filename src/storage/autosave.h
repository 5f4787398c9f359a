// The autosave "Autosave.tva": the game as it stands, written by the session after every turn and
// when a game is left, so that "Продолжить" goes on where the player stopped. It is not one of
// the eight slots: their cycle and the index are not touched. One file holds the slot record,
// the history and the progress, so a crash or kill at any moment leaves either the old autosave
// or the new one whole, never a slot without its progress.
//
// Layout (little-endian), version 1:
//   "TVKA", u16 version, the 1716 bytes of a slot file, u32 length and the bytes of a history
//   side file (Save<n>.tvh's layout; none for a game without a history yet), u32 length and the bytes of a progress side file
//   (Save<n>.tvp's layout), both tied to those slot bytes; u64 fingerprint of every byte before it.
// The two parts carry their own versions and are read as the side files are, so an autosave
// written before they kept the move notes still goes on.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "model/game_state.h"
#include "storage/file_io.h"
#include "storage/progress_file.h"
#include "storage/saves.h"
#include "storage/slot_codec.h"

namespace torvik {

inline constexpr uint16_t AutosaveFileVersion = 1;

std::filesystem::path AutosaveFile(const std::filesystem::path& dir);  // dir / "Autosave.tva"

// The save record of a game as SaveGame fills it: places past the count copy place 0.
TSaveGame SaveRecordOf(const GameState& state);

std::vector<uint8_t> EncodeAutosave(const GameState& state, const SavedProgress& progress);

struct Autosaved {
  TSaveGame Record;
  GameState Game;  // players, board and history, as a loaded slot gives them
  SavedProgress Progress;
};
// Nothing unless the bytes are a whole autosave of this version whose slot record is sane, whose
// history belongs to it and whose progress is a state the game can be in.
std::optional<Autosaved> DecodeAutosave(std::span<const uint8_t> bytes);

// Replaces the autosave atomically. Throws IoError naming the file. With Flush::Later it is
// whole after a kill all the same, and on the disk after FlushAutosave.
void WriteAutosave(const std::filesystem::path& dir, const GameState& state, const SavedProgress& progress,
                   fileio::Flush flush = fileio::Flush::Now);
void FlushAutosave(const std::filesystem::path& dir);
// The autosave of the folder when there is a sound one. Never throws.
std::optional<Autosaved> ReadAutosave(const std::filesystem::path& dir);
// The game is over: there is nothing to go on with (the chances' side file beside it goes too).
// Never throws.
void RemoveAutosave(const std::filesystem::path& dir);

}  // namespace torvik
