/*
 * Turns a game's chance history into a compact checksummed record and back. Writing encodes the
 * points and swaps the result in as a whole file; reading loads the bytes and accepts the record
 * entirely or not at all. Both directions need the same player count, move and slot fingerprint,
 * since a mismatch in one of them refuses the file. Failures cost only the history: the writer
 * tries to remove the file and the reader returns an empty list.
 */
#include "storage/chances_file.h"

#include <array>
#include <bit>
#include <cmath>
#include <string>
#include <system_error>

#include "model/game_state.h"
#include "storage/byte_io.h"
#include "storage/history_file.h"

namespace torvik {
namespace {

constexpr std::array<uint8_t, 4> Magic{'T', 'V', 'K', 'C'};
constexpr uint64_t StartMover = 0xFF;
// In order: magic and version, slot fingerprint, move, player count, point count, the points at
// their largest, closing fingerprint. A change to the layout must change this sum too.
constexpr std::size_t MaxFileSize = 6 + 8 + 1 + 1 + 2 + MaxChancePoints * (2 + 8 * MaxPlayers) + 8;
// The chances of a point are scaled to add up to 1; a sum further off than this was not written
// by the game.
constexpr double SumSlack = 1e-6;

}  // namespace

std::filesystem::path ChancesFile(const std::filesystem::path& dir, int slot) {
  return dir / ("Save" + std::to_string(slot) + ".tvc");
}

std::filesystem::path AutosaveChancesFile(const std::filesystem::path& dir) { return dir / "Autosave.tvc"; }

std::vector<uint8_t> EncodeChances(const std::vector<SavedChance>& points, int playerCount, int move,
                                   uint64_t slotFingerprint) {
  bytes::Writer w;
  w.Raw(Magic);
  w.Le(ChancesFileVersion, 2);
  w.Le(slotFingerprint, 8);
  w.U8(static_cast<uint64_t>(move));
  w.U8(static_cast<uint64_t>(playerCount));
  // With 300 points, from is 44 and points 44 to 299 are written.
  const std::size_t from = points.size() > MaxChancePoints ? points.size() - MaxChancePoints : 0;
  w.Le(points.size() - from, 2);
  for (std::size_t i = from; i < points.size(); ++i) {
    const SavedChance& point = points[i];
    w.U8(static_cast<uint64_t>(point.Turn));
    w.U8(point.Mover < 0 ? StartMover : static_cast<uint64_t>(point.Mover));
    for (int k = 0; k < playerCount; ++k) {
      const auto seat = static_cast<std::size_t>(k);
      // A seat without a chance is written as 0.0, because the reader expects exactly playerCount
      // values per point.
      w.Le(std::bit_cast<uint64_t>(seat < point.Chance.size() ? point.Chance[seat] : 0.0), 8);
    }
  }
  w.Le(Fingerprint(w.Bytes()), 8);
  return std::move(w.Bytes());
}

std::optional<std::vector<SavedChance>> DecodeChances(std::span<const uint8_t> data, int playerCount, int move,
                                                      uint64_t slotFingerprint) {
  // Comes first because the count is the divisor in the mover check below.
  if (playerCount < MinPlayers || playerCount > MaxPlayers) return std::nullopt;
  std::optional<bytes::Reader> record = bytes::OpenRecord(data, MaxFileSize, Magic, ChancesFileVersion);
  if (!record) return std::nullopt;
  bytes::Reader& r = *record;
  uint64_t v = 0;
  if (!r.Le(8, v) || v != slotFingerprint) return std::nullopt;
  if (!r.Le(1, v) || static_cast<int>(v) != move) return std::nullopt;
  if (!r.Le(1, v) || static_cast<int>(v) != playerCount) return std::nullopt;
  uint64_t count = 0;
  if (!r.Range(2, 0, MaxChancePoints, count)) return std::nullopt;
  const auto seats = static_cast<uint64_t>(playerCount);
  std::vector<SavedChance> points;
  for (uint64_t i = 0; i < count; ++i) {
    SavedChance point;
    // No point lies past the record's move, and each comes after the one before it.
    if (!r.Range(1, 0, static_cast<uint64_t>(std::max(move, 0)), v)) return std::nullopt;
    // Gaps are allowed, and the first point may have a later turn than 0, as happens once the
    // oldest points were dropped.
    if (!points.empty() && static_cast<int>(v) <= points.back().Turn) return std::nullopt;
    point.Turn = static_cast<int>(v);
    // The start has no mover; every move is its seat's, in turn.
    const uint64_t mover = point.Turn == 0 ? StartMover : (static_cast<uint64_t>(point.Turn) - 1) % seats;
    // Equal bounds admit one value: with 3 players, turn 5 gives (5 - 1) % 3, so only seat 1
    // passes.
    if (!r.Range(1, mover, mover, v)) return std::nullopt;
    point.Mover = point.Turn == 0 ? -1 : static_cast<int>(v);
    double sum = 0;
    for (uint64_t k = 0; k < seats; ++k) {
      if (!r.Le(8, v)) return std::nullopt;
      const double chance = std::bit_cast<double>(v);
      // NaN must be caught by isfinite: it compares false with everything, so it would pass both
      // range tests and the sum test below.
      if (!std::isfinite(chance) || chance < 0 || chance > 1) return std::nullopt;
      point.Chance.push_back(chance);
      sum += chance;
    }
    if (std::abs(sum - 1) > SumSlack) return std::nullopt;
    points.push_back(std::move(point));
  }
  if (!r.AtEnd()) return std::nullopt;
  return points;
}

void WriteChancesFile(const std::filesystem::path& path, const std::vector<SavedChance>& points, int playerCount,
                      int move, uint64_t slotFingerprint, bool flushNow) {
  try {
    fileio::ReplaceFile(path, EncodeChances(points, playerCount, move, slotFingerprint),
                        flushNow ? fileio::Flush::Now : fileio::Flush::Later);
  } catch (const std::exception&) {
    std::error_code ec;
    // The error_code form reports a failed removal in ec instead of throwing out of this handler.
    std::filesystem::remove(path, ec);
  }
}

std::vector<SavedChance> ReadChancesFile(const std::filesystem::path& path, int playerCount, int move,
                                         uint64_t slotFingerprint) {
  std::vector<uint8_t> bytes;
  if (!bytes::ReadSmallFile(path, MaxFileSize, bytes)) return {};
  auto points = DecodeChances(bytes, playerCount, move, slotFingerprint);
  // A refused file and a valid one with no points look the same to the caller.
  return points ? std::move(*points) : std::vector<SavedChance>{};
}

}  // namespace torvik
