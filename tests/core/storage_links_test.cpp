// Files that cannot be turned against the player. Saves travel as archives, and an archive can
// carry symbolic links: a link in any file's place must never make the game write, create or
// delete anything outside its folder, and the sweep of killed runs' temporaries never reaches
// through one.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "model/random.h"
#include "seats/turn_loop.h"
#include "storage/file_io.h"
#include "storage/history_file.h"
#include "storage/io_error.h"
#include "storage/records_table.h"
#include "storage/saves.h"
#include "storage_play_support.h"
#include "storage_test_support.h"
#include "test_support.h"
#include "turns/chronicle.h"
#include "turns/game_end.h"

namespace torvik {
namespace {

using testing::Listing;
using testing::Message;
using testing::MidGame;
using testing::NoHang;
using testing::PlayAGame;
using testing::ReadBytes;
using testing::TempDir;
using testing::Unwritable;
using testing::WriteBytes;
namespace fs = std::filesystem;

// A process that has certainly ended: a child that exited and was reaped.
pid_t GonePid() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

// Everything under a folder, links as links: kind, bytes and mode of every entry.
struct Entry {
  fs::file_type type;
  std::vector<uint8_t> bytes;
  std::string link;
  unsigned mode = 0;
  bool operator==(const Entry&) const = default;
};
using Snapshot = std::map<std::string, Entry>;

Snapshot Snap(const fs::path& root) {
  Snapshot snap;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const fs::path& p = it->path();
    Entry e{fs::symlink_status(p).type(), {}, {}, 0};
    struct stat st {};
    if (::lstat(p.c_str(), &st) == 0) e.mode = st.st_mode & 07777;
    if (e.type == fs::file_type::regular) e.bytes = ReadBytes(p);
    if (e.type == fs::file_type::symlink) e.link = fs::read_symlink(p).string();
    snap[p.lexically_relative(root).string()] = e;
  }
  return snap;
}

// A sandbox: the game folder "game" and, beside it, "outside" with a victim file, a folder
// and a leftover of the temporary pattern (of a gone process) that a sweep must not reach.
class Sandbox {
 public:
  Sandbox() {
    fs::create_directories(game());
    fs::create_directories(outside() / "sub");
    WriteBytes(victim(), {'m', 'i', 'n', 'e'});
    ::chmod(victim().c_str(), 0640);
    WriteBytes(outside() / (".victim.txt.tmp" + std::to_string(GonePid()) + "-1-1"), {'o', 'l', 'd'});
    WriteBytes(outside() / ".notes.txt.tmp999999-1-1", {'n'});
    before_ = Snap(outside());
  }
  fs::path game() const { return root_.path() / "game"; }
  fs::path outside() const { return root_.path() / "outside"; }
  fs::path victim() const { return outside() / "victim.txt"; }
  // Nothing outside the game folder was written, created, deleted or changed its mode.
  void ExpectOutsideUntouched(const std::string& when) const {
    EXPECT_EQ(Snap(outside()), before_) << when;
    EXPECT_EQ(Listing(root_.path()), (std::vector<std::string>{"game", "outside"})) << when;
  }

