// The eight save slots and the index that names the one written last.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "storage/io_error.h"
#include "storage/saves.h"
#include "seats/turn_loop.h"
#include "storage_test_support.h"

namespace torvik {
namespace {

using testing::I32At;
using testing::Listing;
using testing::PutI32At;
using testing::PutU16At;
using testing::ReadBytes;
using testing::TempDir;
using testing::Unwritable;
using testing::WriteBytes;
namespace fs = std::filesystem;

// A game in its middle whose players all differ, so a copy from the wrong place shows.
GameState MidGame(int count, int variant = 0) {
  // The variant shifts money, shares and levels, so that two saves of otherwise equal games can be
  // told apart in the file.
  GameState s;
  for (int i = 0; i < count; ++i) {
    TPlayer p;
    // Names grow with the place: "A", "BB", "CCC". Both the length byte and the letters then tell
    // which player was copied.
    p.Name = std::string(static_cast<std::size_t>(i + 1), static_cast<char>('A' + i));
    for (int f = 1; f <= FirmCount; ++f) {
      p.Shares[f] = 10 * i + f + variant;
      p.HighPrice[f] = static_cast<uint16_t>(200 + f);
      p.LowPrice[f] = static_cast<uint16_t>(50 + i);
    }
    p.Money = 5000 + 111 * i + variant;
    s.Players.push_back(p);
  }
  for (int f = 1; f <= FirmCount; ++f) {
    for (int l = 1; l <= MaxLevel; ++l) {
      s.Board.TrackX[f][l] = static_cast<uint16_t>(100 + 20 * l);
      s.Board.TrackY[f][l] = static_cast<uint16_t>(60 + 40 * f);
    }
    // The remainder keeps high variants within the levels a load accepts: for firm 8 the most is 8
    // + 3 + 19 = 30, and 34 is refused in LoadRefusalTest.
    s.Board.RateLevel[f] = static_cast<uint16_t>(f + 3 + variant % 20);
  }
  // The last player is to move, so the saved mover is count - 1, the highest value that is still
  // valid.
  s.CurrentPlayer = static_cast<uint8_t>(count - 1);
  s.MovesMade = 17;
  // Kept in one byte: eight players give 200, which fits.
  s.MovesLimit = static_cast<uint8_t>(25 * count);
  return s;
}

class SavesTest : public ::testing::Test {
 protected:
  // Returns the slot written. The record and lastSlot live on in the fixture, so a test can look
  // at what the last save put into them.
  int Save(const GameState& s) { return SaveGame(dir.path(), s, record, lastSlot); }
  std::vector<uint8_t> Index() { return ReadBytes(IndexFile(dir.path())); }

  TempDir dir;
  TSaveGame record;
  uint8_t lastSlot = 0;
};

// The ninth save must come back to slot 1. The variant is the number of the save, so the money of
// the first player, at byte 76, tells which save a slot holds: 5009 in slot 1 and 5002 in slot 2.
TEST_F(SavesTest, SlotsGoRoundTheCycleAndTheIndexFollows) {
  for (int n = 1; n <= 9; ++n) {
    const int expected = n == 9 ? 1 : n;
    EXPECT_EQ(Save(MidGame(3, n)), expected) << "save " << n;
    EXPECT_EQ(Index(), std::vector<uint8_t>{static_cast<uint8_t>(expected)});
    EXPECT_EQ(lastSlot, expected);
  }
  // The ninth save replaced the oldest slot; the others keep their own games.
  const auto slot1 = ReadBytes(SlotFile(dir.path(), 1));
  const auto slot2 = ReadBytes(SlotFile(dir.path(), 2));
  EXPECT_EQ(I32At(slot1, 76), 5000 + 9);
  EXPECT_EQ(I32At(slot2, 76), 5000 + 2);
  for (int slot = 1; slot <= 8; ++slot) EXPECT_EQ(fs::file_size(SlotFile(dir.path(), slot)), 1716u);
}

// The bytes found in the index before a save, and the slot that save must take.
struct IndexCase {
  const char* what;
  std::vector<uint8_t> index;
  int slot;
};

class SaveIndexTest : public SavesTest, public ::testing::WithParamInterface<IndexCase> {};

// No slot file exists here, so the choice can rest only on the index. Afterwards the index is one
// byte, however long it was.
TEST_P(SaveIndexTest, NextSlotAndIndexRewrittenAsOneByte) {
  WriteBytes(IndexFile(dir.path()), GetParam().index);
  EXPECT_EQ(Save(MidGame(2)), GetParam().slot);
  EXPECT_EQ(Index(), std::vector<uint8_t>{static_cast<uint8_t>(GetParam().slot)});
  EXPECT_EQ(fs::file_size(SlotFile(dir.path(), GetParam().slot)), 1716u);
}

// 3 leads to 4, and 8 goes round to 1. Values that name no slot, and an empty index, start at 1;
// 255 must not become slot 0 by adding one in a byte. Of a longer index only the first byte
// counts, so 5, 7, 7 gives 6.
INSTANTIATE_TEST_SUITE_P(Indexes, SaveIndexTest,
                         ::testing::Values(IndexCase{"holds 0", {0}, 1}, IndexCase{"holds 9", {9}, 1},
                                           IndexCase{"holds 255, no byte wrap", {255}, 1},
                                           IndexCase{"holds 8", {8}, 1}, IndexCase{"holds 3", {3}, 4},
                                           IndexCase{"empty", {}, 1},
                                           IndexCase{"longer than one byte", {5, 7, 7}, 6}),
                         [](const auto& tc) { return std::to_string(tc.index); });

// A save holds eight places of 80 bytes whatever the number of players. With three players, places
// 3 to 7 must repeat place 0 byte for byte, and the count at byte 1712 tells which places are
// real.
TEST_F(SavesTest, PlacesPastTheCountCopyPlaceZero) {
  const GameState s = MidGame(3);
  ASSERT_EQ(Save(s), 1);
  const auto bytes = ReadBytes(SlotFile(dir.path(), 1));
  ASSERT_EQ(bytes.size(), 1716u);
  EXPECT_EQ(bytes[1712], 3);
  // The mover counts from 0, so the third player is 2.
  EXPECT_EQ(bytes[1713], 2);
  EXPECT_EQ(bytes[1714], 17);
  const std::vector<uint8_t> place0(bytes.begin(), bytes.begin() + 80);
  for (std::size_t place = 3; place < 8; ++place) {
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 80 * place, bytes.begin() + 80 * (place + 1)), place0)
        << "place " << place;
  }
  EXPECT_EQ(bytes[160], 3);  // place 2 is the third player, "CCC"
  EXPECT_EQ(bytes[161], 'C');
  // The record in memory is filled in the same way, not only the file.
  EXPECT_EQ(record.Players[7], s.Players[0]);
}

