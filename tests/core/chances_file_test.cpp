// The chances' side file beside the slots and the autosave: what is written reads back, a file
// that does not belong to its save or is damaged in any way means no history (never a refused
// game), and the session keeps the history with the game through a save, a load and "Продолжить".
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "resume_fixture.h"
#include "resume_support.h"
#include "session/game_session.h"
#include "storage/autosave.h"
#include "storage/chances_file.h"
#include "storage/history_file.h"
#include "storage_test_support.h"
#include "test_support.h"

namespace torvik {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

constexpr uint64_t SlotPrint = 0x1234'5678'9abc'def0ull;

// The start and the moves 1..`moves` of a game of `players`, each point's chances adding up to 1.
std::vector<SavedChance> History(int players, int moves) {
  std::vector<SavedChance> points;
  for (int turn = 0; turn <= moves; ++turn) {
    SavedChance p{turn, turn == 0 ? -1 : (turn - 1) % players, {}};
    double total = 0;
    for (int k = 0; k < players; ++k) {
      p.Chance.push_back(1.0 + (turn * 7 + k * 3) % 11);
      total += p.Chance.back();
    }
    for (double& c : p.Chance) c /= total;
    points.push_back(p);
  }
  return points;
}

// The fingerprint at the end made again, so that a change reaches the field it is made in.
void Reseal(std::vector<uint8_t>& bytes) {
  bytes.resize(bytes.size() - 8);
  const uint64_t sum = Fingerprint(bytes);
  for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<uint8_t>(sum >> (8 * i)));
}

void PutU64(std::vector<uint8_t>& bytes, std::size_t at, uint64_t v) {
  for (int i = 0; i < 8; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

// Where the fields lie in a file of 3 players: the header's 16 bytes, the u16 count, then 26 bytes a point.
constexpr std::size_t CountAt = 16;
constexpr std::size_t FirstPoint = 18;
constexpr std::size_t PointSize = 2 + 8 * 3;

TEST(ChancesFile, WhatIsWrittenReadsBack) {
  for (const auto& [players, moves] : std::vector<std::pair<int, int>>{{2, 0}, {3, 17}, {8, 200}}) {
    const std::vector<SavedChance> points = History(players, moves);
    const std::vector<uint8_t> bytes = EncodeChances(points, players, moves + 1, SlotPrint);
    const auto back = DecodeChances(bytes, players, moves + 1, SlotPrint);
    ASSERT_TRUE(back.has_value()) << players << " players, " << moves << " moves";
    EXPECT_EQ(*back, points);  // exactly: the chances are kept as their bits
  }
  // No history at all is a history too: a game whose chances were never worked out.
  EXPECT_EQ(DecodeChances(EncodeChances({}, 2, 1, SlotPrint), 2, 1, SlotPrint), std::vector<SavedChance>{});
}

TEST(ChancesFile, AFileThatIsNotTheSavesOwnOrIsDamagedIsNoHistory) {
  const std::vector<SavedChance> points = History(3, 5);
  const std::vector<uint8_t> good = EncodeChances(points, 3, 6, SlotPrint);
  ASSERT_TRUE(DecodeChances(good, 3, 6, SlotPrint).has_value());
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
    int players = 3;
    int move = 6;
    uint64_t print = SlotPrint;
  };
  const auto field = [](std::size_t at, uint8_t value) {
    return [at, value](std::vector<uint8_t>& b) {
      b[at] = value;
      Reseal(b);
    };
  };
  const auto chance = [](std::size_t point, std::size_t seat, double value) {
    return [point, seat, value](std::vector<uint8_t>& b) {
      PutU64(b, FirstPoint + point * PointSize + 2 + 8 * seat, std::bit_cast<uint64_t>(value));
      Reseal(b);
    };
  };
  const std::vector<Case> cases = {
      {"no bytes", [](std::vector<uint8_t>& b) { b.clear(); }},
      {"cut short", [](std::vector<uint8_t>& b) { b.resize(b.size() - 1); }},
      {"cut in the header", [](std::vector<uint8_t>& b) { b.resize(12); }},
      {"a byte changed, the sum not", [](std::vector<uint8_t>& b) { b[FirstPoint + 5] ^= 0x10; }},
      {"another magic", field(3, 'X')},
      {"a later version", field(4, 2)},
      {"version 0", field(4, 0)},
      {"a byte more", [](std::vector<uint8_t>& b) {
         b.insert(b.end() - 8, 0);
         Reseal(b);
       }},
      {"a point more than counted", field(CountAt, 7)},
      {"far too many points", field(CountAt + 1, 0xFF)},
      {"an older save of the slot", [](std::vector<uint8_t>&) {}, 3, 6, SlotPrint + 1},
      {"a save at another move", [](std::vector<uint8_t>&) {}, 3, 7},
      {"a save of another table", [](std::vector<uint8_t>&) {}, 4, 6},
      {"no table at all", [](std::vector<uint8_t>&) {}, 1, 6},
      {"a point past the save's move", field(FirstPoint + 5 * PointSize, 9)},
      {"points out of order", field(FirstPoint + 2 * PointSize, 0)},
      {"a point twice", field(FirstPoint + 2 * PointSize, 1)},
      {"the start with a mover", field(FirstPoint + 1, 0)},
      {"a move by the wrong seat", field(FirstPoint + PointSize + 1, 2)},
      {"a chance that is not a number", chance(1, 0, std::numeric_limits<double>::quiet_NaN())},
      {"an endless chance", chance(1, 0, std::numeric_limits<double>::infinity())},
      {"a chance below 0", chance(2, 1, -0.25)},
      {"a chance above 1", chance(2, 1, 1.5)},
      {"chances that do not add up to 1", chance(3, 2, 0.0)},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = good;
    c.damage(bytes);
    EXPECT_FALSE(DecodeChances(bytes, c.players, c.move, c.print).has_value()) << c.what;
  }
  // A file far past the largest the game writes is not even read whole.
  TempDir dir;
  std::vector<uint8_t> huge(1 << 20, 0);
  WriteBytes(ChancesFile(dir.path(), 1), huge);
  EXPECT_TRUE(ReadChancesFile(ChancesFile(dir.path(), 1), 3, 6, SlotPrint).empty());
  // Nor is a folder in the file's place, or no file.
  std::filesystem::create_directory(ChancesFile(dir.path(), 2));
  EXPECT_TRUE(ReadChancesFile(ChancesFile(dir.path(), 2), 3, 6, SlotPrint).empty());
  EXPECT_TRUE(ReadChancesFile(ChancesFile(dir.path(), 3), 3, 6, SlotPrint).empty());
}

std::vector<coach::ChancePoint> Points(int players, int moves) {
  std::vector<coach::ChancePoint> out;
  for (const SavedChance& p : History(players, moves)) out.push_back({p.Turn, p.Mover, p.Chance});
  return out;
}

bool SamePoints(const std::vector<coach::ChancePoint>& a, const std::vector<coach::ChancePoint>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].Turn != b[i].Turn || a[i].Mover != b[i].Mover || a[i].Chance != b[i].Chance) return false;
  }
  return true;
}

