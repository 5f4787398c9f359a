// The history side file beside every save slot: it round-trips, and every way it can fail to
// belong to its slot leaves the loaded game with a fresh history and no message.
#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "storage/byte_io.h"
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
    // A hint asked, a program's fault, and both.
    record.Notes = move == 2 ? NoteHint : move == 4 ? NoteSeatFault : move == 6 ? KnownMoveNotes : 0;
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
  // The move log still says that a hint was asked.
  EXPECT_NE(MoveLine(loaded, loaded.History.Moves[1]).find(ToCp1251("подсказка")), std::string::npos);
  EXPECT_EQ(MoveLine(loaded, loaded.History.Moves[0]).find(ToCp1251("подсказка")), std::string::npos);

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
  EXPECT_EQ(head, (std::vector<uint8_t>{'T', 'V', 'K', 'H', 2, 0, 8, 7, 6, 5, 4, 3, 2, 1, 2, 1, 0}));
  // One point: move 0, eight levels of 10, two worths of 7400; no moves; the sum.
  ASSERT_EQ(bytes.size(), 17u + 1 + 8 + 2 * 8 + 2 + 8);
  EXPECT_EQ(bytes[17], 0);
  EXPECT_EQ(bytes[18], 10);
  EXPECT_EQ(bytes[26], 7400 & 0xFF);
  EXPECT_EQ(bytes[27], 7400 >> 8);

  // A move's notes close its record, after its trades.
  s.History.Moves.push_back(MoveRecord{.Move = 1, .Trades = {{3, true, 2, 100}}, .Notes = NoteHint});
  s.History.Points.push_back(PointOf(s, 1));
  const auto withMove = EncodeHistory(s.History, 2, 1);
  EXPECT_EQ(withMove[withMove.size() - 9], NoteHint);
  EXPECT_EQ(withMove[withMove.size() - 10], 0);  // the high byte of the trade's price
}

// A side file as the game wrote it before moves kept their notes: the same layout, version 1,
// without a notes byte per move.
std::vector<uint8_t> Version1File(uint64_t slotPrint) {
  bytes::Writer w;
  w.Raw(std::array<uint8_t, 4>{'T', 'V', 'K', 'H'});
  w.Le(1, 2);
  w.Le(slotPrint, 8);
  w.U8(2);
  w.Le(2, 2);  // two points, moves 0 and 1
  for (int move = 0; move <= 1; ++move) {
    w.U8(static_cast<uint64_t>(move));
    for (int f = 1; f <= FirmCount; ++f) w.U8(10);
    w.Le(7400, 8);
    w.Le(7400, 8);
  }
  w.Le(1, 2);  // one move: seat 0, rolled firm 4 down 2 steps, free move firm 2 up 1, one sale
  for (uint64_t b : {1, 0, 4, 2, 1, 2, 1, 0}) w.U8(b);
  w.U8(1);
  w.Le(0, 4);
  w.U8(1);
  w.U8(3);
  w.U8(1);
  w.Le(5, 4);
  w.Le(100, 4);
  w.Le(Fingerprint(w.Bytes()), 8);
  return std::move(w.Bytes());
}

TEST_F(HistoryFileTest, ASideFileOfTheFormerVersionStillLoadsWithoutNotes) {
  GameState s = testing::NewGame({"Аня", "Борис"});
  s.CurrentPlayer = 1;
  s.MovesMade = 2;
  ASSERT_EQ(Save(s), 1);
  const uint64_t slotPrint = Fingerprint(ReadBytes(SlotFile(dir.path(), 1)));
  WriteBytes(HistoryFile(dir.path(), 1), Version1File(slotPrint));
  const GameState loaded = Load(1);
  ASSERT_EQ(loaded.History.Points.size(), 2u);
  ASSERT_EQ(loaded.History.Moves.size(), 1u);
  const MoveRecord& move = loaded.History.Moves[0];
  EXPECT_EQ(move.RollFirm, 4);
  EXPECT_TRUE(move.RollDown);
  EXPECT_EQ(move.FreeFirm, 2);
  EXPECT_EQ(move.Trades, (std::vector<TradeNote>{{3, true, 5, 100}}));
  EXPECT_EQ(move.Notes, 0);

  // Written again, it is of the present version and reads back the same.
  const auto again = EncodeHistory(loaded.History, 2, slotPrint);
  EXPECT_EQ(testing::U16At(again, 4), HistoryFileVersion);
  EXPECT_EQ(DecodeHistory(again, 2, slotPrint), loaded.History);
}

// The file with the last move's notes byte set to `notes`, its sum made good again.
std::vector<uint8_t> WithLastNotes(std::vector<uint8_t> bytes, uint8_t notes) {
  bytes.resize(bytes.size() - 8);
  bytes.back() = notes;
  const uint64_t sum = Fingerprint(bytes);
  for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<uint8_t>(sum >> (8 * i)));
  return bytes;
}

TEST(HistoryCodec, ANoteTheGameDoesNotKnowIsRefused) {
  const GameHistory history = GameWithHistory().History;
  const auto bytes = EncodeHistory(history, 3, 5);
  ASSERT_EQ(DecodeHistory(WithLastNotes(bytes, NoteSeatFault), 3, 5).value().Moves.back().Notes, NoteSeatFault);
  for (uint8_t notes : {uint8_t{4}, uint8_t{NoteHint | 8}, uint8_t{0x80}, uint8_t{0xFF}}) {
    EXPECT_FALSE(DecodeHistory(WithLastNotes(bytes, notes), 3, 5).has_value()) << int{notes};
  }
  // Nor does a version-2 file whose moves lack it read as one of version 1.
  auto asOld = bytes;
  asOld[4] = 1;
  asOld.resize(asOld.size() - 8);
  const uint64_t sum = Fingerprint(asOld);
  for (int i = 0; i < 8; ++i) asOld.push_back(static_cast<uint8_t>(sum >> (8 * i)));
  EXPECT_FALSE(DecodeHistory(asOld, 3, 5).has_value());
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
                bytes[4] = 3;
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
