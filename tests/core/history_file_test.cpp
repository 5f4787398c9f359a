// The history side file beside every save slot: it round-trips, and every way it can fail to
// belong to its slot leaves the loaded game with a fresh history and no message.
#include <gtest/gtest.h>

#include <functional>

#include "storage/history_file.h"
#include "storage/saves.h"
#include "storage_test_support.h"
#include "test_support.h"
#include "turns/chronicle.h"

namespace torvik {
namespace {

using testing::Listing;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// A game of three in its 7th move with six moves of history, trades on both sides of the rolls.
GameState GameWithHistory() {
  GameState s = testing::NewGame({"Аня", "Компьютер", "Компьютер"});
  s.History.Points.push_back(PointOf(s, 0));
  for (int move = 1; move <= 6; ++move) {
    s.Board.RateLevel[static_cast<std::size_t>(move)] = static_cast<uint16_t>(10 + move);
    s.Players[1].Money = 5000 + 1000 * move;
    MoveRecord record;
    record.Move = static_cast<uint8_t>(move);
    record.Seat = static_cast<uint8_t>((move - 1) % 3);
    record.RollFirm = static_cast<uint8_t>(move);
    record.RollStep = 2;
    record.RollDown = move % 2 == 0;
    record.FreeFirm = static_cast<uint8_t>(move == 3 ? 0 : 8);
    record.FreeStep = 5;
    record.FreeDown = true;
    record.Trades = {{1, true, 3, 100}, {2, false, 900000, 330}, {3, false, 7, 10}};
    record.RollAt = 2;
    record.Dropped = move == 5 ? 12 : 0;
    s.History.Moves.push_back(record);
    s.History.Points.push_back(PointOf(s, move));
  }
  s.History.Points.back().Worth[0] = int64_t{1} << 32;  // past any 32-bit field
  s.CurrentPlayer = 0;
  s.MovesMade = 7;
  return s;
}

class HistoryFileTest : public ::testing::Test {
 protected:
  int Save(const GameState& s) { return SaveGameWithHistory(dir.path(), s, record, lastSlot); }
  GameState Load(int slot) {
    GameState loaded;
    loaded.History.Points.resize(3);  // whatever was there before goes
    EXPECT_EQ(LoadSlotWithHistory(dir.path(), slot, record, loaded), LoadResult::Loaded);
    return loaded;
  }

