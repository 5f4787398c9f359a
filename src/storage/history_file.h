// The history side file "Save<n>.tvh" beside every save slot: the prices and worths after every
// move and the moves themselves, so that a loaded game's chart and move log go on. The slot file
// keeps its layout; this file is extra, written after the slot and ignored whenever it does not
// belong to the slot beside it.
//
// Layout (little-endian), version 2:
//   "TVKH", u16 version, u64 fingerprint of the slot file's 1716 bytes, u8 player count,
//   u16 point count, per point: u8 move, u8 level of firms 1..8, i64 worth per seat;
//   u16 move count, per move: u8 move, u8 seat, u8 roll firm, u8 roll step, u8 roll down,
//   u8 free firm, u8 free step, u8 free down, u8 trades before the roll, u32 trades left out,
//   u8 trade count, per trade: u8 firm, u8 sold, i32 count, i32 price; u8 notes (MoveNote bits);
//   u64 fingerprint of every byte before it.
// Version 1 is the same without the notes byte of each move; it still reads, with no notes, so
// that the saves written before the notes were kept load as they did.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "model/game_state.h"
#include "storage/slot_codec.h"
#include "storage/saves.h"

namespace torvik {

namespace bytes {
class Reader;
class Writer;
}

inline constexpr uint16_t HistoryFileVersion = 2;
inline constexpr uint16_t OldestHistoryFileVersion = 1;

std::filesystem::path HistoryFile(const std::filesystem::path& dir, int slot);  // dir / "Save<n>.tvh"

// FNV-1a, 64 bits.
uint64_t Fingerprint(std::span<const uint8_t> bytes);

// A move's trades as the history and the progress files both keep them (a MoveRecord's or the
// turn's TurnJournal's): how many came before the roll, how many were dropped past the limit, at
// most TradeNotesPerMove of them, and the move's notes.
void WriteTrades(bytes::Writer& w, const std::vector<TradeNote>& trades, uint8_t rollAt, uint32_t dropped, uint8_t notes);
// Reads back what WriteTrades wrote, the notes byte only when `withNotes` (files of version 1 have
// none); false when a figure lies outside what a game can reach or a note is one the game does
// not know. The outputs are meaningful only when it returns true.
bool ReadTrades(bytes::Reader& r, bool withNotes, std::vector<TradeNote>& trades, uint8_t& rollAt, uint32_t& dropped,
                uint8_t& notes);

std::vector<uint8_t> EncodeHistory(const GameHistory& history, int playerCount, uint64_t slotFingerprint);
// Nothing when the bytes are not a whole, sound side file of this version for a slot with this
// fingerprint and player count.
std::optional<GameHistory> DecodeHistory(std::span<const uint8_t> bytes, int playerCount, uint64_t slotFingerprint);

// SaveGame, then the side file. A side file that cannot be written is let go: the one left
// behind does not match the new slot and is ignored. Returns the slot.
int SaveGameWithHistory(const std::filesystem::path& dir, const GameState& state, TSaveGame& saveRecord,
                        uint8_t& lastSlot);

// LoadSlot, then the side file: the game's history is the side file's when it belongs to the
// slot, and empty otherwise (the turn loop then starts it at the loaded move).
LoadResult LoadSlotWithHistory(const std::filesystem::path& dir, int slot, TSaveGame& saveRecord, GameState& state);

}  // namespace torvik
