#include "storage/records_table.h"

#include <fcntl.h>

#include <cerrno>

#include <algorithm>
#include <span>

#include "model/constants.h"
#include "storage/file_io.h"

namespace torvik {
namespace {

constexpr std::size_t NameFieldSize = 11;
constexpr std::size_t ScoresAt = 88;

std::size_t NameAt(int k) { return NameFieldSize * static_cast<std::size_t>(k - 1); }
std::size_t ScoreAt(int k) { return ScoresAt + 4 * static_cast<std::size_t>(k - 1); }

}  // namespace

std::string TRecords::Name(int k) const {
  const auto& raw = RawNames.at(static_cast<std::size_t>(k));
  std::size_t length = std::min<std::size_t>(raw[0], NameCapacity);
  return std::string(reinterpret_cast<const char*>(&raw[1]), length);
}

void TRecords::SetName(int k, std::string_view cp1251) {
  auto& raw = RawNames.at(static_cast<std::size_t>(k));
  std::size_t length = std::min<std::size_t>(cp1251.size(), NameCapacity);
  raw[0] = static_cast<uint8_t>(length);
  std::copy_n(cp1251.begin(), length, raw.begin() + 1);
}

std::array<uint8_t, RecordsSize> EncodeRecords(const TRecords& table) {
  std::array<uint8_t, RecordsSize> bytes{};
  for (int k = 1; k <= 8; ++k) {
    std::copy(table.RawNames[k].begin(), table.RawNames[k].end(), bytes.begin() + NameAt(k));
    auto v = static_cast<uint32_t>(table.Scores[k]);
    for (std::size_t i = 0; i < 4; ++i) bytes[ScoreAt(k) + i] = static_cast<uint8_t>(v >> (8 * i));
  }
  return bytes;
}

TRecords DecodeRecords(const std::array<uint8_t, RecordsSize>& bytes) {
  TRecords table;
  for (int k = 1; k <= 8; ++k) {
    std::copy_n(bytes.begin() + NameAt(k), NameFieldSize, table.RawNames[k].begin());
    // A length past the field would reach into the next entry; the name ends with the field.
    table.RawNames[k][0] = std::min<uint8_t>(table.RawNames[k][0], NameCapacity);
    uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v |= static_cast<uint32_t>(bytes[ScoreAt(k) + i]) << (8 * i);
    table.Scores[k] = static_cast<int32_t>(v);
  }
  return table;
}

std::filesystem::path RecordsFile(const std::filesystem::path& dir) { return dir / "Records.tvk"; }

std::filesystem::path DamagedRecordsFile(const std::filesystem::path& dir, int n) {
  return dir / (n <= 1 ? std::string("Records.bad") : "Records" + std::to_string(n) + ".bad");
}

namespace {

// Writes the damaged bytes under the first free name of DamagedRecordsFile; returns the name.
// Never replaces anything: a name that is taken, by whatever, is passed over.
std::filesystem::path KeepAside(const std::filesystem::path& dir, std::span<const uint8_t> bytes) {
  for (int n = 1;; ++n) {
    const auto path = DamagedRecordsFile(dir, n);
    if (fileio::CreateNewFile(path, bytes)) return path;
    if (n >= 100) fileio::ThrowWriteError(path, EEXIST);
  }
}

TRecords NewTable(std::string_view cp1251Name, int32_t result) {
  TRecords table;
  table.SetName(1, cp1251Name);
  table.Scores[1] = result;
  for (int k = 2; k <= 8; ++k) {
    table.SetName(k, "-");
    table.Scores[k] = 0;
  }
  return table;
}

}  // namespace

std::string UpdateRecords(const std::filesystem::path& dir, std::string_view cp1251Name, int32_t result,
                          TRecords& table, const std::function<void()>& beforeCreate) {
  const auto path = RecordsFile(dir);
  // Read only: the table is written back whole by replacement, never in place.
  fileio::Fd fd = fileio::TryOpen(path, O_RDONLY);
  if (!fd.IsOpen() && errno == ENOENT) {
    // No table yet: the winner opens a new one.
    if (beforeCreate) beforeCreate();
    table = NewTable(cp1251Name, result);
    fileio::ReplaceFile(path, EncodeRecords(table));
    return {};
  }
  // A table is there but cannot be read: a new one would lose its eight results. It stays as it
  // is, and the player is told why.
  if (!fd.IsOpen()) fileio::ThrowReadError(path, errno);

  std::array<uint8_t, RecordsSize> bytes{};
  const std::size_t got = fileio::ReadPrefix(fd, path, bytes);
  fd = fileio::Fd();
  if (got < bytes.size()) {
    // Too short to be a table: it would fail every game end from now on. It is kept aside
    // whole, and the table starts anew with this result.
    const auto kept = KeepAside(dir, std::span<const uint8_t>(bytes.data(), got));
    if (beforeCreate) beforeCreate();
    table = NewTable(cp1251Name, result);
    fileio::ReplaceFile(path, EncodeRecords(table));
    return "Файл " + path.filename().string() + " был повреждён и заменён новой таблицей рекордов; "
           "прежний файл сохранён как " + kept.filename().string() + ".";
  }
  table = DecodeRecords(bytes);

  // The first entry the result beats; the table is searched as it stands, never sorted.
  int place = 0;
  for (int k = 1; k <= 8 && place == 0; ++k) {
    if (result > table.Scores[k]) place = k;
  }
  if (place == 0) return {};  // not a record: the file is left exactly as it was

  for (int k = 8; k > place; --k) {
    table.RawNames[k] = table.RawNames[k - 1];
    table.Scores[k] = table.Scores[k - 1];
  }
  // Only the length byte and the characters change; the bytes behind keep what the entry held.
  table.SetName(place, cp1251Name);
  table.Scores[place] = result;
  fileio::ReplaceFile(path, EncodeRecords(table));
  return {};
}

}  // namespace torvik
