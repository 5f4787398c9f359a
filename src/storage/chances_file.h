// The chances' side file beside every save slot ("Save<n>.tvc") and beside the autosave
// ("Autosave.tvc"): the coach's chances after every move of the game, so that a loaded or
// continued game's panel shows their whole history. The slot and the autosave keep their
// layouts; this file is extra, written after the file it belongs to, and ignored whenever it
// does not belong to it (missing, short, broken, of another version, stale, or holding a history
// the game cannot have had): the game then loads with no history of chances.
//
// Layout (little-endian), version 1:
//   "TVKC", u16 version, u64 fingerprint of the slot record's 1716 bytes (the slot file's, or
//   those inside the autosave), u8 the record's move, u8 player count, u16 point count, per
//   point: u8 turn, u8 mover (0xFF for the start of the game), per seat the chance as the bits of
//   an IEEE 754 double (u64); u64 fingerprint of every byte before it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace torvik {

inline constexpr uint16_t ChancesFileVersion = 1;
// A game of eight players has 201 points: the start and 200 moves.
inline constexpr std::size_t MaxChancePoints = 256;

std::filesystem::path ChancesFile(const std::filesystem::path& dir, int slot);  // dir / "Save<n>.tvc"
std::filesystem::path AutosaveChancesFile(const std::filesystem::path& dir);    // dir / "Autosave.tvc"

// One point of the history: the chances after turn `Turn` by seat `Mover` (0 and -1: the start).
struct SavedChance {
  int Turn = 0;
  int Mover = -1;
  std::vector<double> Chance;  // by seat, adding up to 1
  bool operator==(const SavedChance&) const = default;
};

// The record's `move` and player count and its bytes' fingerprint tie the file to it. The oldest
// points go first when there are more than MaxChancePoints.
std::vector<uint8_t> EncodeChances(const std::vector<SavedChance>& points, int playerCount, int move,
                                   uint64_t slotFingerprint);
// Nothing unless the bytes are a whole file of this version for a record with this fingerprint,
// move and player count, whose points follow one another in turn order up to that move, each
// with its turn's mover and chances of every seat between 0 and 1 that add up to 1.
std::optional<std::vector<SavedChance>> DecodeChances(std::span<const uint8_t> bytes, int playerCount, int move,
                                                      uint64_t slotFingerprint);

// Replaces the file atomically; when it cannot be written, the old one is removed, so that no
// earlier history is taken for this save. Never throws.
void WriteChancesFile(const std::filesystem::path& path, const std::vector<SavedChance>& points, int playerCount,
                      int move, uint64_t slotFingerprint, bool flushNow = true);
// The history the file holds for that record; empty when it holds none. Never throws.
std::vector<SavedChance> ReadChancesFile(const std::filesystem::path& path, int playerCount, int move,
                                         uint64_t slotFingerprint);

}  // namespace torvik
