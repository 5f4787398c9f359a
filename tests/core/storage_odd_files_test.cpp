// Odd things in the game folder: FIFOs, folders and symbolic links where the files belong (a link
// to a file in the folder is written through, a dangling one refused), the
// player's permission bits, leftovers of killed runs, and a records file too short to be a table.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "storage/file_io.h"
#include "storage/io_error.h"
#include "storage/records_table.h"
#include "storage/saves.h"
#include "storage_test_support.h"
#include "test_support.h"

namespace torvik {
namespace {

using testing::Listing;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;
namespace fs = std::filesystem;

// Opening a FIFO for reading waits for a writer; if the code under test ever does, the alarm
// ends the run instead of hanging it.
class NoHang {
 public:
  NoHang() { ::alarm(20); }
  ~NoHang() { ::alarm(0); }
};

enum class Odd { Fifo, Folder, LinkToFile, DanglingLink };

const char* OddName(Odd odd) {
  switch (odd) {
    case Odd::Fifo: return "Fifo";
    case Odd::Folder: return "Folder";
    case Odd::LinkToFile: return "LinkToFile";
    case Odd::DanglingLink: return "DanglingLink";
  }
  return "?";
}

// The real file behind a link lives in a folder of its own, "elsewhere".
fs::path Elsewhere(const fs::path& dir, const fs::path& name) { return dir / "elsewhere" / name.filename(); }

void Make(Odd odd, const fs::path& place, const std::vector<uint8_t>& content = {}) {
  fs::create_directories(Elsewhere(place.parent_path(), place).parent_path());
  switch (odd) {
    case Odd::Fifo: ASSERT_EQ(::mkfifo(place.c_str(), 0644), 0); break;
    case Odd::Folder: fs::create_directory(place); break;
    case Odd::LinkToFile:
      WriteBytes(Elsewhere(place.parent_path(), place), content);
      fs::create_symlink(fs::path("elsewhere") / place.filename(), place);
      break;
    case Odd::DanglingLink: fs::create_symlink(fs::path("elsewhere") / place.filename(), place); break;
  }
}

// What the thing in a place is now, so that a test can see it was neither replaced nor lost.
fs::file_type Kind(const fs::path& place) { return fs::symlink_status(place).type(); }

std::string Message(const std::function<void()>& action) {
  try {
    action();
  } catch (const IoError& e) {
    return e.what();
  }
  return "";
}

GameState Game(int variant = 0) {
  GameState s = testing::NewGame({"Аня", "Компьютер", "Боря"});
  s.Players[0].Money += variant;
  return s;
}

class OddFiles : public ::testing::TestWithParam<Odd> {
 protected:
  int Save(int variant = 0) { return SaveGame(dir.path(), Game(variant), record, lastSlot); }
  std::vector<int> Listed() {
    std::vector<int> slots;
    for (const SlotItem& item : ListSlots(dir.path(), lastSlot)) slots.push_back(item.slot);
    return slots;
  }

  TempDir dir;
  NoHang guard;
  TSaveGame record;
  uint8_t lastSlot = 0;
};

TEST_P(OddFiles, InTheIndexPlace) {
  const Odd odd = GetParam();
  WriteBytes(SlotFile(dir.path(), 1), std::vector<uint8_t>(1716, 1));
  Make(odd, IndexFile(dir.path()), {3});
  const fs::file_type kind = Kind(IndexFile(dir.path()));

  const std::vector<SlotItem> items = ListSlots(dir.path(), lastSlot);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].last, false);
  EXPECT_EQ(IndexExists(dir.path()), odd == Odd::LinkToFile);

  const auto before = Listing(dir.path());
  const auto slot1 = ReadBytes(SlotFile(dir.path(), 1));
  switch (odd) {
    case Odd::Fifo:
    case Odd::Folder:
    case Odd::DanglingLink: {
      // The slot cannot be known, so nothing at all is written (and nothing is made where the
      // dangling link points).
      const std::string why = Message([&] { Save(); });
      EXPECT_NE(why.find("Saves.tvk"), std::string::npos) << why;
      EXPECT_EQ(Listing(dir.path()), before);
      EXPECT_EQ(ReadBytes(SlotFile(dir.path(), 1)), slot1);
      break;
    }
    case Odd::LinkToFile:
      EXPECT_EQ(Save(), 4);
      EXPECT_EQ(ReadBytes(Elsewhere(dir.path(), "Saves.tvk")), std::vector<uint8_t>{4});
      break;
  }
  EXPECT_FALSE(fs::exists(Elsewhere(dir.path(), "Saves.tvk")) && odd == Odd::DanglingLink);
  EXPECT_EQ(Kind(IndexFile(dir.path())), kind);
}

