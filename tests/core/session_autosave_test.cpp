// The save list learns when, by whom and at which move a slot was saved; the autosave goes on
// where it was written beside the slots, goes with the game's end, paces its flushes and refuses
// damage.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <random>

#include "resume_fixture.h"
#include "resume_support.h"
#include "storage/autosave.h"
#include "storage/history_file.h"
#include "storage/progress_file.h"
#include "storage_test_support.h"
#include "test_support.h"
#include "turns/chronicle.h"
#include "turns/dialogue.h"

namespace torvik {
namespace {

using testing::Choose;
using testing::HookView;
using testing::Key;
using testing::Listing;
using testing::MoveClock;
using testing::Press;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;
using testing::D;
using testing::ExpectSameTurn;
using testing::FirstTurn;
using testing::N;
using testing::Resume;
using testing::RollAt;
using testing::SetUpGame;
using testing::Y;

TEST_F(Resume, TheSaveListLearnsWhenByWhomAndAtWhichMoveFromTheProgressFile) {
  GameState saved;
  const int slot = SaveAfter(2, saved);
  const auto info = ReadSlotInfo(dir.path(), slot);
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->SavedAt, 1700000000);
  EXPECT_EQ(info->Names, (std::vector<std::string>{ToCp1251("Аня"), ToCp1251("Борис")}));
  EXPECT_EQ(info->Move, 1);
  EXPECT_EQ(info->Moves, 50);

