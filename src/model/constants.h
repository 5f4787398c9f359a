// Fixed numbers of the game and the 1-based array type used for firms.
#pragma once

#include <array>
#include <cstdint>

namespace torvik {

inline constexpr int FirmCount = 8;
inline constexpr int MaxLevel = 33;
inline constexpr int StartLevel = 10;
inline constexpr int PriceStep = 10;
inline constexpr int TurnsPerPlayer = 25;
inline constexpr int32_t ShareCap = 900000;
inline constexpr int32_t StartMoney = 5000;
inline constexpr int32_t StartShares = 3;
inline constexpr int MinPlayers = 2;
inline constexpr int MaxPlayers = 8;
inline constexpr int32_t MoneyMax = 2147483647;
inline constexpr int NameCapacity = 10;
inline constexpr int PagerCapacity = 20;

// Firms are numbered 1..8 everywhere, so per-firm arrays keep an unused slot 0.
template <typename T>
using FirmArray = std::array<T, FirmCount + 1>;

// TrackX/TrackY are indexed [firm 1..8][level 1..33].
using TrackTable = std::array<std::array<uint16_t, MaxLevel + 1>, FirmCount + 1>;

}  // namespace torvik
