/*
 * Turns a game in progress into one self-checking byte record and back. Writing goes from the game
 * state through a slot record to the encoded bytes, which replace the file in one go; reading runs
 * the same steps backwards and gives up at the first check that fails. The slot bytes are the
 * anchor: their fingerprint is stored in the history and progress parts, so a part from another
 * save is refused. A write made with a delayed flush needs FlushAutosave later to reach the disk.
 */
#include "storage/autosave.h"

#include <array>
#include <system_error>

#include "storage/byte_io.h"
#include "storage/chances_file.h"
#include "storage/history_file.h"

namespace torvik {
namespace {

constexpr std::array<uint8_t, 4> Magic{'T', 'V', 'K', 'A'};
// A history side file is at most 1 MiB and a progress file 4 KiB.
constexpr std::size_t MaxPartSize = (1u << 20) + 4096;
// 6 is the magic and version, each part has a 4-byte length before it, and 8 is the closing
// fingerprint. With a 1716-byte slot the limit is 2107082 bytes.
constexpr std::size_t MaxFileSize = 6 + SaveGameSize + 2 * (4 + MaxPartSize) + 8;

}  // namespace

std::filesystem::path AutosaveFile(const std::filesystem::path& dir) { return dir / "Autosave.tva"; }

TSaveGame SaveRecordOf(const GameState& state) {
  TSaveGame record;
  record.Board = state.Board;
  record.CurrentPlayer = state.CurrentPlayer;
  record.PlayerCount = state.PlayerCount();
  record.MovesMade = state.MovesMade;
  // With two players, places 2 and up repeat player 0; with no players the record keeps its
  // default ones.
  for (std::size_t i = 0; i < record.Players.size(); ++i) {
    if (i < state.Players.size()) {
      record.Players[i] = state.Players[i];
    } else if (!state.Players.empty()) {
      record.Players[i] = state.Players[0];
    }
  }
  return record;
}

std::vector<uint8_t> EncodeAutosave(const GameState& state, const SavedProgress& progress) {
  const auto slot = EncodeSaveGame(SaveRecordOf(state));
  const uint64_t fingerprint = Fingerprint(slot);
  // A game not yet played has no history: its part is left empty.
  const auto history = state.History.Points.empty() ? std::vector<uint8_t>{}
                                                    : EncodeHistory(state.History, state.PlayerCount(), fingerprint);
  const auto turn = EncodeProgress(progress, fingerprint);
  bytes::Writer w;
  w.Raw(Magic);
  w.Le(AutosaveFileVersion, 2);
  w.Raw(slot);
  w.Le(history.size(), 4);
  w.Raw(history);
  w.Le(turn.size(), 4);
  w.Raw(turn);
  // The fingerprint is computed before Le appends it, so it covers everything up to here and not
  // itself.
  w.Le(Fingerprint(w.Bytes()), 8);
  return std::move(w.Bytes());
}

std::optional<Autosaved> DecodeAutosave(std::span<const uint8_t> data) {
  std::optional<bytes::Reader> record = bytes::OpenRecord(data, MaxFileSize, Magic, AutosaveFileVersion);
  if (!record) return std::nullopt;
  bytes::Reader& r = *record;
  uint64_t v = 0;
  std::span<const uint8_t> slot, history, turn;
  if (!r.Raw(SaveGameSize, slot)) return std::nullopt;
  // v holds the length just read: Range bounds it, then Raw refuses it if fewer bytes remain.
  if (!r.Range(4, 0, MaxPartSize, v) || !r.Raw(v, history)) return std::nullopt;
  if (!r.Range(4, 0, MaxPartSize, v) || !r.Raw(v, turn)) return std::nullopt;
  if (!r.AtEnd()) return std::nullopt;

  std::array<uint8_t, SaveGameSize> slotBytes{};
  std::copy(slot.begin(), slot.end(), slotBytes.begin());
  // This must come before PlayerCount is used below as an offset into the record's players.
  if (!IsSaneSaveGame(slotBytes)) return std::nullopt;
  Autosaved saved;
  saved.Record = DecodeSaveGame(slotBytes);
  saved.Game.Players.assign(saved.Record.Players.begin(), saved.Record.Players.begin() + saved.Record.PlayerCount);
  saved.Game.Board = saved.Record.Board;
  const uint64_t fingerprint = Fingerprint(slot);
  // An empty part gives an empty history, which keeps it apart from the nullopt of a failed
  // decode.
  auto chronicle = history.empty() ? std::optional<GameHistory>(GameHistory{})
                                   : DecodeHistory(history, saved.Record.PlayerCount, fingerprint);
  auto progress = DecodeProgress(turn, fingerprint);
  if (!chronicle || !progress) return std::nullopt;
  // The mover and move count come from the record, since saved.Game has only players and board set
  // so far.
  if (!IsPossibleProgress(progress->Turn, saved.Game, saved.Record.CurrentPlayer, saved.Record.MovesMade)) {
    return std::nullopt;
  }
  saved.Game.History = std::move(*chronicle);
  saved.Progress = std::move(*progress);
  return saved;
}

void WriteAutosave(const std::filesystem::path& dir, const GameState& state, const SavedProgress& progress,
                   fileio::Flush flush) {
  fileio::ReplaceFile(AutosaveFile(dir), EncodeAutosave(state, progress), flush);
}

void FlushAutosave(const std::filesystem::path& dir) {
  fileio::FlushFile(AutosaveFile(dir));
  fileio::FlushFile(AutosaveChancesFile(dir));
}

std::optional<Autosaved> ReadAutosave(const std::filesystem::path& dir) {
  std::vector<uint8_t> data;
  if (!bytes::ReadSmallFile(AutosaveFile(dir), MaxFileSize, data)) return std::nullopt;
  return DecodeAutosave(data);
}

void RemoveAutosave(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::remove(AutosaveFile(dir), ec);
  std::filesystem::remove(AutosaveChancesFile(dir), ec);
}

}  // namespace torvik
