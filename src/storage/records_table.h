// The records file "Records.tvk": the eight best winners' results, 120 bytes.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace torvik {

inline constexpr std::size_t RecordsSize = 120;

// Names keep their raw 11 bytes: the bytes behind a name's last character are kept as read.
struct TRecords {
  std::array<std::array<uint8_t, 11>, 9> RawNames{};  // [1..8]
  std::array<int32_t, 9> Scores{};                    // [1..8]

  std::string Name(int k) const;  // code page 1251, cut to 10 characters
  void SetName(int k, std::string_view cp1251);
  bool operator==(const TRecords&) const = default;
};

std::array<uint8_t, RecordsSize> EncodeRecords(const TRecords& table);
// A length byte above 10 is read as 10, so a name never reaches into the next entry.
TRecords DecodeRecords(const std::array<uint8_t, RecordsSize>& bytes);

std::filesystem::path RecordsFile(const std::filesystem::path& dir);  // dir / "Records.tvk"

// Enters the winner's result into the table in the file and leaves the table in `table`.
// When the file has to be made new, `beforeCreate` runs first (the end screen writes its
// first line then). A file too short to hold a table is kept aside (DamagedRecordsFile) and a
// new table is made; the UTF-8 text returned then tells the player so, naming both files,
// and is empty otherwise. Throws IoError; the file is replaced whole or not at all.
std::string UpdateRecords(const std::filesystem::path& dir, std::string_view cp1251Name, int32_t result,
                          TRecords& table, const std::function<void()>& beforeCreate = {});

// Where a damaged records file is kept: dir / "Records.bad", or "Records2.bad" and on when
// that name is taken (an earlier damaged file is never overwritten).
std::filesystem::path DamagedRecordsFile(const std::filesystem::path& dir, int n = 1);

}  // namespace torvik