 private:
  TempDir root_;
  Snapshot before_;
};

// The kinds of link a hostile archive can put in a file's place.
enum class Link {
  OutsideRelative,   // ../outside/victim.txt
  OutsideAbsolute,   // /.../outside/victim.txt
  OutOfASubfolder,   // in/../../outside/victim.txt, "in" a real folder of the game folder
  ThroughFolderLink, // out/victim.txt, "out" a link to ../outside
  OutsideMissing,    // ../outside/new.txt, which does not exist: nothing may be created there
  Dangling,          // gone.tvk, in the folder, missing
  IntoMissingFolder, // nowhere/x.tvk
  Self,              // the link names itself
  Pair,              // two links naming each other
};

struct LinkCase {
  const char* name;
  Link link;
  const char* reason;  // what the error box says after the file's name
};

const LinkCase LinkCases[] = {
    {"OutsideRelative", Link::OutsideRelative, "за пределы папки игры"},
    {"OutsideAbsolute", Link::OutsideAbsolute, "за пределы папки игры"},
    {"OutOfASubfolder", Link::OutOfASubfolder, "за пределы папки игры"},
    {"ThroughFolderLink", Link::ThroughFolderLink, "за пределы папки игры"},
    {"OutsideMissing", Link::OutsideMissing, "за пределы папки игры"},
    {"Dangling", Link::Dangling, "к несуществующему файлу"},
    {"IntoMissingFolder", Link::IntoMissingFolder, "к несуществующему файлу"},
    {"Self", Link::Self, "петлю"},
    {"Pair", Link::Pair, "петлю"},
};

void Plant(Link link, const Sandbox& box, const fs::path& place) {
  const fs::path game = box.game();
  switch (link) {
    case Link::OutsideRelative: fs::create_symlink("../outside/victim.txt", place); break;
    case Link::OutsideAbsolute: fs::create_symlink(box.victim(), place); break;
    case Link::OutOfASubfolder:
      fs::create_directories(game / "in");
      fs::create_symlink("in/../../outside/victim.txt", place);
      break;
    case Link::ThroughFolderLink:
      if (!fs::exists(fs::symlink_status(game / "out"))) fs::create_directory_symlink("../outside", game / "out");
      fs::create_symlink("out/victim.txt", place);
      break;
    case Link::OutsideMissing: fs::create_symlink("../outside/new.txt", place); break;
    case Link::Dangling: fs::create_symlink("gone.tvk", place); break;
    case Link::IntoMissingFolder: fs::create_symlink("nowhere/x.tvk", place); break;
    case Link::Self: fs::create_symlink(place.filename(), place); break;
    case Link::Pair: {
      const fs::path other = place.parent_path() / ("." + place.filename().string() + ".pair");
      fs::create_symlink(other.filename(), place);
      fs::create_symlink(place.filename(), other);
      break;
    }
  }
}
class RefusedLinks : public ::testing::TestWithParam<LinkCase> {
 protected:
  void ExpectRefused(const std::string& why, const char* file) {
    EXPECT_NE(why.find(std::string("Не удалось ")), std::string::npos) << why;
    EXPECT_NE(why.find(file), std::string::npos) << why;
    EXPECT_NE(why.find(GetParam().reason), std::string::npos) << why;
  }
  Sandbox box;
  NoHang guard;
  TSaveGame record;
  uint8_t lastSlot = 0;
};

// Fault shown: the save replaced victim.txt with the slot, or made new.txt outside.
TEST_P(RefusedLinks, InASlotPlaceTheSaveFailsAndTheIndexMovesOn) {
  const fs::path dir = box.game();
  ASSERT_EQ(SaveGame(dir, MidGame(1), record, lastSlot), 1);
  Plant(GetParam().link, box, SlotFile(dir, 2));
  ExpectRefused(Message([&] { SaveGame(dir, MidGame(2), record, lastSlot); }), "Save2.tvk");
  EXPECT_EQ(ReadBytes(IndexFile(dir)), std::vector<uint8_t>{2});
  EXPECT_EQ(SaveGame(dir, MidGame(3), record, lastSlot), 3);
  EXPECT_TRUE(fs::is_symlink(SlotFile(dir, 2)));
  // Not listed, not loaded: reading does not leave the folder either.
  std::vector<int> listed;
  for (const SlotItem& item : ListSlots(dir, lastSlot)) listed.push_back(item.slot);
  EXPECT_EQ(listed, (std::vector<int>{1, 3}));
  GameState loaded;
  EXPECT_EQ(LoadSlot(dir, 2, record, loaded), LoadResult::CannotOpen);
  box.ExpectOutsideUntouched("after the saves");
}

// Fault shown: the index was written through the link (or read from the victim).
TEST_P(RefusedLinks, InTheIndexPlaceNothingIsWritten) {
  const fs::path dir = box.game();
  WriteBytes(SlotFile(dir, 1), std::vector<uint8_t>(1716, 1));
  Plant(GetParam().link, box, IndexFile(dir));
  const auto before = Snap(dir);
  EXPECT_FALSE(IndexExists(dir));
  ExpectRefused(Message([&] { SaveGame(dir, MidGame(), record, lastSlot); }), "Saves.tvk");
  EXPECT_EQ(Snap(dir), before);
  box.ExpectOutsideUntouched("after the save");
}

// Fault shown: Records.tvk's link cut the victim to 120 bytes.
TEST_P(RefusedLinks, InTheRecordsPlaceTheUpdateFails) {
  const fs::path dir = box.game();
  Plant(GetParam().link, box, RecordsFile(dir));
  TRecords table;
  ExpectRefused(Message([&] { UpdateRecords(dir, "W", 5500, table); }), "Records.tvk");
  EXPECT_TRUE(fs::is_symlink(RecordsFile(dir)));
  box.ExpectOutsideUntouched("after the records update");
}

// Fault shown: the side file was written through its link; the save itself still succeeds.
TEST_P(RefusedLinks, InASideFilePlaceTheGameIsSavedWithoutIt) {
  const fs::path dir = box.game();
  Plant(GetParam().link, box, HistoryFile(dir, 1));
  GameState s = MidGame();
  s.History.Points.push_back(PointOf(s, 6));
  EXPECT_EQ(SaveGameWithHistory(dir, s, record, lastSlot), 1);
  GameState loaded;
  ASSERT_EQ(LoadSlotWithHistory(dir, 1, record, loaded), LoadResult::Loaded);
  EXPECT_TRUE(loaded.History.Points.empty());
  box.ExpectOutsideUntouched("after the save");
}

INSTANTIATE_TEST_SUITE_P(Kinds, RefusedLinks, ::testing::ValuesIn(LinkCases),
                         [](const auto& c) { return std::string(c.param.name); });

// Links that stay inside the folder are written through, as they always were; the link stays.
struct InsideCase {
  const char* name;
  std::function<void(const fs::path& dir, const fs::path& place)> plant;
  fs::path real;  // the file behind the link, relative to the game folder
};

class InsideLinks : public ::testing::TestWithParam<InsideCase> {};

// Fault shown: a link the player made inside the folder was refused or replaced by a file.
TEST_P(InsideLinks, AreWrittenThrough) {
  Sandbox box;
  const fs::path dir = box.game();
  fs::create_directories(dir / "keep");
  GetParam().plant(dir, SlotFile(dir, 1));
  TSaveGame record;
  uint8_t last = 0;
  EXPECT_EQ(SaveGame(dir, MidGame(), record, last), 1);
  const auto expected = EncodeSaveGame(record);
  EXPECT_EQ(ReadBytes(dir / GetParam().real), std::vector<uint8_t>(expected.begin(), expected.end()));
  EXPECT_TRUE(fs::is_symlink(SlotFile(dir, 1)));
  GameState loaded;
  EXPECT_EQ(LoadSlot(dir, 1, record, loaded), LoadResult::Loaded);
  for (const auto& name : Listing(dir / "keep")) EXPECT_FALSE(fileio::IsTemporaryName(name)) << name;
  box.ExpectOutsideUntouched("after the save");
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, InsideLinks,
    ::testing::Values(
        InsideCase{"IntoASubfolder",
                   [](const fs::path& dir, const fs::path& place) {
                     WriteBytes(dir / "keep" / "one.tvk", {1});
                     fs::create_symlink("keep/one.tvk", place);
                   },
                   "keep/one.tvk"},
        InsideCase{"Absolute",
                   [](const fs::path& dir, const fs::path& place) {
                     WriteBytes(dir / "real.tvk", {1});
                     fs::create_symlink(dir / "real.tvk", place);
                   },
                   "real.tvk"},
        InsideCase{"ChainDownAndBack",
                   [](const fs::path& dir, const fs::path& place) {
                     WriteBytes(dir / "real.tvk", {1});
                     fs::create_symlink("../real.tvk", dir / "keep" / "up");
                     fs::create_symlink("keep/up", place);
                   },
                   "real.tvk"},
        InsideCase{"ThroughAFolderLinkInside",
                   [](const fs::path& dir, const fs::path& place) {
                     WriteBytes(dir / "keep" / "one.tvk", {1});
                     fs::create_directory_symlink("keep", dir / "alias");
                     fs::create_symlink("alias/./one.tvk", place);
                   },
                   "keep/one.tvk"}),
    [](const auto& c) { return std::string(c.param.name); });

// The sweep of killed runs' temporaries looks in the game folder itself and nowhere else.
// Fault shown: ../outside/.notes.txt.tmp999999-1-1 was deleted by the next save.
TEST(Sweep, NeverReachesThroughALink) {
  Sandbox box;
  const fs::path dir = box.game();
  const std::string gone = std::to_string(GonePid());
  WriteBytes(dir / (".Save1.tvk.tmp" + gone + "-1-0"), {1});  // a leftover of the folder's own
  fs::create_directory_symlink("../outside", dir / "notes");
  WriteBytes(dir / "keep.tvk", {1});
  fs::create_symlink("keep.tvk", dir / "Save1.tvk");  // written through: the sweep runs
  TSaveGame record;
  uint8_t last = 0;
  ASSERT_EQ(SaveGame(dir, MidGame(), record, last), 1);
  fileio::SweepStaleTemporaries(dir);
  EXPECT_FALSE(fs::exists(dir / (".Save1.tvk.tmp" + gone + "-1-0")));
  EXPECT_EQ(Listing(dir), (std::vector<std::string>{"Save1.tvk", "Saves.tvk", "keep.tvk", "notes"}));
  box.ExpectOutsideUntouched("after the save and the sweep");
}

enum class Planted { Outside, Dangling, Loop };

// Links to a file outside, dangling links and loops in every file's place (the index too, or
// all but the index, so that slots are reached): play, save, end, sweep. Fault shown: any
// byte, mode or name outside the game folder that changed.
TEST(PlantedLinks, InEveryPlaceLeaveTheOutsideAsItWas) {
  for (const Planted planted : {Planted::Outside, Planted::Dangling, Planted::Loop}) {
    for (const bool indexToo : {true, false}) {
      const std::string when = "planted " + std::to_string(static_cast<int>(planted)) + (indexToo ? " with" : " without") +
                               " the index";
      Sandbox box;
      NoHang guard;
      const fs::path dir = box.game();
      std::vector<fs::path> places{RecordsFile(dir), DamagedRecordsFile(dir)};
      for (int slot = 1; slot <= SlotCount; ++slot) {
        places.push_back(SlotFile(dir, slot));
        places.push_back(HistoryFile(dir, slot));
      }
      if (indexToo) {
        places.push_back(IndexFile(dir));
      } else {
        WriteBytes(IndexFile(dir), {8});
      }
      for (const fs::path& place : places) {
        switch (planted) {
          case Planted::Outside: fs::create_symlink("../outside/victim.txt", place); break;
          case Planted::Dangling: fs::create_symlink("../outside/" + place.filename().string(), place); break;
          case Planted::Loop: fs::create_symlink(place.filename(), place); break;
        }
      }
      // A link with the temporaries' own pattern, to the outside's leftover.
      fs::create_symlink("../outside/.notes.txt.tmp999999-1-1", dir / (".Save1.tvk.tmp" + std::to_string(GonePid()) + "-1-0"));
      const auto linksBefore = Snap(dir);

      GameState s;
      const auto host = PlayAGame(dir, s);
      ASSERT_TRUE(host->ended) << when;
      EXPECT_EQ(host->afterEnd, GameOverSaveText) << when;
      EXPECT_FALSE(host->failures.empty()) << when;
      for (const std::string& why : host->failures) EXPECT_NE(why.find("Не удалось"), std::string::npos) << why;
      box.ExpectOutsideUntouched(when);
      // Every planted link is still there, as it was; only the index, when it was a file, changed.
      auto linksAfter = Snap(dir);
      linksAfter.erase("Saves.tvk");
      auto expected = linksBefore;
      expected.erase("Saves.tvk");
      EXPECT_EQ(linksAfter, expected) << when;
    }
  }
}

}  // namespace
}  // namespace torvik
