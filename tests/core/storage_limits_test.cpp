// Saving never stays stuck at one slot, a game that is over can be neither saved, nor loaded, nor
// valued again, a side file with impossible figures is not shown, and the error texts stay
// Russian and readable whatever the locale.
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
