// Files that cannot be turned against the player. Saves travel as archives, and an archive can
// carry symbolic links: a link in any file's place must never make the game write, create or
// delete anything outside its folder. Beside that: saving never stays stuck at one slot, a game
// that is over can be neither saved, nor loaded, nor valued again, a side file with impossible
// figures is not shown, and the error texts stay Russian and readable whatever the locale.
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
#include "storage_test_support.h"
#include "test_support.h"
#include "turns/chronicle.h"
#include "turns/game_end.h"

namespace torvik {
namespace {

using testing::Listing;
using testing::ReadBytes;
using testing::TempDir;
using testing::Unwritable;
using testing::WriteBytes;
namespace fs = std::filesystem;

// Opening a FIFO for reading waits for a writer; if the code under test ever does, the alarm
// ends the run instead of hanging it.
class NoHang {
 public:
  NoHang() { ::alarm(30); }
  ~NoHang() { ::alarm(0); }
};

std::string Message(const std::function<void()>& action) {
  try {
    action();
  } catch (const IoError& e) {
    return e.what();
  }
  return "";
}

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

GameState MidGame(int variant = 0) {
  GameState s = testing::NewGame({"Аня", "Компьютер", "Боря"});
  s.Players[0].Money += variant;
  s.MovesMade = 7;
  return s;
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

// A computer game of two, played to its end in the game folder: it saves every few turns, and
// the end values the holdings, updates the records, tries to save once more and sweeps.
class PlayingHost final : public TurnHost {
 public:
  PlayingHost(GameState& s, const fs::path& dir) : s_(s), dir_(dir) {}
  void Pager() override {}
  void KeysChanged() override {}
  void Pant() override {}
  void Message(std::string_view) override {}
  void WaitForPerson() override { FAIL() << "a person's turn at a table of computers"; }
  void TurnStarting() override {
    if (s_.MovesMade % 7 == 1 || s_.MovesMade == s_.MovesLimit) Try([&] { SaveGameWithHistory(dir_, s_, record_, last_); });
  }
  void TurnChange() override {}
  void EndGame() override {
    ended = true;
    ValueHoldings(s_);
    TRecords table;
    Try([&] { UpdateRecords(dir_, s_.Players[static_cast<std::size_t>(Winner(s_))].Name, s_.Players[0].Money, table); });
    afterEnd = ::torvik::Message([&] { SaveGameWithHistory(dir_, s_, record_, last_); });
    fileio::SweepStaleTemporaries(dir_);
  }
  void Try(const std::function<void()>& action) {
    const std::string why = ::torvik::Message(action);
    if (!why.empty()) failures.push_back(why);
  }
  bool ended = false;
  std::string afterEnd;
  std::vector<std::string> failures;

 private:
  GameState& s_;
  fs::path dir_;
  TSaveGame record_;
  uint8_t last_ = 0;
};

std::unique_ptr<PlayingHost> PlayAGame(const fs::path& dir, GameState& s) {
  s = testing::NewGame({"Компьютер", "Компьютер"});
  FixedClock clock(4242);
  Rng rng(clock);
  auto host = std::make_unique<PlayingHost>(s, dir);
  uint8_t mark = NewGameMark;
  EXPECT_TRUE(RunTurns(s, rng, *host, mark, 0));
  return host;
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

// Saving never stays stuck: whatever keeps the slot after the index's from being written, the
// save says so naming it and the index moves on, so the next save goes to the next slot.
// Fault shown: every later save failing at Save2.tvk with the index left on 1.
struct BlockCase {
  const char* name;
  std::function<bool(const fs::path& place)> make;  // false: cannot be shown here
};

class BlockedSlot : public ::testing::TestWithParam<BlockCase> {};

TEST_P(BlockedSlot, SaysSoAndTheNextSaveGoesOn) {
  TempDir dir;
  NoHang guard;
  TSaveGame record;
  uint8_t last = 0;
  ASSERT_EQ(SaveGame(dir.path(), MidGame(1), record, last), 1);
  ASSERT_EQ(SaveGame(dir.path(), MidGame(2), record, last), 2);
  WriteBytes(IndexFile(dir.path()), {1});
  std::unique_ptr<Unwritable> readOnly;
  if (std::string(GetParam().name) == "ReadOnlyFile") {
    readOnly = std::make_unique<Unwritable>(SlotFile(dir.path(), 2));
    if (!readOnly->active()) GTEST_SKIP() << "files cannot be made read-only here";
  } else {
    fs::remove(SlotFile(dir.path(), 2));
    if (!GetParam().make(SlotFile(dir.path(), 2))) GTEST_SKIP();
  }
  const std::string why = Message([&] { SaveGame(dir.path(), MidGame(3), record, last); });
  EXPECT_NE(why.find("Не удалось записать файл Save2.tvk: "), std::string::npos) << why;
  EXPECT_EQ(ReadBytes(IndexFile(dir.path())), std::vector<uint8_t>{2});
  EXPECT_EQ(last, 2);
  EXPECT_EQ(SaveGame(dir.path(), MidGame(4), record, last), 3);
  EXPECT_EQ(SaveGame(dir.path(), MidGame(5), record, last), 4);
}

INSTANTIATE_TEST_SUITE_P(
    Causes, BlockedSlot,
    ::testing::Values(BlockCase{"ReadOnlyFile", [](const fs::path&) { return true; }},
                      BlockCase{"LinkToItself",
                                [](const fs::path& p) {
                                  fs::create_symlink(p.filename(), p);
                                  return true;
                                }},
                      BlockCase{"LinkIntoAMissingFolder",
                                [](const fs::path& p) {
                                  fs::create_symlink("missing/Save2.tvk", p);
                                  return true;
                                }},
                      BlockCase{"LinkOutOfTheFolder",
                                [](const fs::path& p) {
                                  fs::create_symlink("../Save2.tvk", p);
                                  return true;
                                }},
                      BlockCase{"Folder",
                                [](const fs::path& p) {
                                  fs::create_directory(p);
                                  return true;
                                }},
                      BlockCase{"LinkToTheGameFolder",
                                [](const fs::path& p) {
                                  fs::create_directory_symlink(".", p);
                                  return true;
                                }},
                      BlockCase{"Fifo", [](const fs::path& p) { return ::mkfifo(p.c_str(), 0644) == 0; }},
                      // A temporary that cannot be made beside the slot (its name would be
                      // too long here; a full disk fails at the same step).
                      BlockCase{"NameTooLongForTheTemporary",
                                [](const fs::path& p) {
                                  const std::string longName(250, 'x');
                                  WriteBytes(p.parent_path() / longName, {1});
                                  fs::create_symlink(longName, p);
                                  return true;
                                }}),
    [](const auto& c) { return std::string(c.param.name); });

// A game that is over cannot be saved, whatever its end's file writes did.
// Fault shown: the save held move 51 of 50, and loaded it played a 51st move.
struct OverCase {
  const char* name;
  std::function<void(GameState&)> make;
};

class OverGame : public ::testing::TestWithParam<OverCase> {};

TEST_P(OverGame, CannotBeSaved) {
  TempDir dir;
  GameState s = testing::NewGame({"Аня", "Боря"});
  s.MovesMade = 20;
  GetParam().make(s);
  ASSERT_TRUE(s.Over());
  TSaveGame record;
  uint8_t last = 0;
  EXPECT_EQ(Message([&] { SaveGame(dir.path(), s, record, last); }), GameOverSaveText);
  EXPECT_EQ(Message([&] { SaveGameWithHistory(dir.path(), s, record, last); }), GameOverSaveText);
  EXPECT_TRUE(Listing(dir.path()).empty());
  EXPECT_EQ(last, 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, OverGame,
                         ::testing::Values(OverCase{"PastTheLastMove", [](GameState& s) { s.MovesMade = 51; }},
                                           OverCase{"Valued", [](GameState& s) { ValueHoldings(s); }},
                                           OverCase{"ValuedAtItsEnd",
                                                    [](GameState& s) {
                                                      s.MovesMade = 51;
                                                      ValueHoldings(s);
                                                    }}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST(OverGame, TheLastMoveCanStillBeSaved) {
  TempDir dir;
  GameState s = testing::NewGame({"Аня", "Боря"});
  s.MovesMade = 50;
  EXPECT_FALSE(s.Over());
  TSaveGame record;
  uint8_t last = 0;
  EXPECT_EQ(SaveGame(dir.path(), s, record, last), 1);
  GameState loaded;
  EXPECT_EQ(LoadSlot(dir.path(), 1, record, loaded), LoadResult::Loaded);
}

// Fault shown: the holdings valued twice (the shares stay), the records given twice the result.
TEST(OverGame, IsValuedOnce) {
  GameState s = testing::NewGame({"Аня", "Боря"});
  EXPECT_TRUE(ValueHoldings(s));
  const auto valued = s.Players;
  EXPECT_FALSE(ValueHoldings(s));
  EXPECT_EQ(s.Players, valued);
  EXPECT_EQ(s.Players[0].Money, 7400);
}

// A slot with a turn past the game's last is refused as damaged, and changes nothing.
TEST(OverGame, ASlotPastItsLastTurnIsRefused) {
  TempDir dir;
  GameState s = testing::NewGame({"Аня", "Боря"});
  s.MovesMade = 50;
  TSaveGame record;
  uint8_t last = 0;
  ASSERT_EQ(SaveGame(dir.path(), s, record, last), 1);
  auto bytes = ReadBytes(SlotFile(dir.path(), 1));
  bytes[1714] = 51;
  WriteBytes(SlotFile(dir.path(), 1), bytes);
  GameState loaded;
  TSaveGame buffer;
  buffer.MovesMade = 3;
  EXPECT_EQ(LoadSlot(dir.path(), 1, buffer, loaded), LoadResult::Broken);
  EXPECT_TRUE(loaded.Players.empty());
  EXPECT_EQ(buffer.MovesMade, 3);
}

// The whole course: a game whose records cannot be written (a folder in their place) ends, the
// end's save is refused, and the last save made in play resumes before the end.
TEST(OverGame, RecordsThatFailAtTheEndDoNotLetItBeSavedAgain) {
  TempDir dir;
  fs::create_directory(RecordsFile(dir.path()));
  GameState s;
  const auto host = PlayAGame(dir.path(), s);
  ASSERT_TRUE(host->ended);
  ASSERT_EQ(host->failures.size(), 1u);
  EXPECT_NE(host->failures[0].find("Records.tvk"), std::string::npos) << host->failures[0];
  EXPECT_EQ(host->afterEnd, GameOverSaveText);
  EXPECT_TRUE(s.Valued);
  const auto valued = s.Players;
  EXPECT_FALSE(ValueHoldings(s));
  EXPECT_EQ(s.Players, valued);
  uint8_t last = 0;
  for (const SlotItem& item : ListSlots(dir.path(), last)) {
    GameState loaded;
    TSaveGame record;
    ASSERT_EQ(LoadSlot(dir.path(), item.slot, record, loaded), LoadResult::Loaded) << item.slot;
    EXPECT_LE(record.MovesMade, 50);
    if (item.last) {
      EXPECT_EQ(record.MovesMade, 50);
    }
  }
}

// A side file with a valid fingerprint and checksum but figures no game can reach is ignored,
// as a broken one is. Fault shown: move 255 of 50, or worths of 9.2·10¹⁸, drawn as history.
struct SideCase {
  const char* name;
  std::function<void(GameHistory&)> change;
  bool shown;
};

// Two players at move 7: points 0..6, moves 1..6 (seats 0,1,0,1,0,1).
GameState TwoAtMoveSeven() {
  GameState s = testing::NewGame({"Аня", "Боря"});
  s.History.Points.push_back(PointOf(s, 0));
  for (int move = 1; move <= 6; ++move) {
    MoveRecord record;
    record.Move = static_cast<uint8_t>(move);
    record.Seat = static_cast<uint8_t>((move - 1) % 2);
    record.Trades = {{1, false, 3, 100}};
    record.RollAt = 1;
    s.History.Moves.push_back(record);
    s.History.Points.push_back(PointOf(s, move));
  }
  s.MovesMade = 7;
  return s;
}

class ImpossibleSideFile : public ::testing::TestWithParam<SideCase> {};

TEST_P(ImpossibleSideFile, IsNotShown) {
  TempDir dir;
  GameState s = TwoAtMoveSeven();
  TSaveGame record;
  uint8_t last = 0;
  ASSERT_EQ(SaveGame(dir.path(), s, record, last), 1);
  GameHistory history = s.History;
  GetParam().change(history);
  const auto slotBytes = ReadBytes(SlotFile(dir.path(), 1));
  WriteBytes(HistoryFile(dir.path(), 1), EncodeHistory(history, 2, Fingerprint(slotBytes)));
  GameState loaded;
  ASSERT_EQ(LoadSlotWithHistory(dir.path(), 1, record, loaded), LoadResult::Loaded);
  if (GetParam().shown) {
    EXPECT_EQ(loaded.History, history);
  } else {
    EXPECT_TRUE(loaded.History.Points.empty() && loaded.History.Moves.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Figures, ImpossibleSideFile,
    ::testing::Values(
        SideCase{"AsWritten", [](GameHistory&) {}, true},
        SideCase{"WorthAtTheMost",
                 [](GameHistory& h) { h.Points.back().Worth[1] = int64_t{MoneyMax} + int64_t{8} * ShareCap * 330; }, true},
        SideCase{"PointMove255Of50",
                 [](GameHistory& h) {
                   h.Points.back().Move = 255;
                   h.Moves.clear();
                 },
                 false},
        SideCase{"PointsPastTheSlotsTurn",
                 [](GameHistory& h) {
                   for (auto& p : h.Points) p.Move = static_cast<uint8_t>(p.Move + 10);
                   for (auto& m : h.Moves) {
                     m.Move = static_cast<uint8_t>(m.Move + 10);
                     m.Seat = static_cast<uint8_t>((m.Move - 1) % 2);
                   }
                 },
                 false},
        SideCase{"Worth9e18", [](GameHistory& h) { h.Points.back().Worth[0] = int64_t{9200000000000000000}; }, false},
        SideCase{"WorthPastTheMost",
                 [](GameHistory& h) { h.Points.back().Worth[1] = int64_t{MoneyMax} + int64_t{8} * ShareCap * 330 + 1; },
                 false},
        SideCase{"NegativeWorth", [](GameHistory& h) { h.Points[2].Worth[0] = -1; }, false},
        SideCase{"SeatOutOfTurn", [](GameHistory& h) { h.Moves[2].Seat = 1; }, false},
        SideCase{"MoveNotLeadingToItsPoint",
                 [](GameHistory& h) {
                   h.Moves[3].Move = 3;
                   h.Moves[3].Seat = 0;
                 },
                 false},
        SideCase{"MoreMovesThanPoints",
                 [](GameHistory& h) { h.Points.erase(h.Points.begin(), h.Points.begin() + 2); }, false},
        SideCase{"PriceAboveTheTop", [](GameHistory& h) { h.Moves[0].Trades = {{2, false, 5, 340}}; }, false},
        SideCase{"PurchaseOf900000At330", [](GameHistory& h) { h.Moves[0].Trades = {{2, false, 900000, 330}}; },
                 true},
        SideCase{"PriceOffTheStep", [](GameHistory& h) { h.Moves[0].Trades = {{2, true, 5, 105}}; }, false}),
    [](const auto& c) { return std::string(c.param.name); });

// The error texts never carry the system's own words, which follow the locale (under CP1251
// they came out as "ошибка ввода-вывода 36 (������)"): every cause is Russian UTF-8, and a rare
// one keeps its number and its symbolic name.
bool IsUtf8(const std::string& s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (std::size_t k = 1; k < n; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
    }
    i += n;
  }
  return true;
}

TEST(ErrorTexts, AreRussianAndReadableForEveryCause) {
  for (int err = 1; err < 134; ++err) {
    const std::string text = fileio::ReasonText(err);
    EXPECT_TRUE(IsUtf8(text)) << err;
    EXPECT_NE(text.find("\xD0"), std::string::npos) << err << ": " << text;  // Cyrillic
  }
  EXPECT_EQ(fileio::ReasonText(ENAMETOOLONG), "слишком длинное имя файла");
  EXPECT_EQ(fileio::ReasonText(EPROTO), "ошибка ввода-вывода " + std::to_string(EPROTO) + " (EPROTO)");
}

}  // namespace
}  // namespace torvik