TEST_F(SavesTest, SavedGameLoadsBackAsItWas) {
  const GameState saved = MidGame(4, 3);
  ASSERT_EQ(Save(saved), 1);
  const auto bytes = ReadBytes(SlotFile(dir.path(), 1));
  const auto expected = EncodeSaveGame(record);
  EXPECT_EQ(bytes, std::vector<uint8_t>(expected.begin(), expected.end()));

  TSaveGame loadedRecord;
  // Starts with two players and another variant, so anything the load failed to replace would
  // differ from the saved game.
  GameState loaded = MidGame(2, 9);  // whatever the new run held before
  ASSERT_EQ(LoadSlot(dir.path(), 1, loadedRecord, loaded), LoadResult::Loaded);
  EXPECT_EQ(loaded.Players, saved.Players);
  EXPECT_EQ(loaded.Board, saved.Board);
  // Mover, moves and count are looked for in the record, which is where the load delivers them;
  // the damaged-save test copies the mover into the state itself.
  EXPECT_EQ(loadedRecord.CurrentPlayer, 3);
  EXPECT_EQ(loadedRecord.MovesMade, 17);
  EXPECT_EQ(loadedRecord.PlayerCount, 4);
}

TEST_F(SavesTest, ListShowsTheSlotsThatOpenAndMarksTheLast) {
  // 1716 zero bytes have a player count of 0 and would be refused on loading. They are listed all
  // the same, as the list goes by which files open and not by their content.
  for (int slot : {1, 2, 5}) WriteBytes(SlotFile(dir.path(), slot), std::vector<uint8_t>(1716, 0));
  WriteBytes(SlotFile(dir.path(), 3), {1, 2, 3});  // wrong size, still offered
  WriteBytes(IndexFile(dir.path()), {2});
  auto items = ListSlots(dir.path(), lastSlot);
  ASSERT_EQ(items.size(), 4u);
  const std::vector<std::pair<int, bool>> expected{{1, false}, {2, true}, {3, false}, {5, false}};
  for (std::size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i].slot, expected[i].first);
    EXPECT_EQ(items[i].last, expected[i].second) << "slot " << items[i].slot;
  }
  // ListSlots also passes on the slot it read from the index.
  EXPECT_EQ(lastSlot, 2);
}