TEST_P(OddFiles, InASlotPlace) {
  const Odd odd = GetParam();
  WriteBytes(IndexFile(dir.path()), {1});
  WriteBytes(SlotFile(dir.path(), 1), std::vector<uint8_t>(1716, 1));
  const std::vector<uint8_t> old(1716, 2);
  Make(odd, SlotFile(dir.path(), 2), old);
  const fs::file_type kind = Kind(SlotFile(dir.path(), 2));

  EXPECT_EQ(Listed(), odd == Odd::LinkToFile ? (std::vector<int>{1, 2}) : std::vector<int>{1});

  GameState loaded;
  TSaveGame buffer;
  if (odd != Odd::LinkToFile) {
    EXPECT_EQ(LoadSlot(dir.path(), 2, buffer, loaded), LoadResult::CannotOpen);
  }

  if (odd != Odd::LinkToFile) {
    const std::string why = Message([&] { Save(); });
    EXPECT_NE(why.find("Save2.tvk"), std::string::npos) << why;
    EXPECT_FALSE(fs::exists(Elsewhere(dir.path(), "Save2.tvk"))) << "a dangling link made its target";
    // The save went no further, but the index moved on: the next save is not stuck on slot 2.
    EXPECT_EQ(ReadBytes(IndexFile(dir.path())), std::vector<uint8_t>{2});
    EXPECT_EQ(Save(1), 3);
    EXPECT_EQ(Listed(), (std::vector<int>{1, 3}));
  } else {
    // Written through the link (it stays inside the folder), whole, and the link stays a link.
    EXPECT_EQ(Save(), 2);
    const auto written = ReadBytes(Elsewhere(dir.path(), "Save2.tvk"));
    const auto expected = EncodeSaveGame(record);
    EXPECT_EQ(written, std::vector<uint8_t>(expected.begin(), expected.end()));
    EXPECT_EQ(Listed(), (std::vector<int>{1, 2}));
    ASSERT_EQ(LoadSlot(dir.path(), 2, buffer, loaded), LoadResult::Loaded);
    EXPECT_EQ(loaded.Players, Game().Players);
  }
  EXPECT_EQ(Kind(SlotFile(dir.path(), 2)), kind);
  for (const auto& folder : {dir.path(), dir.path() / "elsewhere"}) {
    for (const auto& name : Listing(folder)) EXPECT_FALSE(fileio::IsTemporaryName(name)) << name;
  }
}

TEST_P(OddFiles, InTheRecordsPlace) {
  const Odd odd = GetParam();
  TRecords table;
  TRecords old;
  for (int k = 1; k <= 8; ++k) {
    old.SetName(k, "a");
    old.Scores[k] = 1000 * (9 - k);
  }
  const auto oldBytes = EncodeRecords(old);
  Make(odd, RecordsFile(dir.path()), std::vector<uint8_t>(oldBytes.begin(), oldBytes.end()));
  const fs::file_type kind = Kind(RecordsFile(dir.path()));

  if (odd != Odd::LinkToFile) {
    const std::string why = Message([&] { UpdateRecords(dir.path(), "W", 5500, table); });
    EXPECT_NE(why.find("Records.tvk"), std::string::npos) << why;
    EXPECT_FALSE(fs::exists(Elsewhere(dir.path(), "Records.tvk")) && odd == Odd::DanglingLink);
  } else {
    EXPECT_EQ(UpdateRecords(dir.path(), "W", 5500, table), "");
    const auto written = ReadBytes(Elsewhere(dir.path(), "Records.tvk"));
    const auto expected = EncodeRecords(table);
    EXPECT_EQ(written, std::vector<uint8_t>(expected.begin(), expected.end()));
    EXPECT_EQ(table.Scores[4], 5500);
  }
  EXPECT_EQ(Kind(RecordsFile(dir.path())), kind);
}

INSTANTIATE_TEST_SUITE_P(Kinds, OddFiles,
                         ::testing::Values(Odd::Fifo, Odd::Folder, Odd::LinkToFile, Odd::DanglingLink),
                         [](const auto& kind) { return std::string(OddName(kind.param)); });

