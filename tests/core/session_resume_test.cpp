// A saved game goes on exactly where it was left: at the very question of a person's turn with
// the same roll, holdings and trades, at the turn change, or at the start of a computer's turn;
// without its progress side file, at the start of the saved turn. A progress the game cannot be
// in is ignored, and the progress file is little-endian and versioned.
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

// The reference game plays the scripted turn in one go. Then the script is cut after each number
// of presses in turn: SaveAfter saves at the cut, a second session loads the slot and plays the
// remaining presses, and its first wait is compared with the saved state and its end with the
// reference.
TEST_F(Resume, EveryStepOfAPersonsTurnGoesOnAtTheSameQuestionWithTheSameRoll) {
  // The board after the whole turn, played without saving.
  GameState whole;
  {
    // A directory of its own keeps whatever the reference session writes out of the fixture's
    // directory, whose exact listing is checked below.
    TempDir other;
    FixedClock clock(1111);
    GameSession ref(clock, other.path().string());
    HookView view;
    ref.Attach(&view);
    SetUpGame(ref, {"Аня", "Борис"});
    view.onWait = [&] {
      for (const Press& press : FirstTurn) testing::Apply(ref, press);
    };
    // The state has to be copied here, since the session is gone after this block. Leaving at the
    // first turn change limits the reference to one move.
    view.onChange = [&] {
      whole = ref.Game;
      ref.Leave();
    };
    ref.Play();
  }
  // Must hold before the next line reads the first record.
  ASSERT_EQ(whole.History.Moves.size(), 1u);
  ASSERT_EQ(whole.History.Moves[0].Trades.size(), 4u);  // the script's four trades

  // Runs from no press at all to all but one, so the loaded session has at least the last press
  // left to make.
  for (std::size_t presses = 0; presses < FirstTurn.size(); ++presses) {
    SCOPED_TRACE("after " + std::to_string(presses) + " presses");
    // Every round starts from an empty directory. Otherwise the save would not land in slot 1
    // again, and files of the round before would show up in the listing.
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) std::filesystem::remove_all(e.path());
    GameState saved;
    const int slot = SaveAfter(presses, saved);
    ASSERT_EQ(slot, 1);
    // Compared as a whole list, so a file too many fails just as a missing one does.
    EXPECT_EQ(Listing(dir.path()),
              (std::vector<std::string>{"Save1.tvc", "Save1.tvh", "Save1.tvk", "Save1.tvp", "Saves.tvk"}));

    // A fresh session with another time of day: a roll made now would differ.
    FixedClock later(987654);
    GameSession b(later, dir.path().string());
    HookView view;
    b.Attach(&view);
    ASSERT_EQ(b.Load(slot), LoadResult::Loaded);
    GameState seen;
    int shownBeforeWait = 0;
    view.onWait = [&] {
      // An empty player list means nothing has been captured yet. The copy is taken before any
      // press is applied, so it shows what the load restored and not what the script did next.
      if (seen.Players.empty()) {
        seen = b.Game;
        // The smallest of the three counters reaches 1 only when pager, keys and pants have each
        // been shown at least once.
        shownBeforeWait = std::min({view.pagers, view.keys, view.pants});
      }
      // Goes on with the first press that was not saved: after a save at 3 presses the next one is
      // FirstTurn[3].
      for (std::size_t i = presses; i < FirstTurn.size(); ++i) testing::Apply(b, FirstTurn[i]);
    };
    GameState after;
    view.onChange = [&] {
      after = b.Game;
      b.Leave();
    };
    // Play gives false because the session was left at the turn change and the game is not over.
    EXPECT_FALSE(b.Play());
    ExpectSameTurn(seen, saved);
    EXPECT_GE(shownBeforeWait, 1) << "the restored question is shown before the wait";
    // The exact order shows that the turn is opened once, asks in a single wait and ends once. A
    // second start or an early change would mean that the turn had been replayed or skipped.
    EXPECT_EQ(view.events, (std::vector<std::string>{"start", "wait", "change"}));
    // Once the roll was made, the turn ends as if it had never been saved.
    if (presses >= RollAt) {
      // With fewer presses the roll is still to come and is made under the later clock, so the
      // outcome may differ and only the move count and number below can be checked.
      EXPECT_EQ(after.Board, whole.Board);
      EXPECT_EQ(after.Players, whole.Players);
      EXPECT_EQ(after.History.Moves, whole.History.Moves);
    }
    // One record only: the resumed turn is logged once, whether it was saved early or late.
    ASSERT_EQ(after.History.Moves.size(), 1u);
    EXPECT_EQ(after.History.Moves[0].Move, 1);
  }
}

