/*
 * Turns a TSaveGame into a fixed 1716-byte record and back, and judges whether such a record can
 * be played on. Offsets are spelled out and numbers are split into bytes by shifting, so neither
 * struct padding nor the machine's byte order reaches the file. The record holds eight player
 * places, then the board block, then four single bytes, and each part goes through its own encoder
 * or decoder. Decoding refuses nothing, so a caller has to ask IsSaneSaveGame about the raw bytes
 * separately.
 */
#include "storage/slot_codec.h"

#include <algorithm>

namespace torvik {
namespace {

// Offsets within a player record. The name's length byte and 10 characters take bytes 0 to 10 and
// byte 11 stays zero. Each array starts where the one before it ends: 12 + 8 x 4 = 44, 44 + 8 x 2
// = 60, 60 + 8 x 2 = 76, and Money ends at 80.
constexpr std::size_t SharesAt = 12;
constexpr std::size_t HighPriceAt = 44;
constexpr std::size_t LowPriceAt = 60;
constexpr std::size_t MoneyAt = 76;

// Offsets within the board block: TrackX takes 8 rows of 66 bytes, so TrackY starts at 528 and
// RateLevel at 1056, ending at 1072.
constexpr std::size_t TrackYAt = 528;
constexpr std::size_t RateLevelAt = 1056;

constexpr std::size_t BoardAt = 8 * PlayerRecordSize;  // 640
constexpr std::size_t PlayerCountAt = 1712;
constexpr std::size_t CurrentPlayerAt = 1713;
constexpr std::size_t MovesMadeAt = 1714;
constexpr std::size_t ReservedAt = 1715;

void PutU16(uint8_t* at, uint16_t v) {
  at[0] = static_cast<uint8_t>(v & 0xFF);
  at[1] = static_cast<uint8_t>(v >> 8);
}

void PutI32(uint8_t* at, int32_t value) {
  // Shifting the unsigned form gives two's complement bytes for negative values too: -2 becomes FE
  // FF FF FF.
  auto v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint16_t GetU16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | (at[1] << 8)); }

int32_t GetI32(const uint8_t* at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(at[i]) << (8 * i);
  return static_cast<int32_t>(v);
}

// Firms and levels count from 1, and a row is 33 two-byte entries: firm 2, level 3 lies at 66 + 4
// = 70.
std::size_t TrackOffset(int firm, int level) {
  return static_cast<std::size_t>(66 * (firm - 1) + 2 * (level - 1));
}

}  // namespace

void EncodePlayer(const TPlayer& player, std::span<uint8_t, PlayerRecordSize> out) {
  // Zeroing first gives the tail of a short name and byte 11 a fixed value, so equal players
  // encode to equal bytes.
  std::fill(out.begin(), out.end(), uint8_t{0});
  // The field holds 10 characters; a longer name in memory keeps its first 10.
  std::size_t length = std::min<std::size_t>(player.Name.size(), NameCapacity);
  out[0] = static_cast<uint8_t>(length);
  std::copy_n(player.Name.begin(), length, out.begin() + 1);
  for (int f = 1; f <= FirmCount; ++f) {
    PutI32(&out[SharesAt + 4 * (f - 1)], player.Shares[f]);
    PutU16(&out[HighPriceAt + 2 * (f - 1)], player.HighPrice[f]);
    PutU16(&out[LowPriceAt + 2 * (f - 1)], player.LowPrice[f]);
  }
  PutI32(&out[MoneyAt], player.Money);
}

TPlayer DecodePlayer(std::span<const uint8_t, PlayerRecordSize> in) {
  TPlayer player;
  // A length byte of 200 is read as 10, which keeps the copy from running into the shares at byte
  // 12.
  std::size_t length = std::min<std::size_t>(in[0], NameCapacity);
  player.Name.assign(reinterpret_cast<const char*>(&in[1]), length);
  for (int f = 1; f <= FirmCount; ++f) {
    player.Shares[f] = GetI32(&in[SharesAt + 4 * (f - 1)]);
    player.HighPrice[f] = GetU16(&in[HighPriceAt + 2 * (f - 1)]);
    player.LowPrice[f] = GetU16(&in[LowPriceAt + 2 * (f - 1)]);
  }
  player.Money = GetI32(&in[MoneyAt]);
  return player;
}