// The player's permission bits survive the replacement of each file.
TEST(FileModes, KeptWhenAFileIsReplaced) {
  for (const fs::perms mode : {fs::perms(0600), fs::perms(0640), fs::perms(0604), fs::perms(0664)}) {
    TempDir dir;
    TSaveGame record;
    uint8_t last = 0;
    TRecords table;
    ASSERT_EQ(SaveGame(dir.path(), Game(), record, last), 1);
    WriteBytes(IndexFile(dir.path()), {8});  // the next save replaces slot 1
    UpdateRecords(dir.path(), "W", 100, table);
    for (const auto& file : {SlotFile(dir.path(), 1), IndexFile(dir.path()), RecordsFile(dir.path())}) {
      fs::permissions(file, mode);
    }
    ASSERT_EQ(SaveGame(dir.path(), Game(7), record, last), 1);
    UpdateRecords(dir.path(), "W", 200, table);
    ASSERT_EQ(table.Scores[1], 200);  // the records file was replaced, not left
    for (const auto& file : {SlotFile(dir.path(), 1), IndexFile(dir.path()), RecordsFile(dir.path())}) {
      EXPECT_EQ(fs::status(file).permissions(), mode) << file << " " << std::oct << static_cast<int>(mode);
    }
  }
}

// A process that has certainly ended: a child that exited and was reaped.
pid_t GonePid() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

TEST(StaleTemporaries, OnlyOursFromGoneProcessesAreSwept) {
  TempDir dir;
  const std::string gone = std::to_string(GonePid());
  const std::string alive = std::to_string(::getppid());
  const std::vector<std::string> swept{".Save3.tvk.tmp" + gone + "-1-0", ".Records.tvk.tmp" + gone + "-12-3"};
  const std::vector<std::string> kept{
      ".Save3.tvk.tmp" + alive + "-1-0",  // its maker still runs
      ".Save3.tvk.tmp" + gone + "-1",     // not our pattern
      ".Save3.tvk.tmpx" + gone + "-1-0",  // not our pattern
      "Save3.tvk.tmp" + gone + "-1-0",    // not hidden: not ours
      ".tmp" + gone + "-1-0",             // no file name in it
  };
  for (const auto& name : swept) WriteBytes(dir.path() / name, {1, 2, 3});
  for (const auto& name : kept) WriteBytes(dir.path() / name, {1, 2, 3});
  const std::string folderName = ".Save4.tvk.tmp" + gone + "-1-0";  // the pattern, but a folder
  fs::create_directory(dir.path() / folderName);
  const std::string linkName = ".Save5.tvk.tmp" + gone + "-1-0";  // the pattern, but a link
  fs::create_symlink(kept[0], dir.path() / linkName);

  TSaveGame record;
  uint8_t last = 0;
  ASSERT_EQ(SaveGame(dir.path(), Game(), record, last), 1);

  std::vector<std::string> expected = kept;
  expected.insert(expected.end(), {folderName, linkName, "Save1.tvk", "Saves.tvk"});
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Listing(dir.path()), expected);
}

// An index that is there but cannot be opened leaves the slot unknown: nothing may be written.
TEST(UnopenableIndex, SaveFailsBeforeAnySlotChanges) {
  const std::vector<std::pair<const char*, std::function<void(const fs::path&)>>> cases{
      {"FIFO", [](const fs::path& p) { ::mkfifo(p.c_str(), 0644); }},
      {"folder", [](const fs::path& p) { fs::create_directory(p); }},
      {"no read permission",
       [](const fs::path& p) {
         WriteBytes(p, {3});
         fs::permissions(p, fs::perms::none);
       }},
  };
  for (const auto& [what, make] : cases) {
    TempDir dir;
    NoHang guard;
    TSaveGame record;
    uint8_t last = 0;
    for (int slot = 1; slot <= 4; ++slot) WriteBytes(SlotFile(dir.path(), slot), std::vector<uint8_t>(1716, 9));
    make(IndexFile(dir.path()));
    if (::access(IndexFile(dir.path()).c_str(), R_OK) == 0 && fs::is_regular_file(IndexFile(dir.path()))) {
      continue;  // root reads whatever the mode says: nothing to show for this case here
    }
    const auto before = Listing(dir.path());
    const std::string why = Message([&] { SaveGame(dir.path(), Game(), record, last); });
    EXPECT_NE(why.find("Saves.tvk"), std::string::npos) << what << ": " << why;
    EXPECT_EQ(Listing(dir.path()), before) << what;
    for (int slot = 1; slot <= 4; ++slot) {
      EXPECT_EQ(ReadBytes(SlotFile(dir.path(), slot)), std::vector<uint8_t>(1716, 9)) << what << " slot " << slot;
    }
    EXPECT_EQ(last, 0) << what;
  }
}

}  // namespace
}  // namespace torvik