  TempDir dir;
  TSaveGame record;
  uint8_t lastSlot = 0;
};

TEST_F(HistoryFileTest, TheHistoryComesBackWithItsSlot) {
  const GameState s = GameWithHistory();
  ASSERT_EQ(Save(s), 1);
  EXPECT_EQ(Listing(dir.path()), (std::vector<std::string>{"Save1.tvh", "Save1.tvk", "Saves.tvk"}));
  // The slot file keeps its layout; the side file is extra.
  EXPECT_EQ(ReadBytes(SlotFile(dir.path(), 1)).size(), SaveGameSize);
  const GameState loaded = Load(1);
  EXPECT_EQ(loaded.History, s.History);
  EXPECT_EQ(loaded.Players, s.Players);

  // The turn loop carries on from it rather than starting afresh.
  GameState resumed = loaded;
  resumed.MovesMade = 7;
  BeginHistory(resumed);
  EXPECT_EQ(resumed.History, s.History);
}

TEST_F(HistoryFileTest, TheLayoutIsLittleEndianAndVersioned) {
  GameState s = testing::NewGame({"Аня", "Борис"});
  s.History.Points.push_back(PointOf(s, 0));
  const auto bytes = EncodeHistory(s.History, 2, 0x0102030405060708ull);
  const std::vector<uint8_t> head(bytes.begin(), bytes.begin() + 17);
  EXPECT_EQ(head, (std::vector<uint8_t>{'T', 'V', 'K', 'H', 1, 0, 8, 7, 6, 5, 4, 3, 2, 1, 2, 1, 0}));
  // One point: move 0, eight levels of 10, two worths of 7400; no moves; the sum.
  ASSERT_EQ(bytes.size(), 17u + 1 + 8 + 2 * 8 + 2 + 8);
  EXPECT_EQ(bytes[17], 0);
  EXPECT_EQ(bytes[18], 10);
  EXPECT_EQ(bytes[26], 7400 & 0xFF);
  EXPECT_EQ(bytes[27], 7400 >> 8);
}

// Each way a side file can fail to belong: the game loads with an empty history.
struct Spoil {
  const char* what;
  std::function<void(const std::filesystem::path& side, const std::filesystem::path& dir)> apply;
};

class IgnoredSideFile : public HistoryFileTest, public ::testing::WithParamInterface<Spoil> {};

TEST_P(IgnoredSideFile, LeavesAFreshHistory) {
  GameState s = GameWithHistory();
  ASSERT_EQ(Save(s), 1);
  GetParam().apply(HistoryFile(dir.path(), 1), dir.path());
  const GameState loaded = Load(1);
  EXPECT_TRUE(loaded.History.Points.empty());
  EXPECT_TRUE(loaded.History.Moves.empty());
  EXPECT_EQ(loaded.Players.size(), 3u);  // the slot itself loads as ever

  // The turn loop then starts the history at the loaded move.
  GameState resumed = loaded;
  resumed.MovesMade = 7;
  BeginHistory(resumed);
  ASSERT_EQ(resumed.History.Points.size(), 1u);
  EXPECT_EQ(resumed.History.Points[0].Move, 6);
}

void Patch(const std::filesystem::path& file, std::size_t at, uint8_t value) {
  auto bytes = ReadBytes(file);
  bytes.at(at) = value;
  WriteBytes(file, bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, IgnoredSideFile,
    ::testing::Values(
        Spoil{"missing", [](const auto& side, const auto&) { std::filesystem::remove(side); }},
        Spoil{"empty", [](const auto& side, const auto&) { WriteBytes(side, {}); }},
        Spoil{"short",
              [](const auto& side, const auto&) {
                auto bytes = ReadBytes(side);
                bytes.resize(bytes.size() - 9);
                WriteBytes(side, bytes);
              }},
        Spoil{"one byte changed", [](const auto& side, const auto&) { Patch(side, 40, 0x55); }},
        Spoil{"wrong version",
              [](const auto& side, const auto&) {
                // A sound file of a later version: its own sum fits, the version does not.
                auto bytes = ReadBytes(side);
                bytes[4] = 2;
                bytes.resize(bytes.size() - 8);
                const uint64_t sum = Fingerprint(bytes);
                for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<uint8_t>(sum >> (8 * i)));
                WriteBytes(side, bytes);
              }},
        Spoil{"from another game",
              [](const auto& side, const auto& dir) {
                // Slot 2 holds another game; its side file is put beside slot 1.
                GameState other = GameWithHistory();
                other.Players[0].Money = 1;
                TSaveGame record;
                uint8_t last = 1;
                ASSERT_EQ(SaveGameWithHistory(dir, other, record, last), 2);
                std::filesystem::copy_file(HistoryFile(dir, 2), side,
                                           std::filesystem::copy_options::overwrite_existing);
              }},
        Spoil{"slot saved again without it",
              [](const auto&, const auto& dir) {
                GameState later = GameWithHistory();
                later.Players[2].Money = 77;
                TSaveGame record;
                uint8_t last = 0;
                WriteBytes(IndexFile(dir), {0});
                SaveGame(dir, later, record, last);  // the slot alone, as an older game would
              }},
        Spoil{"a folder in its place",
              [](const auto& side, const auto&) {
                std::filesystem::remove(side);
                std::filesystem::create_directory(side);
              }}),
    [](const ::testing::TestParamInfo<Spoil>& way) {
      std::string name = way.param.what;
      for (char& c : name) c = c == ' ' ? '_' : c;
      return name;
    });

TEST(HistoryCodec, OutOfRangeValuesAreRefused) {
  GameState s = GameWithHistory();
  const uint64_t print = 99;
  ASSERT_TRUE(DecodeHistory(EncodeHistory(s.History, 3, print), 3, print).has_value());
  EXPECT_FALSE(DecodeHistory(EncodeHistory(s.History, 3, print), 2, print).has_value());  // other player count
  EXPECT_FALSE(DecodeHistory(EncodeHistory(s.History, 3, print), 3, print + 1).has_value());
  const std::vector<std::function<void(GameHistory&)>> spoils = {
      [](GameHistory& h) { h.Points[2].Levels[4] = 34; },
      [](GameHistory& h) { h.Points[2].Move = 9; },  // a gap in the moves
      [](GameHistory& h) { h.Moves[1].Seat = 3; },
      [](GameHistory& h) { h.Moves[1].RollFirm = 9; },
      [](GameHistory& h) { h.Moves[1].Trades[0].Price = 340; },
      [](GameHistory& h) { h.Moves[1].Trades[0].Count = 0; },
      [](GameHistory& h) { h.Points.clear(); },
  };
  for (std::size_t i = 0; i < spoils.size(); ++i) {
    GameHistory h = s.History;
    spoils[i](h);
    EXPECT_FALSE(DecodeHistory(EncodeHistory(h, 3, print), 3, print).has_value()) << "spoil " << i;
  }
}

}  // namespace
}  // namespace torvik