// Removing the side file leaves the slot itself whole. The load must still succeed, but it can
// only offer the beginning of the turn, with the holdings and board as they were at the save.
TEST_F(Resume, WithoutItsProgressFileASlotGoesOnAtTheStartOfTheSavedTurn) {
  // The depths run from an untouched turn to two presses before its end, so saves both before and
  // after the roll are covered.
  for (std::size_t presses : {std::size_t{0}, std::size_t{3}, RollAt, FirstTurn.size() - 2}) {
    SCOPED_TRACE("after " + std::to_string(presses) + " presses");
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) std::filesystem::remove_all(e.path());
    GameState saved;
    const int slot = SaveAfter(presses, saved);
    std::filesystem::remove(ProgressFile(dir.path(), slot));

    FixedClock later(987654);
    GameSession b(later, dir.path().string());
    HookView view;
    b.Attach(&view);
    ASSERT_EQ(b.Load(slot), LoadResult::Loaded);
    GameState seen;
    // Leaves before any press, so the copy holds the state in which the turn opens.
    view.onWait = [&] {
      seen = b.Game;
      b.Leave();
    };
    EXPECT_FALSE(b.Play());
    EXPECT_EQ(seen.State, TurnState::sell);
    EXPECT_EQ(seen.PagerText, pager::Sell());
    // The journal starts empty even when the save was made after the roll, because the classic
    // slot alone does not bring back what was done within the turn.
    EXPECT_FALSE(seen.Journal.Rolled);
    EXPECT_TRUE(seen.Journal.Trades.empty());
    EXPECT_EQ(seen.CurrentPlayer, 0);
    EXPECT_EQ(seen.MovesMade, 1);
    // The slot's holdings and board, as the classic load gives them.
    EXPECT_EQ(seen.Players, saved.Players);
    EXPECT_EQ(seen.Board, saved.Board);
  }
}

// The save is made inside the turn change callback, when the move is finished and the next seat
// has not started yet. The second session has to come back to that point, between two turns.
TEST_F(Resume, ASaveAtTheTurnChangeGoesOnAtTheTurnChange) {
  FixedClock clock(1111);
  int slot = 0;
  GameState saved;
  {
    GameSession a(clock, dir.path().string());
    HookView view;
    a.Attach(&view);
    SetUpGame(a, {"Аня", "Борис"});
    view.onWait = [&] {
      for (const Press& press : FirstTurn) testing::Apply(a, press);
    };
    view.onChange = [&] {
      // Copied before Save and Leave, so it is the state at the moment the change was shown.
      saved = a.Game;
      slot = a.Save();
      a.Leave();
    };
    a.Play();
  }
  GameSession b(clock, dir.path().string());
  HookView view;
  b.Attach(&view);
  ASSERT_EQ(b.Load(slot), LoadResult::Loaded);
  GameState atChange;
  GameState atWait;
  // Unlike the first session, this one does not leave here. Play has to run on into the next turn,
  // where the wait below stops it.
  view.onChange = [&] { atChange = b.Game; };
  view.onWait = [&] {
    atWait = b.Game;
    b.Leave();
  };
  EXPECT_FALSE(b.Play());
  // The box comes up again for the finished move, and Борис's turn follows; nothing is replayed.
  EXPECT_EQ(view.events, (std::vector<std::string>{"change", "start", "wait"}));
  EXPECT_EQ(atChange.Players, saved.Players);
  EXPECT_EQ(atChange.Board, saved.Board);
  EXPECT_EQ(atChange.History, saved.History);
  // Seats count from 0 and moves from 1, so the second person's turn is seat 1 and move 2. The
  // history still holds a single record, so the restored change did not log the finished move
  // again.
  EXPECT_EQ(atWait.CurrentPlayer, 1);
  EXPECT_EQ(atWait.MovesMade, 2);
  ASSERT_EQ(atWait.History.Moves.size(), 1u);
  EXPECT_EQ(atWait.History.Moves[0], saved.History.Moves[0]);
}