  EXPECT_FALSE(ReadSlotInfo(dir.path(), 2).has_value());  // no such slot
  EXPECT_FALSE(ReadSlotInfo(dir.path(), 0).has_value());
  WriteBytes(ProgressFile(dir.path(), slot), {1, 2, 3});
  EXPECT_FALSE(ReadSlotInfo(dir.path(), slot).has_value());
  std::filesystem::remove(ProgressFile(dir.path(), slot));
  EXPECT_FALSE(ReadSlotInfo(dir.path(), slot).has_value());
}

TEST_F(Resume, NothingIsSavedWhenThereIsNoGame) {
  FixedClock clock(1);
  GameSession s(clock, dir.path().string());
  EXPECT_THROW(s.Save(), std::logic_error);
  EXPECT_FALSE(s.Autosave());
  EXPECT_TRUE(Listing(dir.path()).empty());
}

// --- The autosave -------------------------------------------------------------------------------

TEST_F(Resume, TheAutosaveGoesOnWhereItWasWrittenAndLeavesTheSlotsAlone) {
  // Two slots and the index from before; the autosave must not touch them.
  FixedClock clock(1111);
  {
    GameSession a(clock, dir.path().string());
    HookView view;
    a.Attach(&view);
    SetUpGame(a, {"Аня", "Борис"});
    a.LastSlot = 0;
    std::size_t pressed = 0;
    view.onWait = [&] {
      testing::Apply(a, FirstTurn[pressed++]);
      a.Save();
      for (; pressed < RollAt + 3; ++pressed) testing::Apply(a, FirstTurn[pressed]);
      a.Save();
      EXPECT_TRUE(a.Autosave());
      a.Leave();
    };
    a.Play();
    EXPECT_EQ(a.LastSlot, 2);
  }
  const auto slotsBefore = ReadBytes(SlotFile(dir.path(), 2));
  const auto indexBefore = ReadBytes(IndexFile(dir.path()));
  EXPECT_EQ(Listing(dir.path()),
            (std::vector<std::string>{"Autosave.tva", "Autosave.tvc", "Save1.tvc", "Save1.tvh", "Save1.tvk", "Save1.tvp",
                                      "Save2.tvc", "Save2.tvh", "Save2.tvk", "Save2.tvp", "Saves.tvk"}));
  EXPECT_TRUE(GameSession::HasUnfinishedAutosave(dir.path().string()));

  FixedClock later(987654);
  GameSession b(later, dir.path().string());
  HookView view;
  b.Attach(&view);
  b.LastSlot = 2;
  ASSERT_EQ(b.LoadAutosave(), LoadResult::Loaded);
  EXPECT_EQ(b.LastSlot, 2);
  GameState seen;
  view.onWait = [&] {
    seen = b.Game;
    b.Leave();
  };
  b.Play();
  EXPECT_EQ(seen.State, TurnState::eefs);
  EXPECT_EQ(seen.PagerText, pager::WhichFirm());
  EXPECT_TRUE(seen.Journal.Rolled);
  EXPECT_EQ(seen.Journal.Trades.size(), 2u);
  EXPECT_EQ(ReadBytes(SlotFile(dir.path(), 2)), slotsBefore);
  EXPECT_EQ(ReadBytes(IndexFile(dir.path())), indexBefore);
}

TEST_F(Resume, TheGamesEndRemovesTheAutosave) {
  MoveClock clock;
  GameSession s(clock, dir.path().string());
  clock.game = &s.Game;
  HookView view;
  s.Attach(&view);
  SetUpGame(s, {"Компьютер", "Компьютер+"});
  int written = 0;
  view.onChange = [&] {
    written += s.Autosave() ? 1 : 0;
    if (s.Game.MovesMade == 50) {
      EXPECT_TRUE(GameSession::HasUnfinishedAutosave(dir.path().string()));
    }
  };
  EXPECT_TRUE(s.Play());
  EXPECT_TRUE(view.over);
  EXPECT_EQ(written, 50);
  EXPECT_FALSE(GameSession::HasUnfinishedAutosave(dir.path().string()));
  EXPECT_FALSE(std::filesystem::exists(AutosaveFile(dir.path())));
  EXPECT_FALSE(s.Autosave());
  EXPECT_EQ(s.LoadAutosave(), LoadResult::CannotOpen);
}

TEST_F(Resume, PacedAutosavesWriteEveryTurnWhileTheirFlushWaits) {
  // Turns come far faster than once a second here, so most of these writes leave the flush to
  // disk for later; each one must still be the whole game as the turn left it.
  MoveClock clock;
  HookView view;
  int checked = 0;
  {
    GameSession s(clock, dir.path().string());
    clock.game = &s.Game;
    s.Attach(&view);
    SetUpGame(s, {"Компьютер", "Компьютер+"});
    view.onChange = [&] {
      ASSERT_TRUE(s.Autosave(GameSession::AutosaveFlush::Paced));
      const std::optional<Autosaved> saved = ReadAutosave(dir.path());
      ASSERT_TRUE(saved.has_value());
      EXPECT_EQ(saved->Record.MovesMade, s.Game.MovesMade);
      EXPECT_EQ(saved->Game.History, s.Game.History);
      ++checked;
      if (s.Game.MovesMade == 20) s.Leave();
    };
    EXPECT_FALSE(s.Play());
    EXPECT_EQ(checked, 20);
    // No temporary is left beside it.
    EXPECT_EQ(Listing(dir.path()), (std::vector<std::string>{"Autosave.tva", "Autosave.tvc"}));
  }
  // Once the session is gone the last one is there to go on with.
  const std::optional<Autosaved> last = ReadAutosave(dir.path());
  ASSERT_TRUE(last.has_value());
  EXPECT_EQ(last->Record.MovesMade, 20);
  FixedClock later(987654);
  GameSession b(later, dir.path().string());
  EXPECT_EQ(b.LoadAutosave(), LoadResult::Loaded);
}

TEST_F(Resume, ADamagedAutosaveIsRefusedCleanly) {
  FixedClock clock(1111);
  {
    GameSession a(clock, dir.path().string());
    HookView view;
    a.Attach(&view);
    SetUpGame(a, {"Аня", "Борис"});
    view.onWait = [&] {
      for (std::size_t i = 0; i < 5; ++i) testing::Apply(a, FirstTurn[i]);
      a.Autosave();
      a.Leave();
    };
    a.Play();
  }
  const auto good = ReadBytes(AutosaveFile(dir.path()));
  ASSERT_TRUE(DecodeAutosave(good).has_value());

  auto resum = [](std::vector<uint8_t> bytes) {
    bytes.resize(bytes.size() - 8);
    const uint64_t sum = Fingerprint(bytes);
    for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<uint8_t>(sum >> (8 * i)));
    return bytes;
  };
  struct Case {
    const char* what;
    std::function<void(const std::filesystem::path&)> spoil;
  };
  const std::vector<Case> cases = {
      {"empty", [](const auto& p) { WriteBytes(p, {}); }},
      {"cut short", [&](const auto& p) { WriteBytes(p, std::vector<uint8_t>(good.begin(), good.end() - 20)); }},
      {"one byte changed",
       [&](const auto& p) {
         auto bytes = good;
         bytes[900] ^= 0x40;
         WriteBytes(p, bytes);
       }},
      {"a slot of another program's limits, summed anew",
       [&](const auto& p) {
         auto bytes = good;
         bytes[6 + 1713] = 9;  // the player count
         WriteBytes(p, resum(bytes));
       }},
      {"a part longer than the file, summed anew",
       [&](const auto& p) {
         auto bytes = good;
         bytes[6 + SaveGameSize + 3] = 0x7F;
         WriteBytes(p, resum(bytes));
       }},
      {"garbage", [](const auto& p) { WriteBytes(p, std::vector<uint8_t>(5000, 0xA5)); }},
      {"a folder in its place", [](const auto& p) { std::filesystem::create_directory(p); }},
      {"a FIFO in its place", [](const auto& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto path = AutosaveFile(dir.path());
    std::filesystem::remove_all(path);
    c.spoil(path);
    EXPECT_FALSE(GameSession::HasUnfinishedAutosave(dir.path().string()));
    GameSession b(clock, dir.path().string());
    b.Game.Players = {NewPerson("x"), NewPerson("y")};
    const GameState before = b.Game;
    EXPECT_EQ(b.LoadAutosave(), LoadResult::Broken);
    EXPECT_EQ(b.Game.Players, before.Players);
    EXPECT_EQ(b.SaveRecord.CurrentPlayer, 0);
  }
}

}  // namespace
}  // namespace torvik