// The index only marks the last slot. When it is missing, empty, out of range or a folder, the
// three slots must still be offered, with none marked.
TEST_F(SavesTest, IndexThatNamesNothingStillListsEverySlot) {
  for (int slot : {1, 2, 5}) WriteBytes(SlotFile(dir.path(), slot), std::vector<uint8_t>(1716, 0));
  // These run in order in one folder, each replacing the index the one before left. The folder
  // comes last, as the file writes before it could not replace a folder.
  const std::vector<std::function<void()>> indexes{
      [&] { fs::remove(IndexFile(dir.path())); },
      [&] { WriteBytes(IndexFile(dir.path()), {}); },
      [&] { WriteBytes(IndexFile(dir.path()), {0}); },
      [&] { WriteBytes(IndexFile(dir.path()), {9}); },
      [&] {  // a folder where the index should be
        // The file from the case before must go first: create_directory does not turn a file into
        // a folder.
        fs::remove(IndexFile(dir.path()));
        fs::create_directory(IndexFile(dir.path()));
      },
  };
  for (std::size_t i = 0; i < indexes.size(); ++i) {
    indexes[i]();
    const auto items = ListSlots(dir.path(), lastSlot);
    ASSERT_EQ(items.size(), 3u) << "index case " << i;
    for (const auto& item : items) EXPECT_FALSE(item.last) << "index case " << i;
  }
  // Only a regular file counts as the index for the load button.
  EXPECT_FALSE(IndexExists(dir.path()));
  fs::remove(IndexFile(dir.path()));
  EXPECT_FALSE(IndexExists(dir.path()));
  // An empty file names no slot but still counts as an index, since IndexExists asks only for a
  // regular file.
  WriteBytes(IndexFile(dir.path()), {});
  EXPECT_TRUE(IndexExists(dir.path()));
}

// Each case breaks one limit of a record the game wrote; loading must refuse it and change nothing.
struct BrokenCase {
  const char* what;
  std::function<void(std::vector<uint8_t>&)> breakIt;
};

class LoadRefusalTest : public SavesTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(LoadRefusalTest, BrokenSlotChangesNothing) {
  // A good save is written first and then damaged in one spot, so the refusal can come only from
  // that spot.
  ASSERT_EQ(Save(MidGame(3)), 1);
  auto bytes = ReadBytes(SlotFile(dir.path(), 1));
  GetParam().breakIt(bytes);
  WriteBytes(SlotFile(dir.path(), 1), bytes);

  const GameState before = MidGame(2, 7);
  // Two players and variant 7, against three players in the file: a load that copied some of it
  // before finding the fault would show here.
  GameState state = before;
  TSaveGame buffer = record;
  // Not the mover that was saved, so that a load writing the file's mover into the buffer before
  // refusing would be noticed.
  buffer.CurrentPlayer = NewGameMark;
  const TSaveGame bufferBefore = buffer;
  EXPECT_EQ(LoadSlot(dir.path(), 1, buffer, state), LoadResult::Broken);
  EXPECT_EQ(state.Players, before.Players);
  EXPECT_EQ(state.Board, before.Board);
  EXPECT_EQ(buffer.CurrentPlayer, bufferBefore.CurrentPlayer);
  EXPECT_EQ(buffer.Players, bufferBefore.Players);
}

// Byte 80 is the name length of place 1, and 160 + 76 the money of place 2. Levels take two bytes
// each from 1696 to 1711, so the first and the last are tried. Mover 3 is just past the end with
// three players, whose numbers are 0 to 2.
INSTANTIATE_TEST_SUITE_P(
    Broken, LoadRefusalTest,
    ::testing::Values(BrokenCase{"count 0", [](auto& b) { b[1712] = 0; }},
                      BrokenCase{"count 9", [](auto& b) { b[1712] = 9; }},
                      BrokenCase{"mover past the count", [](auto& b) { b[1713] = 3; }},
                      BrokenCase{"level 0", [](auto& b) { PutU16At(b, 1696, 0); }},
                      BrokenCase{"level 34", [](auto& b) { PutU16At(b, 1710, 34); }},
                      BrokenCase{"name length 11", [](auto& b) { b[80] = 11; }},
                      BrokenCase{"negative money", [](auto& b) { PutI32At(b, 160 + 76, -1); }},
                      BrokenCase{"shares past the cap", [](auto& b) { PutI32At(b, 12, 900001); }},
                      BrokenCase{"turn 0", [](auto& b) { b[1714] = 0; }}),
    [](const auto& tc) { return std::to_string(tc.index); });

// Slot 4 has no file, while 0 and 9 lie outside the cycle of 1 to 8. All three give the same
// result and none throws.
TEST_F(SavesTest, MissingSlotCannotBeOpened) {
  GameState state = MidGame(2);
  EXPECT_EQ(LoadSlot(dir.path(), 4, record, state), LoadResult::CannotOpen);
  EXPECT_EQ(LoadSlot(dir.path(), 0, record, state), LoadResult::CannotOpen);
  EXPECT_EQ(LoadSlot(dir.path(), 9, record, state), LoadResult::CannotOpen);
}

