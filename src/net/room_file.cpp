/*
 * Turns a room's record into a small binary file and back, so that a game's code and tokens
 * outlast the process. Writing encodes the whole record in memory before it touches the disk;
 * reading loads at most 512 bytes and gives a record only if every field passes its check. Encoder
 * and decoder must keep the same field order and widths.
 */
#include "net/room_file.h"

#include "net/gate.h"
#include "storage/byte_io.h"
#include "storage/file_io.h"
#include "storage/history_file.h"

namespace torvik::net {
namespace {

constexpr std::array<uint8_t, 4> Magic{'T', 'V', 'K', 'N'};
constexpr std::size_t MaxRoomFile = 512;

// Accepts a length of 0 or exactly `want`, so the caller decides whether empty will do: DecodeRoom
// lets a token be empty but puts the code through IsCode regardless.
bool Text(bytes::Reader& r, std::size_t want, std::string& out) {
  uint64_t n = 0;
  if (!r.Le(1, n)) return false;
  if (n != 0 && n != want) return false;
  std::span<const uint8_t> raw;
  if (!r.Raw(static_cast<std::size_t>(n), raw)) return false;
  out.assign(raw.begin(), raw.end());
  return true;
}

}  // namespace

std::filesystem::path RoomFile(const std::filesystem::path& dir) { return dir / "Network.tvn"; }

// Checks nothing itself: a game of 0 or a single token encodes, but DecodeRoom refuses it. Eight
// full tokens make 292 bytes, within MaxRoomFile.
std::vector<uint8_t> EncodeRoom(const RoomRecord& r) {
  bytes::Writer w;
  w.Raw(Magic);
  w.Le(RoomFileVersion, 2);
  w.Le(r.game, 4);
  w.U8(r.code.size());
  w.Raw(std::span(reinterpret_cast<const uint8_t*>(r.code.data()), r.code.size()));
  w.U8(r.tokens.size());
  for (const std::string& t : r.tokens) {
    w.U8(t.size());
    w.Raw(std::span(reinterpret_cast<const uint8_t*>(t.data()), t.size()));
  }
  w.Le(Fingerprint(w.Bytes()), 8);
  return std::move(w.Bytes());
}

std::optional<RoomRecord> DecodeRoom(std::span<const uint8_t> data) {
  std::optional<bytes::Reader> record = bytes::OpenRecord(data, MaxRoomFile, Magic, RoomFileVersion);
  if (!record) return std::nullopt;
  bytes::Reader& r = *record;
  RoomRecord out;
  uint64_t v = 0;
  if (!r.Range(4, 1, 1'000'000'000, v)) return std::nullopt;
  out.game = static_cast<uint32_t>(v);
  if (!Text(r, CodeLength, out.code) || !IsCode(out.code)) return std::nullopt;
  if (!r.Range(1, 2, 8, v)) return std::nullopt;
  out.tokens.resize(static_cast<std::size_t>(v));
  for (std::string& t : out.tokens) {
    if (!Text(r, TokenLength, t) || (!t.empty() && !IsToken(t))) return std::nullopt;
  }
  if (!r.AtEnd()) return std::nullopt;
  return out;
}

void WriteRoom(const std::filesystem::path& dir, const RoomRecord& r) {
  const std::filesystem::path path = RoomFile(dir);
  const std::vector<uint8_t> bytes = EncodeRoom(r);
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    // Created owner-only first; a replacement keeps the bits of the file it replaces.
    fileio::CreateNewFile(path, {});
    // Narrowed while the file is still empty, before any secret is written.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, ec);
  }
  fileio::ReplaceFile(path, bytes);
}

std::optional<RoomRecord> ReadRoom(const std::filesystem::path& dir) {
  std::vector<uint8_t> bytes;
  if (!bytes::ReadSmallFile(RoomFile(dir), MaxRoomFile, bytes)) return std::nullopt;
  return DecodeRoom(bytes);
}

// A missing file is no error, and a failed removal is silent.
void RemoveRoom(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::remove(RoomFile(dir), ec);
}

}  // namespace torvik::net
