// Damaged files must never take the game down: every byte pattern either loads into a state
// the game can play from, or is refused.
#include <gtest/gtest.h>

#include <random>

#include "ai/computer.h"
#include "storage/io_error.h"
#include "storage/records_table.h"
#include "storage/saves.h"
#include "storage_test_support.h"
#include "test_support.h"
#include "seats/turn_loop.h"

namespace torvik {
namespace {

using testing::TempDir;

// States the limits a loaded game must keep. The mover comes from the record, not the state, and
// counts from 0, so it must be below the player count. A failed ASSERT leaves only this helper:
// the calling test goes on.
void ExpectPlayable(const GameState& s, const TSaveGame& save) {
  ASSERT_GE(s.PlayerCount(), MinPlayers);
  ASSERT_LE(s.PlayerCount(), MaxPlayers);
  ASSERT_LT(save.CurrentPlayer, s.PlayerCount());
  for (int f = 1; f <= FirmCount; ++f) {
    ASSERT_GE(s.Board.RateLevel[f], 1);
    ASSERT_LE(s.Board.RateLevel[f], MaxLevel);
  }
  for (const TPlayer& p : s.Players) {
    ASSERT_LE(p.Name.size(), static_cast<std::size_t>(NameCapacity));
    ASSERT_GE(p.Money, 0);
    for (int f = 1; f <= FirmCount; ++f) {
      ASSERT_GE(p.Shares[f], 0);
      ASSERT_LE(p.Shares[f], ShareCap);
    }
  }
}

// Starts from one good save and changes one to four bytes per round. The length stays whole, so a
// bad file must be refused by its content, through the result and not an exception.
TEST(DamagedSaves, EveryMutationLoadsPlayablyOrIsRefused) {
  TempDir dir;
  GameState game = testing::NewGame({"Компьютер", "Аня", "Компьютер"});
  TSaveGame record;
  uint8_t last = 0;
  SaveGame(dir.path(), game, record, last);
  const std::vector<uint8_t> good = testing::ReadBytes(SlotFile(dir.path(), 1));
  ASSERT_EQ(good.size(), SaveGameSize);

  // A fixed seed, so a failing round comes up again in the next run.
  std::mt19937 gen(20261215);
  // Bytes that carry limits are hit more often than the marker tables.
  const std::vector<std::size_t> hot = {0, 12, 76, 80, 1696, 1698, 1710, 1712, 1713, 1714};
  int loaded = 0, refused = 0;
  for (int round = 0; round < 3000; ++round) {
    std::vector<uint8_t> bytes = good;
    const int flips = 1 + static_cast<int>(gen() % 4);
    for (int k = 0; k < flips; ++k) {
      // About half the changes land on a hot offset or up to three bytes behind it, the rest
      // anywhere. The remainder below keeps the position inside the file: 1714 + 3 = 1717 wraps to
      // byte 1.
      const std::size_t at = gen() % 2 == 0 ? hot[gen() % hot.size()] + gen() % 4 : gen() % bytes.size();
      bytes[at % bytes.size()] = static_cast<uint8_t>(gen());
    }
    testing::WriteBytes(SlotFile(dir.path(), 2), bytes);
    GameState s;
    TSaveGame save;
    const LoadResult result = LoadSlot(dir.path(), 2, save, s);
    if (result != LoadResult::Loaded) {
      ++refused;
      // The state was new in this round, so any player in it would mean that a refused file was
      // partly copied.
      EXPECT_TRUE(s.Players.empty());
      continue;
    }
    ++loaded;
    ExpectPlayable(s, save);
    // A computer to move plays its turn from the loaded state without leaving the limits.
    s.CurrentPlayer = save.CurrentPlayer;
    // The load leaves the mover in the record, so it is copied above before Mover is asked.
    if (IsComputer(s.Mover())) {
      FixedClock clock(static_cast<uint32_t>(round));
      Rng rng(clock);
      testing::RecordingView view(s);
      AImoving(s, rng, view);
      ExpectPlayable(s, save);
    }
  }
  // Without these two counts the test could pass with every file refused, or every file loaded,
  // and show nothing.
  EXPECT_GT(loaded, 100);
  EXPECT_GT(refused, 100);
}

// Lengths run from 0 to 1999 and so fall on both sides of the 1716 bytes of a save. Only a file
// shorter than that may end in an IoError; a longer one must load playably or be refused.
TEST(DamagedSaves, RandomFilesOfEverySizeNeverCrash) {
  TempDir dir;
  std::mt19937 gen(7);
  for (int round = 0; round < 400; ++round) {
    std::vector<uint8_t> bytes(gen() % 2000);
    for (auto& b : bytes) b = static_cast<uint8_t>(gen());
    testing::WriteBytes(SlotFile(dir.path(), 3), bytes);
    GameState s;
    TSaveGame save;
    try {
      if (LoadSlot(dir.path(), 3, save, s) == LoadResult::Loaded) ExpectPlayable(s, save);
    } catch (const IoError&) {
      EXPECT_LT(bytes.size(), SaveGameSize);
    }
  }
}

TEST(DamagedRecords, AnyFileIsReadAndUpdatedOrKeptAside) {
  TempDir dir;
  std::mt19937 gen(99);
  for (int round = 0; round < 400; ++round) {
    // Every fifth round takes a length from 0 to 199, which may be short, exact or too long; the
    // others have the exact size and random content.
    std::vector<uint8_t> bytes(round % 5 == 0 ? gen() % 200 : RecordsSize);
    for (auto& b : bytes) b = static_cast<uint8_t>(gen());
    testing::WriteBytes(RecordsFile(dir.path()), bytes);
    TRecords table;
    // Removed each round so that the first name for a damaged file is free again; otherwise a
    // later one would get a numbered name and the comparison below would read the wrong file.
    std::filesystem::remove(DamagedRecordsFile(dir.path()));
    const std::string notice = UpdateRecords(dir.path(), "x", static_cast<int32_t>(gen()), table);
    for (int k = 1; k <= 8; ++k) EXPECT_LE(table.Name(k).size(), 10u);
    const auto after = testing::ReadBytes(RecordsFile(dir.path()));
    // Either the table was written anew at its full size, or the result did not enter and the file
    // is as it was, even if longer than a table.
    EXPECT_TRUE(after.size() == RecordsSize || after == bytes);
    // A short file is kept aside as it was, and said so.
    EXPECT_EQ(notice.empty(), bytes.size() >= RecordsSize);
    if (bytes.size() < RecordsSize) {
      EXPECT_EQ(testing::ReadBytes(DamagedRecordsFile(dir.path())), bytes);
    }
  }
}

}  // namespace
}  // namespace torvik
