// The records file of any bytes (or none) through reading and UpdateRecords, checked against
// an independent model: a result that does not place leaves the file byte for byte as it was;
// one that places gives exactly the shifted table; a short file is kept aside whole.
#include <array>
#include <cstring>

#include "fuzz_support.h"
#include "storage/io_error.h"
#include "storage/records_table.h"

// Input: a flags byte (bit 0: the file exists), the result (4 bytes, little-endian), the name's
// length byte and its characters, then the file's bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace torvik;
  using namespace torvik::fuzz;
  Input in(data, size);
  const bool exists = (in.Byte() & 1) != 0;
  uint32_t raw = 0;
  for (int i = 0; i < 4; ++i) raw |= static_cast<uint32_t>(in.Byte()) << (8 * i);
  const auto result = static_cast<int32_t>(raw);
  const std::vector<uint8_t> nameBytes = in.Bytes(in.Byte() % 16);
  const std::string name(nameBytes.begin(), nameBytes.end());
  const std::vector<uint8_t> file = in.Rest();

  const fs::path dir = FreshFolder();
  const fs::path path = RecordsFile(dir);
  if (exists) WriteAll(path, file.data(), file.size());

  TRecords table;
  int created = 0;
  std::string notice;
  try {
    notice = UpdateRecords(dir, name, result, table, [&] { ++created; });
  } catch (const IoError& e) {
    FUZZ_CHECK(false, "a records file failed: %s", e.what());
  }
  const std::vector<uint8_t> after = ReadAll(path);

  // The table a new file starts with.
  TRecords fresh;
  fresh.SetName(1, name);
  fresh.Scores[1] = result;
  for (int k = 2; k <= 8; ++k) fresh.SetName(k, "-");

  const auto encoded = [](const TRecords& t) {
    const auto bytes = EncodeRecords(t);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
  };

  if (!exists || file.size() < RecordsSize) {
    FUZZ_CHECK(created == 1, "new table drawn %d times", created);
    FUZZ_CHECK(table == fresh, "the new table is not the winner's alone");
    FUZZ_CHECK(after == encoded(fresh), "the new file is not the new table");
    FUZZ_CHECK(notice.empty() == !exists, "notice %s", notice.c_str());
    if (exists) {
      FUZZ_CHECK(ReadAll(DamagedRecordsFile(dir)) == file, "the damaged file was not kept whole");
      FUZZ_CHECK(notice.find("Records.bad") != std::string::npos, "notice %s", notice.c_str());
    }
    return 0;
  }

  // A table that was read: the model places the result by the scores as they stand.
  FUZZ_CHECK(notice.empty() && created == 0, "a whole file was taken for damaged");
  std::array<int32_t, 9> scores{};
  for (int k = 1; k <= 8; ++k) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(file[88 + 4 * (k - 1) + i]) << (8 * i);
    scores[k] = static_cast<int32_t>(v);
  }
  int place = 0;
  for (int k = 8; k >= 1; --k) {
    if (result > scores[k]) place = k;  // the smallest such k wins
  }
  if (place == 0) {
    FUZZ_CHECK(after == file, "a result that does not place changed the file");
    std::array<uint8_t, RecordsSize> first{};
    std::memcpy(first.data(), file.data(), RecordsSize);
    FUZZ_CHECK(table == DecodeRecords(first), "the table is not the file's");
    return 0;
  }
  std::vector<uint8_t> expected(file.begin(), file.begin() + RecordsSize);
  for (int k = 8; k > place; --k) {
    std::memcpy(&expected[11 * (k - 1)], &file[11 * (k - 2)], 11);
    std::memcpy(&expected[88 + 4 * (k - 1)], &file[88 + 4 * (k - 2)], 4);
  }
  // A moved name's length is cut to the field, as every read does.
  for (int k = 1; k <= 8; ++k) expected[11 * (k - 1)] = std::min<uint8_t>(expected[11 * (k - 1)], 10);
  const std::size_t length = std::min<std::size_t>(name.size(), 10);
  expected[11 * (place - 1)] = static_cast<uint8_t>(length);
  std::memcpy(&expected[11 * (place - 1) + 1], name.data(), length);
  for (int i = 0; i < 4; ++i) expected[88 + 4 * (place - 1) + i] = static_cast<uint8_t>(raw >> (8 * i));
  FUZZ_CHECK(after == expected, "the placed table is not the model's (place %d)", place);
  std::array<uint8_t, RecordsSize> back{};
  std::memcpy(back.data(), after.data(), RecordsSize);
  FUZZ_CHECK(DecodeRecords(back) == table, "the file does not read back as the table shown");
  return 0;
}