// The computer's turn has no question to return to, so a save in its middle goes back to its
// start. The first session notes the start, saves after the roll and plays on to the person's
// wait; the second must pass through the same two states.
TEST_F(Resume, ASaveDuringAComputersTurnGoesOnAtTheStartOfThatTurn) {
  MoveClock clock;
  GameState start;
  GameState atWait;
  int slot = 0;
  {
    GameSession a(clock, dir.path().string());
    // The clock outlives both sessions and reads the game through this pointer, so it is set again
    // for the second session before that one plays.
    clock.game = &a.Game;
    HookView view;
    a.Attach(&view);
    SetUpGame(a, {"Компьютер", "Аня"});
    view.onStart = [&] {
      // Keeps the first start only; the person's turn that follows raises the callback too and
      // would overwrite it.
      if (start.Players.empty()) start = a.Game;
    };
    view.onPause = [&] {
      // Saves at the first pause after the roll. Slot 0 serves as the mark that nothing is saved
      // yet, so later pauses do not save again.
      if (slot == 0 && a.Game.Journal.Rolled) slot = a.Save();
    };
    view.onWait = [&] {
      atWait = a.Game;
      a.Leave();
    };
    a.Play();
  }
  // Fails if no pause came after the roll, in which case the test would have nothing to load.
  ASSERT_NE(slot, 0);
  ASSERT_NE(atWait.Board, start.Board);  // the computer rolled before the save

  GameSession b(clock, dir.path().string());
  clock.game = &b.Game;
  HookView view;
  b.Attach(&view);
  ASSERT_EQ(b.Load(slot), LoadResult::Loaded);
  GameState restarted;
  GameState againAtWait;
  view.onStart = [&] {
    if (restarted.Players.empty()) restarted = b.Game;
  };
  view.onWait = [&] {
    againAtWait = b.Game;
    b.Leave();
  };
  b.Play();
  // The board is the one from before the roll, although the save was made after it. Keeping the
  // rolled board would let the replay move it a second time.
  EXPECT_EQ(restarted.Players, start.Players);
  EXPECT_EQ(restarted.Board, start.Board);
  EXPECT_EQ(restarted.MovesMade, 1);
  // Played again from its start, the computer's turn comes out as it did.
  EXPECT_EQ(againAtWait.Board, atWait.Board);
  EXPECT_EQ(againAtWait.Players, atWait.Players);
  EXPECT_EQ(againAtWait.History.Moves, atWait.History.Moves);
}

