// "Network.tvn" beside a hosting folder's autosave: the join code, every seat's token and the
// game of the run being played, so that a host started again lets the same players back in with
// what they hold. It holds secrets: it is kept readable by its owner alone.
//
// Layout (little-endian), version 1:
//   "TVKN", u16 version, u32 game (1..), u8 code length (8) and its letters, u8 seats (2..8),
//   per seat u8 token length (0 or 32) and its letters, u64 fingerprint of every byte before it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace torvik::net {

inline constexpr uint16_t RoomFileVersion = 1;

struct RoomRecord {
  uint32_t game = 1;
  std::string code;
  std::vector<std::string> tokens;  // one a seat, empty when none was given

  bool operator==(const RoomRecord&) const = default;
};

std::filesystem::path RoomFile(const std::filesystem::path& dir);
std::vector<uint8_t> EncodeRoom(const RoomRecord& r);
// Nothing unless the bytes are a whole record of this version with a code and tokens of their forms.
std::optional<RoomRecord> DecodeRoom(std::span<const uint8_t> bytes);
// Replaces the file atomically, owner-only. Throws IoError naming the file.
void WriteRoom(const std::filesystem::path& dir, const RoomRecord& r);
std::optional<RoomRecord> ReadRoom(const std::filesystem::path& dir);
void RemoveRoom(const std::filesystem::path& dir);

}  // namespace torvik::net
