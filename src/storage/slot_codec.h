// Little-endian byte layouts of the player record, the board block and the save record.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "model/game_state.h"

namespace torvik {

inline constexpr std::size_t PlayerRecordSize = 80;
inline constexpr std::size_t BoardBlockSize = 1072;
inline constexpr std::size_t SaveGameSize = 1716;

void EncodePlayer(const TPlayer& player, std::span<uint8_t, PlayerRecordSize> out);
// The name is taken as its length byte says, cut to 10 characters.
TPlayer DecodePlayer(std::span<const uint8_t, PlayerRecordSize> in);

void EncodeBoard(const TBoard& board, std::span<uint8_t, BoardBlockSize> out);
TBoard DecodeBoard(std::span<const uint8_t, BoardBlockSize> in);

// One save slot: eight player places, the board block, the count, the mover and the turn.
struct TSaveGame {
  std::array<TPlayer, 8> Players{};
  TBoard Board;
  uint8_t PlayerCount = 0;
  uint8_t CurrentPlayer = 0;  // also the turn loop's resume mark
  uint8_t MovesMade = 0;

  bool operator==(const TSaveGame&) const = default;
};

std::array<uint8_t, SaveGameSize> EncodeSaveGame(const TSaveGame& save);
TSaveGame DecodeSaveGame(std::span<const uint8_t, SaveGameSize> in);

// A record the game could have written: counts, seat, levels, names, shares, money, turn.
bool IsSaneSaveGame(const std::array<uint8_t, SaveGameSize>& bytes);

}  // namespace torvik
