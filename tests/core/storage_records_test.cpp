// The records file: the eight best winners' results.
#include <gtest/gtest.h>
#include <sys/fsuid.h>
#include <sys/stat.h>

#include <chrono>
#include <string>

#include "storage/io_error.h"
#include "storage/records_table.h"
#include "storage_test_support.h"

namespace torvik {
namespace {

using testing::I32At;
using testing::Listing;
using testing::ReadBytes;
using testing::TempDir;
using testing::Unwritable;
using testing::WriteBytes;
namespace fs = std::filesystem;

// Nine letters at one byte each, so FirstWinnerMakesANewTable expects 9 in the length byte of
// entry 1.
const std::string Computer = "\xCA\xEE\xEC\xEF\xFC\xFE\xF2\xE5\xF0";  // "Компьютер" in code page 1251

// Entry k is named by the k-th letter of `names`.
TRecords Table(const std::string& names, const std::array<int32_t, 8>& scores) {
  // Needs eight letters in names: a shorter string gives an empty last name or makes substr throw.
  // The scores array counts from 0 and the table from 1, hence k - 1 on the right: entry 3 takes
  // letter 2 and score 2.
  TRecords t;
  for (int k = 1; k <= 8; ++k) {
    t.SetName(k, names.substr(static_cast<std::size_t>(k - 1), 1));
    t.Scores[k] = scores[static_cast<std::size_t>(k - 1)];
  }
  return t;
}

class RecordsTest : public ::testing::Test {
 protected:
  fs::path File() const { return RecordsFile(dir.path()); }
  // Puts the encoded table in the folder directly, without UpdateRecords, so a test starts from
  // exactly the bytes it chose.
  void Store(const TRecords& t) {
    const auto bytes = EncodeRecords(t);
    WriteBytes(File(), std::vector<uint8_t>(bytes.begin(), bytes.end()));
  }
  // Runs the code under test with a callback that counts new tables and notes whether the file was
  // already there at that moment. Tests that expect an existing table to be used check that the
  // count stays 0.
  void Update(const std::string& name, int32_t result) {
    UpdateRecords(dir.path(), name, result, table, [this] {
      ++created;
      fileAtCreate = fs::exists(File());
    });
  }
  // Decodes what is on disk, apart from the table held in memory. A wrong size is reported but
  // does not stop the helper, so the copy is bounded by the real size and the bytes a short file
  // lacks stay zero.
  TRecords FromFile() const {
    const auto bytes = ReadBytes(File());
    EXPECT_EQ(bytes.size(), 120u);
    std::array<uint8_t, RecordsSize> a{};
    std::copy_n(bytes.begin(), std::min<std::size_t>(bytes.size(), 120), a.begin());
    return DecodeRecords(a);
  }

  TempDir dir;
  TRecords table;
  int created = 0;
  // False also when the callback never ran, so it says something only together with created being
  // 1.
  bool fileAtCreate = false;
};

// A table that exists but may not be read (its owner may only write it), in a folder where a new
// file could be made: as the superuser the checks are made as another user, who has no rights
// beyond the permission bits.
class Unreadable {
 public:
  // The modes are changed before the user is, since the other user does not own these files and
  // could not chmod them. The folder is opened to everybody so that a new file could be made
  // there: a refusal must then come from the unreadable table and not from the folder.
  Unreadable(const fs::path& folder, const fs::path& file) : folder_(folder), file_(file) {
    ::chmod(folder_.c_str(), 0777);
    ::chmod(file_.c_str(), 0200);
    // The superuser reads a file whatever its mode. setfsuid changes only the user that file
    // access is checked against and leaves the effective user at 0, which is what lets the
    // destructor switch back.
    if (::geteuid() == 0) {
      ::setfsuid(65534);
      asOther_ = true;
    }
  }
  ~Unreadable() {
    // The first user must be back before the chmod calls, or they would be refused and the file
    // would stay unreadable for the checks that follow.
    if (asOther_) ::setfsuid(0);
    ::chmod(file_.c_str(), 0644);
    ::chmod(folder_.c_str(), 0700);
  }
  // A copy would undo the modes and the user a second time, perhaps while the first guard is still
  // meant to hold.
  Unreadable(const Unreadable&) = delete;
  Unreadable& operator=(const Unreadable&) = delete;