// The session keeps the history with the game: a slot and the autosave each get their own side
// file, a load and "Продолжить" bring it back, and one that belongs to another save brings none
// while the game itself loads as ever.
TEST(ChancesFile, TheSessionKeepsTheHistoryWithEachSave) {
  TempDir dir;
  const std::string folder = dir.path().string();
  FixedClock clock(1111);
  const std::vector<coach::ChancePoint> history = Points(2, 0);
  {
    GameSession a(clock, folder);
    testing::SetUpGame(a, {"Аня", "Борис"});
    for (const coach::ChancePoint& p : history) a.KeepChance(p);
    // A point for a move already held replaces it.
    coach::ChancePoint again = history.back();
    again.Chance = {0.5, 0.5};
    a.KeepChance(again);
    a.KeepChance(history.back());
    EXPECT_TRUE(SamePoints(a.Chances, history));
    EXPECT_EQ(a.Save(), 1);
    ASSERT_TRUE(a.Autosave());
    // The next save, of another game, goes to slot 2 with its own history.
    testing::SetUpGame(a, {"Вера", "Глеб", "Дина"});
    EXPECT_TRUE(a.Chances.empty());
    a.KeepChance({0, -1, {0.2, 0.3, 0.5}});
    EXPECT_EQ(a.Save(), 2);
  }
  for (const char* name : {"Save1.tvc", "Save2.tvc", "Autosave.tvc"}) {
    EXPECT_TRUE(std::filesystem::exists(dir.path() / name)) << name;
  }
  const auto load = [&](int slot) {
    GameSession b(clock, folder);
    EXPECT_EQ(slot == 0 ? b.LoadAutosave() : b.Load(slot), LoadResult::Loaded) << slot;
    return b.Chances;
  };
  EXPECT_TRUE(SamePoints(load(1), history));
  EXPECT_TRUE(SamePoints(load(0), history));
  EXPECT_TRUE(SamePoints(load(2), {{0, -1, {0.2, 0.3, 0.5}}}));

  // Side files that are not the save's own: the game loads, with no history of chances.
  struct Case {
    const char* what;
    std::function<void()> spoil;
    int slot;
  };
  const std::vector<Case> cases = {
      {"slot 2's file beside slot 1", [&] {
         std::filesystem::copy_file(dir.path() / "Save2.tvc", dir.path() / "Save1.tvc",
                                    std::filesystem::copy_options::overwrite_existing);
       }, 1},
      {"slot 1's file beside the autosave", [&] {
         std::filesystem::copy_file(dir.path() / "Save1.tvc", dir.path() / "Autosave.tvc",
                                    std::filesystem::copy_options::overwrite_existing);
       }, 0},
      {"a file cut short", [&] {
         auto bytes = ReadBytes(dir.path() / "Save2.tvc");
         bytes.resize(bytes.size() / 2);
         WriteBytes(dir.path() / "Save2.tvc", bytes);
       }, 2},
      {"no file", [&] { std::filesystem::remove(dir.path() / "Save2.tvc"); }, 2},
  };
  for (const Case& c : cases) {
    c.spoil();
    GameSession b(clock, folder);
    EXPECT_EQ(c.slot == 0 ? b.LoadAutosave() : b.Load(c.slot), LoadResult::Loaded) << c.what;
    EXPECT_TRUE(b.Chances.empty()) << c.what;
    EXPECT_FALSE(b.Game.Players.empty()) << c.what;
  }
  // The game's end takes the autosave's history with the autosave.
  RemoveAutosave(dir.path());
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "Autosave.tvc"));
}

}  // namespace
}  // namespace torvik
