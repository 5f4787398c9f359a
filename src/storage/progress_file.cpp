#include "storage/progress_file.h"

#include <array>
#include <chrono>
#include <system_error>

#include "storage/byte_io.h"
#include "storage/history_file.h"

namespace torvik {
namespace {

constexpr std::array<uint8_t, 4> Magic{'T', 'V', 'K', 'P'};
// A whole journal of 32 trades takes under 400 bytes.
constexpr std::size_t MaxFileSize = 4096;
constexpr uint64_t KeyBits = 0x7FE;  // keys 1..10

// The slot file's own bytes: the side files are tied to them, not to what they decode to.
// Read as LoadSlot reads them: the first 1716 bytes, whatever follows.
bool ReadSlotBytes(const std::filesystem::path& dir, int slot, std::array<uint8_t, SaveGameSize>& out) {
  const auto path = SlotFile(dir, slot);
  try {
    const fileio::Fd fd = fileio::TryOpen(path, O_RDONLY);
    return fd.IsOpen() && fileio::ReadPrefix(fd, path, out) == out.size();
  } catch (const IoError&) {
    return false;
  }
}

std::optional<SavedProgress> ReadProgressFile(const std::filesystem::path& dir, int slot, uint64_t slotFingerprint) {
  std::vector<uint8_t> bytes;
  if (!bytes::ReadSmallFile(ProgressFile(dir, slot), MaxFileSize, bytes)) return std::nullopt;
  return DecodeProgress(bytes, slotFingerprint);
}

}  // namespace

std::filesystem::path ProgressFile(const std::filesystem::path& dir, int slot) {
  return dir / ("Save" + std::to_string(slot) + ".tvp");
}

int64_t SystemSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::vector<uint8_t> EncodeProgress(const SavedProgress& saved, uint64_t slotFingerprint) {
  const TurnProgress& p = saved.Turn;
  bytes::Writer w;
  w.Raw(Magic);
  w.Le(ProgressFileVersion, 2);
  w.Le(slotFingerprint, 8);
  w.Le(static_cast<uint64_t>(saved.SavedAt), 8);
  w.U8(static_cast<uint8_t>(p.Phase));
  w.U8(p.Seat);
  w.U8(p.Move);
  w.U8(p.ChosenFirm);
  w.U8(static_cast<uint8_t>(p.State));
  const std::size_t pager = std::min<std::size_t>(p.PagerText.size(), PagerCapacity);
  w.U8(pager);
  for (std::size_t i = 0; i < pager; ++i) w.U8(static_cast<uint8_t>(p.PagerText[i]));
  w.U8(p.TradeFirm);
  w.Le(static_cast<uint32_t>(p.TradeAmount), 4);
  uint64_t keys = 0;
  for (int k = 1; k <= 10; ++k) {
    if (p.KeyEnabled[static_cast<std::size_t>(k)]) keys |= uint64_t{1} << k;
  }
  w.Le(keys, 2);
  w.U8(p.YesEnabled ? 1 : 0);
  w.U8(p.NoEnabled ? 1 : 0);
  w.U8(p.RollFirm);
  w.U8(p.RollStep);
  w.U8(p.RollDown ? 1 : 0);
  w.U8(p.FreeStep);
  w.U8(p.FreeDown ? 1 : 0);
  w.U8(p.RollShown ? 1 : 0);
  const TurnJournal& journal = p.Journal;
  w.U8(journal.Rolled ? 1 : 0);
  WriteTrades(w, journal.Trades, journal.RollAt, journal.Dropped, journal.Notes);
  if (!p.PendingNotes.empty()) {
    w.U8(p.PendingNotes.size());
    for (uint8_t notes : p.PendingNotes) w.U8(notes & KnownMoveNotes);
  }
  w.Le(Fingerprint(w.Bytes()), 8);
  return std::move(w.Bytes());
}

std::optional<SavedProgress> DecodeProgress(std::span<const uint8_t> data, uint64_t slotFingerprint) {
  uint16_t version = 0;
  std::optional<bytes::Reader> record =
      bytes::OpenRecord(data, MaxFileSize, Magic, OldestProgressFileVersion, ProgressFileVersion, version);
  if (!record) return std::nullopt;
  bytes::Reader& r = *record;
  uint64_t v = 0;
  if (!r.Le(8, v) || v != slotFingerprint) return std::nullopt;

  SavedProgress saved;
  TurnProgress& p = saved.Turn;
  if (!r.Range(8, 0, LatestSaveTime, v)) return std::nullopt;
  saved.SavedAt = static_cast<int64_t>(v);
  if (!r.Range(1, 0, LastTurnPhase, v)) return std::nullopt;
  p.Phase = static_cast<TurnPhase>(v);
  if (!r.Range(1, 0, MaxPlayers - 1, v)) return std::nullopt;
  p.Seat = static_cast<uint8_t>(v);
  if (!r.Range(1, 1, TurnsPerPlayer * MaxPlayers, v)) return std::nullopt;
  p.Move = static_cast<uint8_t>(v);
  if (!r.Range(1, 0, FirmCount, v)) return std::nullopt;
  p.ChosenFirm = static_cast<uint8_t>(v);
  if (!r.Range(1, 0, static_cast<uint64_t>(TurnState::three), v)) return std::nullopt;
  p.State = static_cast<TurnState>(v);
  uint64_t pager = 0;
  if (!r.Range(1, 0, PagerCapacity, pager)) return std::nullopt;
  for (uint64_t i = 0; i < pager; ++i) {
    if (!r.Range(1, 0x20, 0xFF, v)) return std::nullopt;
    p.PagerText += static_cast<char>(v);
  }
  if (!r.Range(1, 0, FirmCount, v)) return std::nullopt;
  p.TradeFirm = static_cast<uint8_t>(v);
  if (!r.Range(4, 0, MoneyMax, v)) return std::nullopt;
  p.TradeAmount = static_cast<int32_t>(v);
  if (!r.Le(2, v) || (v & ~KeyBits) != 0) return std::nullopt;
  for (int k = 1; k <= 10; ++k) p.KeyEnabled[static_cast<std::size_t>(k)] = ((v >> k) & 1) != 0;
  if (!r.Flag(p.YesEnabled) || !r.Flag(p.NoEnabled)) return std::nullopt;
  if (!r.Range(1, 0, FirmCount, v)) return std::nullopt;
  p.RollFirm = static_cast<uint8_t>(v);
  if (!r.Range(1, 0, 5, v)) return std::nullopt;
  p.RollStep = static_cast<uint8_t>(v);
  if (!r.Flag(p.RollDown)) return std::nullopt;
  if (!r.Range(1, 0, 5, v)) return std::nullopt;
  p.FreeStep = static_cast<uint8_t>(v);
  if (!r.Flag(p.FreeDown) || !r.Flag(p.RollShown)) return std::nullopt;

  TurnJournal& journal = p.Journal;
  if (!r.Flag(journal.Rolled)) return std::nullopt;
  if (!ReadTrades(r, version >= 2, journal.Trades, journal.RollAt, journal.Dropped, journal.Notes)) return std::nullopt;
  if (version >= 2 && !r.AtEnd()) {
    uint64_t seats = 0;
    if (!r.Range(1, MinPlayers, MaxPlayers, seats)) return std::nullopt;
    for (uint64_t k = 0; k < seats; ++k) {
      if (!r.Le(1, v) || (v & ~uint64_t{KnownMoveNotes}) != 0) return std::nullopt;
      p.PendingNotes.push_back(static_cast<uint8_t>(v));
    }
  }
  if (!r.AtEnd()) return std::nullopt;
  return saved;
}

int SaveGameWithProgress(const std::filesystem::path& dir, const GameState& state, const SavedProgress& progress,
                         TSaveGame& saveRecord, uint8_t& lastSlot) {
  const int slot = SaveGameWithHistory(dir, state, saveRecord, lastSlot);
  const auto slotBytes = EncodeSaveGame(saveRecord);
  try {
    fileio::ReplaceFile(ProgressFile(dir, slot), EncodeProgress(progress, Fingerprint(slotBytes)));
  } catch (const IoError&) {
    // The game is saved and resumes at the start of its turn. An old side file goes, so that
    // no earlier progress of a slot with the same bytes is taken for this one.
    std::error_code ec;
    std::filesystem::remove(ProgressFile(dir, slot), ec);
  }
  return slot;
}

LoadResult LoadSlotWithProgress(const std::filesystem::path& dir, int slot, TSaveGame& saveRecord, GameState& state,
                                std::optional<SavedProgress>& progress) {
  progress.reset();
  const LoadResult result = LoadSlotWithHistory(dir, slot, saveRecord, state);
  if (result != LoadResult::Loaded) return result;
  std::array<uint8_t, SaveGameSize> slotBytes{};
  if (!ReadSlotBytes(dir, slot, slotBytes)) return result;
  auto saved = ReadProgressFile(dir, slot, Fingerprint(slotBytes));
  if (saved && IsPossibleProgress(saved->Turn, state, saveRecord.CurrentPlayer, saveRecord.MovesMade)) {
    progress = std::move(saved);
  }
  return result;
}

std::optional<SlotInfo> ReadSlotInfo(const std::filesystem::path& dir, int slot) {
  if (slot < 1 || slot > SlotCount) return std::nullopt;
  std::array<uint8_t, SaveGameSize> slotBytes{};
  if (!ReadSlotBytes(dir, slot, slotBytes) || !IsSaneSaveGame(slotBytes)) return std::nullopt;
  const auto saved = ReadProgressFile(dir, slot, Fingerprint(slotBytes));
  if (!saved) return std::nullopt;
  const TSaveGame record = DecodeSaveGame(slotBytes);
  GameState game;
  game.Players.assign(record.Players.begin(), record.Players.begin() + record.PlayerCount);
  if (!IsPossibleProgress(saved->Turn, game, record.CurrentPlayer, record.MovesMade)) return std::nullopt;
  SlotInfo info;
  info.SavedAt = saved->SavedAt;
  for (const TPlayer& player : game.Players) info.Names.push_back(player.Name);
  info.Move = record.MovesMade;
  info.Moves = TurnsPerPlayer * record.PlayerCount;
  return info;
}

}  // namespace torvik