 private:
  fs::path folder_;
  fs::path file_;
  bool asOther_ = false;
};

// Fault shown: a table that could not be opened was taken for no table, and a new one with only
// this game's result replaced it: eight results lost without a word.
TEST_F(RecordsTest, TableThatCannotBeReadIsRefusedAndKept) {
  // All eight places are taken, and 5500 would enter fourth, between 6000 and 5000. A table that
  // had been read after all would therefore change the file.
  Store(Table("abcdefgh", {8000, 7000, 6000, 5000, 4000, 3000, 2000, 1000}));
  const auto before = ReadBytes(File());
  std::string why;
  {
    // The inner block ends the guard before the file is read back below; while it lives, ReadBytes
    // could not open the table either.
    const Unreadable locked(dir.path(), File());
    try {
      Update("W", 5500);
    } catch (const IoError& error) {
      why = error.what();
    }
  }
  EXPECT_NE(why.find("Records.tvk"), std::string::npos) << why;
  EXPECT_EQ(created, 0);
  EXPECT_EQ(ReadBytes(File()), before);
  EXPECT_EQ(Listing(dir.path()), std::vector<std::string>{"Records.tvk"});
}

// Checks the layout byte by byte: eight names of 11 bytes each (a length and ten characters) fill
// bytes 0 to 87, and eight scores of 4 bytes, low byte first, fill 88 to 119.
TEST_F(RecordsTest, FirstWinnerMakesANewTable) {
  Update(Computer, 7400);
  EXPECT_EQ(created, 1);
  EXPECT_FALSE(fileAtCreate) << "the first line is drawn before the file is made";
  const auto b = ReadBytes(File());
  ASSERT_EQ(b.size(), 120u);
  EXPECT_EQ(b[0], 9);
  EXPECT_EQ(std::string(b.begin() + 1, b.begin() + 10), Computer);
  // The tenth character place of entry 1, which a name of nine leaves free; in a new table it is
  // zero.
  EXPECT_EQ(b[10], 0);
  for (int k = 2; k <= 8; ++k) {
    // Entry 2 starts at byte 11 and entry 8 at 77; their scores are at 92 and 116. An unused entry
    // is the one-character name "-" with score 0.
    const std::size_t at = 11 * static_cast<std::size_t>(k - 1);
    EXPECT_EQ(b[at], 1) << "entry " << k;
    EXPECT_EQ(b[at + 1], '-') << "entry " << k;
    for (std::size_t i = at + 2; i < at + 11; ++i) EXPECT_EQ(b[i], 0) << "byte " << i;
    EXPECT_EQ(I32At(b, 88 + 4 * static_cast<std::size_t>(k - 1)), 0);
  }
  EXPECT_EQ(b[88], 0xE8);  // 7400 = 0x1CE8
  EXPECT_EQ(b[89], 0x1C);
  EXPECT_EQ(I32At(b, 88), 7400);
  EXPECT_EQ(table, FromFile());
  EXPECT_EQ(table.Name(1), Computer);
}

// One insertion into a table whose names are a to h from the top. The h is missing from
// namesAfter, because the last entry falls off when the others move down.
struct PlacementCase {
  const char* what;
  std::array<int32_t, 8> scores;
  int32_t result;
  std::string namesAfter;  // W is the winner
  std::array<int32_t, 8> scoresAfter;
};

class RecordsPlacement : public RecordsTest, public ::testing::WithParamInterface<PlacementCase> {};

// Checks the table in memory against the expected one and then the file against the table, so
// neither can be right alone.
TEST_P(RecordsPlacement, WinnerEntersAndTheRestMoveDown) {
  const PlacementCase& c = GetParam();
  Store(Table("abcdefgh", c.scores));
  Update("W", c.result);
  EXPECT_EQ(created, 0);
  EXPECT_EQ(table, Table(c.namesAfter, c.scoresAfter));
  EXPECT_EQ(FromFile(), table);
}

// The winner goes in front of the first entry with a strictly smaller score. 7500 passes 9000 and
// 8000 and stops at 7000, so it comes third; against an equal 7500 it goes on and lands below it.
// In the unsorted table 6000 stops at once at 5000, though 9000 and 8000 stand further down.
INSTANTIATE_TEST_SUITE_P(
    Places, RecordsPlacement,
    ::testing::Values(
        PlacementCase{"third place", {9000, 8000, 7000, 0, 0, 0, 0, 0}, 7500, "abWcdefg",
                      {9000, 8000, 7500, 7000, 0, 0, 0, 0}},
        PlacementCase{"equal score goes below", {9000, 7500, 7000, 0, 0, 0, 0, 0}, 7500, "abWcdefg",
                      {9000, 7500, 7500, 7000, 0, 0, 0, 0}},
        PlacementCase{"beats entry 1", {9000, 8000, 7000, 6000, 5000, 4000, 3000, 2000}, 10000, "Wabcdefg",
                      {10000, 9000, 8000, 7000, 6000, 5000, 4000, 3000}},
        PlacementCase{"last place", {9000, 8000, 7000, 6000, 5000, 4000, 3000, 2000}, 2001, "abcdefgW",
                      {9000, 8000, 7000, 6000, 5000, 4000, 3000, 2001}},
        PlacementCase{"after a new table", {7400, 0, 0, 0, 0, 0, 0, 0}, 1, "aWbcdefg",
                      {7400, 1, 0, 0, 0, 0, 0, 0}},
        PlacementCase{"searched from the top, never sorted", {5000, 9000, 8000, 0, 0, 0, 0, 0}, 6000,
                      "Wabcdefg", {6000, 5000, 9000, 8000, 0, 0, 0, 0}}),
    [](const auto& tc) { return std::to_string(tc.index); });

struct NoEntryCase {
  std::array<int32_t, 8> scores;
  int32_t result;
};

class RecordsNoEntry : public RecordsTest, public ::testing::WithParamInterface<NoEntryCase> {};

// A result that beats no entry must leave the file alone, not write the same bytes again.
TEST_P(RecordsNoEntry, FileIsNotWritten) {
  const TRecords stored = Table("abcdefgh", GetParam().scores);
  Store(stored);
  const auto bytes = ReadBytes(File());
  // Equal bytes alone would not show a rewrite. With the file dated 400 days back, a write would
  // bring its time to the present.
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
  fs::last_write_time(File(), old);
  Update("W", GetParam().result);
  EXPECT_EQ(ReadBytes(File()), bytes);
  EXPECT_EQ(fs::last_write_time(File()), old);
  EXPECT_EQ(table, stored);
  EXPECT_EQ(created, 0);
}

// 0 and -5 do not beat the empty places, which score 0. 2000 only equals the last entry, and an
// equal score goes below, where there is no place left.
INSTANTIATE_TEST_SUITE_P(Scores, RecordsNoEntry,
                         ::testing::Values(NoEntryCase{{7400, 0, 0, 0, 0, 0, 0, 0}, 0},
                                           NoEntryCase{{7400, 0, 0, 0, 0, 0, 0, 0}, -5},
                                           NoEntryCase{{9000, 8000, 7000, 6000, 5000, 4000, 3000, 2000}, 2000}));

// 7500 enters third, so the ten-letter name moves to entry 4 whole. Entry 3 then gets a new length
// and two letters, and C to J of the old name stay behind them in the file.
TEST_F(RecordsTest, EnteringNameKeepsTheBytesBehindIt) {
  TRecords t = Table("abcdefgh", {9000, 8000, 7000, 0, 0, 0, 0, 0});
  t.SetName(3, "ABCDEFGHIJ");
  Store(t);
  Update("Xy", 7500);
  const auto b = ReadBytes(File());
  // Entry 3 covers bytes 22 to 32 and entry 4 bytes 33 to 43.
  const std::vector<uint8_t> entry3(b.begin() + 22, b.begin() + 33);
  const std::vector<uint8_t> entry4(b.begin() + 33, b.begin() + 44);
  EXPECT_EQ(entry3, (std::vector<uint8_t>{2, 'X', 'y', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J'}));
  EXPECT_EQ(entry4, (std::vector<uint8_t>{10, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J'}));
  EXPECT_EQ(table.Name(3), "Xy");
}

TEST_F(RecordsTest, NameLengthPastTheFieldIsCutToTen) {
  TRecords t = Table("abcdefgh", {9000, 8000, 0, 0, 0, 0, 0, 0});
  t.SetName(1, "ABCDEFGHIJ");
  auto bytes = EncodeRecords(t);
  // A length of 200 in a field of ten characters; taken at its word, it would run through the
  // names that follow.
  bytes[0] = 200;
  WriteBytes(File(), std::vector<uint8_t>(bytes.begin(), bytes.end()));

  Update("W", 0);  // does not enter: only read
  EXPECT_EQ(table.Name(1), "ABCDEFGHIJ");
  EXPECT_EQ(table.Name(2), "b");

  Update("W", 9500);  // enters first: the old entry 1 is written back with a sound length
  const auto b = ReadBytes(File());
  // Byte 11 is the length byte of entry 2, where the old entry 1 has moved; it holds 10 now and no
  // longer 200.
  EXPECT_EQ(b[11], 10);
  EXPECT_EQ(table.Name(2), "ABCDEFGHIJ");
  EXPECT_EQ(table.Name(3), "b");
}

// A file too short to be a table would stop every later game end; it is kept aside under a
// name that says so (an earlier one is never overwritten) and a new table holds this result.
TEST_F(RecordsTest, ShortFileIsKeptAsideAndANewTableHoldsTheResult) {
  // No bytes, one byte, and 119, which is a single byte short of a table.
  const std::vector<std::vector<uint8_t>> damaged{{}, {7}, std::vector<uint8_t>(119, 7)};
  for (std::size_t i = 0; i < damaged.size(); ++i) {
    WriteBytes(File(), damaged[i]);
    // The result differs in each round (4200, 4201, 4202), so a table left from the round before
    // cannot pass for the new one.
    const std::string notice = UpdateRecords(dir.path(), "W", 4200 + static_cast<int32_t>(i), table,
                                             [this] { ++created; });
    // The first file kept aside has no number and the next ones count from 2: Records.bad,
    // Records2.bad, Records3.bad.
    const std::string kept = i == 0 ? "Records.bad" : "Records" + std::to_string(i + 1) + ".bad";
    EXPECT_NE(notice.find("Records.tvk"), std::string::npos) << notice;
    EXPECT_NE(notice.find(kept), std::string::npos) << notice;
    EXPECT_NE(notice.find("повреждён"), std::string::npos) << notice;
    EXPECT_EQ(created, static_cast<int>(i) + 1) << "the first line is drawn as for a new table";
    EXPECT_EQ(DamagedRecordsFile(dir.path(), static_cast<int>(i) + 1).filename(), kept);
    EXPECT_EQ(ReadBytes(dir.path() / kept), damaged[i]);
    TRecords fresh;
    fresh.SetName(1, "W");
    fresh.Scores[1] = 4200 + static_cast<int32_t>(i);
    for (int k = 2; k <= 8; ++k) fresh.SetName(k, "-");
    EXPECT_EQ(table, fresh);
    EXPECT_EQ(FromFile(), fresh);
  }
  // The earlier damaged files are all still there, each as it was.
  EXPECT_EQ(Listing(dir.path()),
            (std::vector<std::string>{"Records.bad", "Records.tvk", "Records2.bad", "Records3.bad"}));
  EXPECT_EQ(ReadBytes(dir.path() / "Records.bad"), std::vector<uint8_t>{});
  // A whole table is not damaged: the next game end just enters its result.
  EXPECT_EQ(UpdateRecords(dir.path(), "V", 9000, table), "");
  EXPECT_EQ(table.Scores[1], 9000);
}

TEST_F(RecordsTest, LongerFileIsReadByItsFirst120Bytes) {
  // Ten bytes of 0x55 follow a whole table. A result of 0 enters nowhere, so they stay; 8500
  // enters second, and the rewritten file has exactly 120 bytes.
  auto bytes = EncodeRecords(Table("abcdefgh", {9000, 8000, 0, 0, 0, 0, 0, 0}));
  std::vector<uint8_t> longer(130, 0x55);
  std::copy(bytes.begin(), bytes.end(), longer.begin());
  WriteBytes(File(), longer);
  Update("W", 0);
  EXPECT_EQ(ReadBytes(File()), longer);
  Update("W", 8500);
  EXPECT_EQ(fs::file_size(File()), 120u);
  EXPECT_EQ(table.Scores[2], 8500);
}

// FAIL returns from the test without throwing, so the catch below sees only what UpdateRecords
// throws.
TEST_F(RecordsTest, FolderInThePlaceOfTheFileIsReported) {
  fs::create_directory(File());
  try {
    Update("W", 100);
    FAIL() << "a folder was taken for the records file";
  } catch (const IoError& e) {
    EXPECT_NE(std::string(e.what()).find("Records.tvk"), std::string::npos) << e.what();
  }
  EXPECT_EQ(created, 0);  // refused before a new table was begun
  EXPECT_TRUE(fs::is_directory(File()));
  EXPECT_EQ(Listing(dir.path()), std::vector<std::string>{"Records.tvk"});
}

// 100000 would take the first place, so the update has to try to write and cannot pass by skipping
// it.
TEST_F(RecordsTest, ReadOnlyFileIsNotReplaced) {
  Store(Table("abcdefgh", {9000, 8000, 0, 0, 0, 0, 0, 0}));
  const auto bytes = ReadBytes(File());
  Unwritable guard(File());
  if (!guard.active()) GTEST_SKIP() << "files cannot be made read-only here";
  EXPECT_THROW(Update("W", 100000), IoError);
  EXPECT_EQ(ReadBytes(File()), bytes);
}

TEST_F(RecordsTest, ReadOnlyFolderIsReportedAndKeepsTheFile) {
  Store(Table("abcdefgh", {9000, 8000, 0, 0, 0, 0, 0, 0}));
  const auto bytes = ReadBytes(File());
  {
    // The guard ends with this block, before the file is compared. The listing afterwards also
    // shows that the failed write left no temporary file.
    Unwritable guard(dir.path());
    if (!guard.active()) GTEST_SKIP() << "folders cannot be made read-only here";
    EXPECT_THROW(Update("W", 100000), IoError);
  }
  EXPECT_EQ(ReadBytes(File()), bytes);
  EXPECT_EQ(Listing(dir.path()), std::vector<std::string>{"Records.tvk"});
}

// Fourteen letters go in; the length byte and the name read back must both stop at ten.
TEST(RecordsName, SetNameCutsToTen) {
  TRecords t;
  t.SetName(4, "ABCDEFGHIJKLMN");
  EXPECT_EQ(t.RawNames[4][0], 10);
  EXPECT_EQ(t.Name(4), "ABCDEFGHIJ");
}

}  // namespace
}  // namespace torvik