// A real progress is decoded, spoiled in one way and written back. Each time the slot must still
// load, but the turn must open at its start.
TEST_F(Resume, AProgressOfAStateTheGameCannotBeInIsIgnored) {
  GameState saved;
  const int slot = SaveAfter(RollAt + 1, saved);  // the free move is asked
  const auto slotBytes = ReadBytes(SlotFile(dir.path(), slot));
  const uint64_t fingerprint = Fingerprint(slotBytes);
  const auto good = DecodeProgress(ReadBytes(ProgressFile(dir.path(), slot)), fingerprint);
  ASSERT_TRUE(good.has_value());
  // The cases below are changes to a progress in this state, so they make sense only if the save
  // stopped at the free move.
  ASSERT_EQ(good->Turn.State, TurnState::ch);

  struct Case {
    const char* what;
    std::function<void(TurnProgress&)> spoil;
  };
  const std::vector<Case> cases = {
      {"another seat", [](TurnProgress& p) { p.Seat = 1; }},
      {"another move", [](TurnProgress& p) { p.Move = 2; }},
      {"the roll not made", [](TurnProgress& p) { p.Journal.Rolled = false; p.Journal.RollAt = 0; }},
      {"the roll not shown", [](TurnProgress& p) { p.RollShown = false; }},
      {"a roll of no firm", [](TurnProgress& p) { p.RollFirm = 0; }},
      {"keys of another question", [](TurnProgress& p) { p.KeyEnabled[9] = true; }},
      {"Нет enabled", [](TurnProgress& p) { p.NoEnabled = true; }},
      {"another question", [](TurnProgress& p) { p.PagerText = pager::Sell(); }},
      {"letters typed", [](TurnProgress& p) { p.PagerText = "1a"; }},
      {"after the free move with none chosen",
       [](TurnProgress& p) {
         // The neighbouring fields are moved along to the later state, so that the missing firm is
         // what the case is about.
         p.State = TurnState::esell;
         p.RollShown = false;
         p.KeyEnabled = {};
         p.NoEnabled = true;
         p.PagerText = pager::Sell();
         p.ChosenFirm = 0;
       }},
      {"an amount without a firm",
       [](TurnProgress& p) {
         p.State = TurnState::ehb;
         p.Journal.Rolled = false;
         p.RollShown = false;
         p.KeyEnabled.fill(true);
         p.KeyEnabled[0] = false;
         p.PagerText.clear();
         p.TradeFirm = 0;
       }},
      {"a computer's state", [](TurnProgress& p) { p.State = TurnState::nm; }},
      {"a finished turn in a question", [](TurnProgress& p) { p.Phase = TurnPhase::Done; }},
      {"a trade between the roll and the free move",
       [](TurnProgress& p) { p.Journal.Trades.push_back({1, true, 1, 100}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh copy for each case, so that the changes do not add up.
    SavedProgress spoiled = *good;
    c.spoil(spoiled.Turn);
    // Encoded with the slot's true fingerprint. With another one the file would be refused before
    // its contents were looked at.
    WriteBytes(ProgressFile(dir.path(), slot), EncodeProgress(spoiled, fingerprint));
    FixedClock clock(1);
    GameSession b(clock, dir.path().string());
    HookView view;
    b.Attach(&view);
    ASSERT_EQ(b.Load(slot), LoadResult::Loaded);
    // The slot's info is withheld as well, so a refused progress is not shown in a list either.
    EXPECT_FALSE(ReadSlotInfo(dir.path(), slot).has_value());
    GameState seen;
    view.onWait = [&] {
      seen = b.Game;
      b.Leave();
    };
    b.Play();
    EXPECT_EQ(seen.State, TurnState::sell);
    EXPECT_FALSE(seen.Journal.Rolled);
  }

  // A person's dialogue belongs to a person: the same progress beside a computer's seat is refused.
  GameState game;
  game.Players = {NewComputer(), NewPerson("x")};
  // The accepted call is the control: the same progress, seat and move pass beside the saved game,
  // so the refusal below comes from the game given.
  EXPECT_TRUE(IsPossibleProgress(good->Turn, saved, 0, 1));
  EXPECT_FALSE(IsPossibleProgress(good->Turn, game, 0, 1));
}

TEST_F(Resume, TheProgressFileIsLittleEndianVersionedAndRoundTrips) {
  GameState saved;
  const int slot = SaveAfter(RollAt + 5, saved);  // after the free move, in the middle of a sale
  const auto bytes = ReadBytes(ProgressFile(dir.path(), slot));
  const uint64_t fingerprint = Fingerprint(ReadBytes(SlotFile(dir.path(), slot)));
  // Covers the fixed offsets read below, the last of which is 24.
  ASSERT_GE(bytes.size(), 30u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "TVKP");
  EXPECT_EQ(testing::U16At(bytes, 4), ProgressFileVersion);
  uint64_t stored = 0;
  // Puts the eight bytes together by hand from byte 13 down to byte 6, so byte 6 ends up lowest.
  // With 0x34 at 6, 0x12 at 7 and zeros behind, the result is 0x1234.
  for (int i = 7; i >= 0; --i) stored = stored << 8 | bytes[6 + static_cast<std::size_t>(i)];
  EXPECT_EQ(stored, fingerprint);
  EXPECT_EQ(testing::U32At(bytes, 14), 1700000000u);
  EXPECT_EQ(testing::U32At(bytes, 18), 0u);
  EXPECT_EQ(bytes[22], 1);  // a person's dialogue
  EXPECT_EQ(bytes[23], 0);  // seat
  EXPECT_EQ(bytes[24], 1);  // move

  const auto decoded = DecodeProgress(bytes, fingerprint);
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(decoded->Turn, CaptureProgress(saved, TurnPhase::Dialogue, TurnState::None));
  // Encoding again must give the same bytes, so nothing in the file is lost or changed by
  // decoding.
  EXPECT_EQ(EncodeProgress(*decoded, fingerprint), bytes);
  // A fingerprint one off is enough for refusal; this keeps a progress from being applied to a
  // slot with other contents.
  EXPECT_FALSE(DecodeProgress(bytes, fingerprint + 1).has_value());
  // An empty file, one cut inside the fingerprint (bytes 6 to 13) and one that lacks just its last
  // byte.
  for (std::size_t cut : {std::size_t{0}, std::size_t{8}, bytes.size() - 1}) {
    EXPECT_FALSE(DecodeProgress(std::span(bytes).first(cut), fingerprint).has_value());
  }
}

}  // namespace
}  // namespace torvik