void EncodeBoard(const TBoard& board, std::span<uint8_t, BoardBlockSize> out) {
  for (int f = 1; f <= FirmCount; ++f) {
    for (int l = 1; l <= MaxLevel; ++l) {
      PutU16(&out[TrackOffset(f, l)], board.TrackX[f][l]);
      PutU16(&out[TrackYAt + TrackOffset(f, l)], board.TrackY[f][l]);
    }
    PutU16(&out[RateLevelAt + 2 * (f - 1)], board.RateLevel[f]);
  }
}

TBoard DecodeBoard(std::span<const uint8_t, BoardBlockSize> in) {
  TBoard board;
  for (int f = 1; f <= FirmCount; ++f) {
    for (int l = 1; l <= MaxLevel; ++l) {
      board.TrackX[f][l] = GetU16(&in[TrackOffset(f, l)]);
      board.TrackY[f][l] = GetU16(&in[TrackYAt + TrackOffset(f, l)]);
    }
    board.RateLevel[f] = GetU16(&in[RateLevelAt + 2 * (f - 1)]);
  }
  return board;
}

std::array<uint8_t, SaveGameSize> EncodeSaveGame(const TSaveGame& save) {
  std::array<uint8_t, SaveGameSize> bytes{};
  std::span<uint8_t, SaveGameSize> all(bytes);
  // All eight places are written whatever PlayerCount says; the offsets after them depend on it.
  for (std::size_t i = 0; i < save.Players.size(); ++i) {
    EncodePlayer(save.Players[i], all.subspan(i * PlayerRecordSize).first<PlayerRecordSize>());
  }
  EncodeBoard(save.Board, all.subspan<BoardAt, BoardBlockSize>());
  bytes[PlayerCountAt] = save.PlayerCount;
  bytes[CurrentPlayerAt] = save.CurrentPlayer;
  bytes[MovesMadeAt] = save.MovesMade;
  bytes[ReservedAt] = 0;
  return bytes;
}

TSaveGame DecodeSaveGame(std::span<const uint8_t, SaveGameSize> in) {
  TSaveGame save;
  for (std::size_t i = 0; i < save.Players.size(); ++i) {
    save.Players[i] = DecodePlayer(in.subspan(i * PlayerRecordSize).first<PlayerRecordSize>());
  }
  save.Board = DecodeBoard(in.subspan<BoardAt, BoardBlockSize>());
  save.PlayerCount = in[PlayerCountAt];
  save.CurrentPlayer = in[CurrentPlayerAt];
  save.MovesMade = in[MovesMadeAt];
  return save;
}

// Works on the raw bytes because DecodePlayer cuts a name length above 10, and the excess could no
// longer be seen.
bool IsSaneSaveGame(const std::array<uint8_t, SaveGameSize>& bytes) {
  const int count = bytes[PlayerCountAt];
  if (count < MinPlayers || count > MaxPlayers) return false;
  // Seats count from 0, so with 3 players the mover is 0, 1 or 2.
  if (bytes[CurrentPlayerAt] >= count) return false;
  const int moves = bytes[MovesMadeAt];
  // The game writes a slot only while a turn is still to be played: a turn past the last is a
  // game that was over, which would be played on and counted twice.
  if (moves < 1 || moves > TurnsPerPlayer * count) return false;
  for (int f = 1; f <= FirmCount; ++f) {
    int level = GetU16(&bytes[BoardAt + RateLevelAt + 2 * (f - 1)]);
    if (level < 1 || level > MaxLevel) return false;
  }
  // Only places in play are checked; those past the count may hold anything.
  for (int i = 0; i < count; ++i) {
    const uint8_t* place = &bytes[static_cast<std::size_t>(i) * PlayerRecordSize];
    if (place[0] > NameCapacity) return false;
    for (int f = 1; f <= FirmCount; ++f) {
      int32_t shares = GetI32(place + SharesAt + 4 * (f - 1));
      if (shares < 0 || shares > ShareCap) return false;
    }
    if (GetI32(place + MoneyAt) < 0) return false;
  }
  return true;
}

}  // namespace torvik
