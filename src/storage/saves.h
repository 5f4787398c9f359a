// The eight save slots "Save1.tvk".."Save8.tvk" and the index "Saves.tvk" that names the last one.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "model/game_state.h"
#include "storage/slot_codec.h"

namespace torvik {

inline constexpr int SlotCount = 8;

std::filesystem::path SlotFile(const std::filesystem::path& dir, int slot);  // dir / "Save<n>.tvk"
std::filesystem::path IndexFile(const std::filesystem::path& dir);           // dir / "Saves.tvk"

// Fills the buffer from the game (places past the count copy place 0), picks the next
// slot of the cycle, writes the slot file whole and then the index. Returns the slot.
// Throws IoError: a game that is over (GameState::Over) is refused with GameOverSaveText
// before anything is read or written; an index that is there but cannot be read fails
// before anything is written; a slot that cannot be written, for whatever cause, fails
// naming it, and the index still moves on to it so that the next save tries the next slot.
int SaveGame(const std::filesystem::path& dir, const GameState& state, TSaveGame& saveRecord, uint8_t& lastSlot);

// True when the index file can be opened (the load button is enabled then).
bool IndexExists(const std::filesystem::path& dir);

struct SlotItem {
  int slot;
  bool last;  // named by the index
};
// Slots whose files open, in slot order; an unreadable or empty index marks none.
std::vector<SlotItem> ListSlots(const std::filesystem::path& dir, uint8_t& lastSlot);

enum class LoadResult { Loaded, CannotOpen, Broken };
// Reads a slot file into the buffer and the game (players, board). A file that cannot be
// opened or that breaks the game's limits (among them a turn past the last: a game that was
// over) changes nothing; a short file throws IoError.
LoadResult LoadSlot(const std::filesystem::path& dir, int slot, TSaveGame& saveRecord, GameState& state);

// The UTF-8 text of the refusal box.
inline constexpr const char* ReadErrorText = "Ошибка чтения файла";
// The UTF-8 text of a save refused because the game is over.
inline constexpr const char* GameOverSaveText = "Игра окончена, сохранить её нельзя";

}  // namespace torvik