TEST_F(SavesTest, ShortSlotFileThrowsNamingTheFile) {
  ASSERT_EQ(Save(MidGame(3)), 1);
  auto bytes = ReadBytes(SlotFile(dir.path(), 1));
  // One byte less than a save. Unlike a broken record of full size, a short file is reported by an
  // exception that names it, and the state still has to stay as it was.
  bytes.resize(1715);
  WriteBytes(SlotFile(dir.path(), 1), bytes);
  GameState state = MidGame(2);
  const GameState before = state;
  try {
    LoadSlot(dir.path(), 1, record, state);
    FAIL() << "a short slot file loaded";
  } catch (const IoError& e) {
    EXPECT_NE(std::string(e.what()).find("Save1.tvk"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("за концом файла"), std::string::npos) << e.what();
  }
  EXPECT_EQ(state.Players, before.Players);
}

// A failure in the middle of a save reports itself and leaves every other slot as it was. A
// folder in the slot's place would fail every later save at that slot, so the index moves on.
TEST_F(SavesTest, SlotThatCannotBeWrittenLeavesTheOtherSlots) {
  ASSERT_EQ(Save(MidGame(3, 1)), 1);
  const auto slot1 = ReadBytes(SlotFile(dir.path(), 1));
  fs::create_directory(SlotFile(dir.path(), 2));  // something in the way of slot 2
  try {
    Save(MidGame(3, 2));
    FAIL() << "the save went through";
  } catch (const IoError& e) {
    EXPECT_NE(std::string(e.what()).find("Save2.tvk"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("папка"), std::string::npos) << e.what();
  }
  EXPECT_EQ(Index(), std::vector<uint8_t>{2});
  EXPECT_EQ(lastSlot, 2);
  EXPECT_EQ(ReadBytes(SlotFile(dir.path(), 1)), slot1);
  EXPECT_TRUE(fs::is_directory(SlotFile(dir.path(), 2)));
  // The list holds no temporary file from the failed save.
  EXPECT_EQ(Listing(dir.path()), (std::vector<std::string>{"Save1.tvk", "Save2.tvk", "Saves.tvk"}));
  // The index was moved to 2 although that save failed, so this one goes to 3 and does not meet
  // the folder again.
  EXPECT_EQ(Save(MidGame(3, 3)), 3);
}

// With a folder for an index the next slot is unknown, so the save must stop before it picks one;
// the folder itself is all that is listed afterwards.
TEST_F(SavesTest, UnreadableIndexFailsBeforeAnySlotIsWritten) {
  fs::create_directory(IndexFile(dir.path()));
  EXPECT_THROW(Save(MidGame(2)), IoError);
  EXPECT_EQ(Listing(dir.path()), std::vector<std::string>{"Saves.tvk"});
}

TEST_F(SavesTest, MissingFolderIsReported) {
  EXPECT_THROW(SaveGame(dir.path() / "gone", MidGame(2), record, lastSlot), IoError);
}

TEST_F(SavesTest, ReadOnlySlotFileIsNotReplaced) {
  ASSERT_EQ(Save(MidGame(3, 1)), 1);
  ASSERT_EQ(Save(MidGame(3, 2)), 2);
  // Two saves have left the index at 2. Setting it back to 1 sends the next save to slot 2, which
  // is already there and about to become read-only.
  WriteBytes(IndexFile(dir.path()), {1});  // the next save goes to slot 2 again
  const auto slot2 = ReadBytes(SlotFile(dir.path(), 2));
  Unwritable guard(SlotFile(dir.path(), 2));
  if (!guard.active()) GTEST_SKIP() << "files cannot be made read-only here";
  EXPECT_THROW(Save(MidGame(3, 3)), IoError);
  EXPECT_EQ(ReadBytes(SlotFile(dir.path(), 2)), slot2);
  // Said, and the index moves on, so the next save is not refused at slot 2 for ever.
  EXPECT_EQ(Index(), std::vector<uint8_t>{2});
}

TEST_F(SavesTest, ReadOnlyFolderIsReportedAndKeepsItsFiles) {
  ASSERT_EQ(Save(MidGame(3, 1)), 1);
  const auto slot1 = ReadBytes(SlotFile(dir.path(), 1));
  const auto before = Listing(dir.path());
  {
    // The guard has to end before the folder is compared below; the inner block sees to that.
    Unwritable guard(dir.path());
    if (!guard.active()) GTEST_SKIP() << "folders cannot be made read-only here";
    EXPECT_THROW(Save(MidGame(3, 2)), IoError);
  }
  EXPECT_EQ(Listing(dir.path()), before);
  EXPECT_EQ(ReadBytes(SlotFile(dir.path(), 1)), slot1);
  // Here the index stays at 1, unlike after a single blocked slot: it lies in the read-only folder
  // too and cannot move on.
  EXPECT_EQ(Index(), std::vector<uint8_t>{1});
}

}  // namespace
}  // namespace torvik
