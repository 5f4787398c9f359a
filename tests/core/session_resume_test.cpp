// A saved game goes on exactly where it was left: at the very question of a person's turn with
// the same roll, holdings and trades, at the turn change, or at the start of a computer's turn;
// without its progress side file, at the start of the saved turn. The autosave does the same
// beside the slots, and the save list learns when and by whom a slot was saved.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <random>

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

void SetUpGame(GameSession& session, const std::vector<std::string>& utf8Names) {
  session.NewGame();
  session.SetPlayerCount(static_cast<int>(utf8Names.size()));
  for (std::size_t i = 0; i < utf8Names.size(); ++i) {
    const std::string name = ToCp1251(utf8Names[i]);
    TPlayer player = name == ComputerName()         ? NewComputer()
                     : name == StrongComputerName() ? NewStrongComputer()
                                                    : NewPerson(name);
    session.SetPlayer(static_cast<int>(i), player);
  }
}

// Everything of the turn in progress a player can see or that decides how it goes on.
void ExpectSameTurn(const GameState& seen, const GameState& saved) {
  EXPECT_EQ(seen.Players, saved.Players);
  EXPECT_EQ(seen.Board, saved.Board);
  EXPECT_EQ(seen.CurrentPlayer, saved.CurrentPlayer);
  EXPECT_EQ(seen.MovesMade, saved.MovesMade);
  EXPECT_EQ(TurnStateName(seen.State), std::string(TurnStateName(saved.State)));
  EXPECT_EQ(testing::PagerUtf8(seen), testing::PagerUtf8(saved));
  EXPECT_EQ(seen.KeyEnabled, saved.KeyEnabled);
  EXPECT_EQ(seen.YesEnabled, saved.YesEnabled);
  EXPECT_EQ(seen.NoEnabled, saved.NoEnabled);
  EXPECT_EQ(seen.TradeFirm, saved.TradeFirm);
  EXPECT_EQ(seen.RollShown, saved.RollShown);
  EXPECT_EQ(seen.ChosenFirm, saved.ChosenFirm);
  EXPECT_EQ(seen.Journal, saved.Journal);
  if (saved.Journal.Rolled) {
    EXPECT_EQ(seen.RollFirm, saved.RollFirm);
    EXPECT_EQ(seen.RollStep, saved.RollStep);
    EXPECT_EQ(seen.RollDown, saved.RollDown);
    EXPECT_EQ(seen.FreeStep, saved.FreeStep);
    EXPECT_EQ(seen.FreeDown, saved.FreeDown);
  }
}

constexpr Press Y{Key::Yes};
constexpr Press N{Key::No};
constexpr Press D(int k) { return {Key::Digit, k}; }

// Аня's first turn through every kind of step: a sale, a purchase of 12 typed in two digits,
// the roll, the free move, a sale and a purchase after it.
const std::vector<Press> FirstTurn = {
    Y, D(1), Y, D(1), Y,          // sells 1 of firm 1
    N,                            // "Покупаешь?"
    Y, D(2), Y, D(1), D(2), Y,    // buys 12 of firm 2
    N,                            // the roll: "Чей курс изменить?"
    D(3), Y,                      // the free move on firm 3
    Y, D(4), Y, D(1), Y,          // sells 1 of firm 4
    N,                            // "Покупаешь?"
    Y, D(5), Y, D(2), Y,          // buys 2 of firm 5
    N};                           // the turn is over
constexpr std::size_t RollAt = 13;  // presses before the roll is made, and one more

class Resume : public ::testing::Test {
 protected:
  // Plays Аня's first turn up to `presses` presses, saves, leaves; returns the slot.
  int SaveAfter(std::size_t presses, GameState& saved) {
    FixedClock clock(1111);
    GameSession a(clock, dir.path().string());
    HookView view;
    a.Attach(&view);
    a.SaveClock = [] { return int64_t{1700000000}; };
    SetUpGame(a, {"Аня", "Борис"});
    int slot = 0;
    view.onWait = [&] {
      for (std::size_t i = 0; i < presses; ++i) testing::Apply(a, FirstTurn[i]);
      saved = a.Game;
      slot = a.Save();
      a.Leave();
    };
    EXPECT_FALSE(a.Play());
    return slot;
  }

  TempDir dir;
};

TEST_F(Resume, EveryStepOfAPersonsTurnGoesOnAtTheSameQuestionWithTheSameRoll) {
  // The board after the whole turn, played without saving.
  GameState whole;
  {
    TempDir other;
    FixedClock clock(1111);
    GameSession ref(clock, other.path().string());
    HookView view;
    ref.Attach(&view);
    SetUpGame(ref, {"Аня", "Борис"});
    view.onWait = [&] {
      for (const Press& press : FirstTurn) testing::Apply(ref, press);
    };
    view.onChange = [&] {
      whole = ref.Game;
      ref.Leave();
    };
    ref.Play();
  }
  ASSERT_EQ(whole.History.Moves.size(), 1u);
  ASSERT_EQ(whole.History.Moves[0].Trades.size(), 4u);  // the script's four trades

  for (std::size_t presses = 0; presses < FirstTurn.size(); ++presses) {
    SCOPED_TRACE("after " + std::to_string(presses) + " presses");
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) std::filesystem::remove_all(e.path());
    GameState saved;
    const int slot = SaveAfter(presses, saved);
    ASSERT_EQ(slot, 1);
    EXPECT_EQ(Listing(dir.path()), (std::vector<std::string>{"Save1.tvh", "Save1.tvk", "Save1.tvp", "Saves.tvk"}));

    // A fresh session with another time of day: a roll made now would differ.
    FixedClock later(987654);
    GameSession b(later, dir.path().string());
    HookView view;
    b.Attach(&view);
    ASSERT_EQ(b.Load(slot), LoadResult::Loaded);
    GameState seen;
    int shownBeforeWait = 0;
    view.onWait = [&] {
      if (seen.Players.empty()) {
        seen = b.Game;
        shownBeforeWait = std::min({view.pagers, view.keys, view.pants});
      }
      for (std::size_t i = presses; i < FirstTurn.size(); ++i) testing::Apply(b, FirstTurn[i]);
    };
    GameState after;
    view.onChange = [&] {
      after = b.Game;
      b.Leave();
    };
    EXPECT_FALSE(b.Play());
    ExpectSameTurn(seen, saved);
    EXPECT_GE(shownBeforeWait, 1) << "the restored question is shown before the wait";
    EXPECT_EQ(view.events, (std::vector<std::string>{"start", "wait", "change"}));
    // Once the roll was made, the turn ends as if it had never been saved.
    if (presses >= RollAt) {
      EXPECT_EQ(after.Board, whole.Board);
      EXPECT_EQ(after.Players, whole.Players);
      EXPECT_EQ(after.History.Moves, whole.History.Moves);
    }
    ASSERT_EQ(after.History.Moves.size(), 1u);
    EXPECT_EQ(after.History.Moves[0].Move, 1);
  }
}

TEST_F(Resume, WithoutItsProgressFileASlotGoesOnAtTheStartOfTheSavedTurn) {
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
    view.onWait = [&] {
      seen = b.Game;
      b.Leave();
    };
    EXPECT_FALSE(b.Play());
    EXPECT_EQ(seen.State, TurnState::sell);
    EXPECT_EQ(seen.PagerText, pager::Sell());
    EXPECT_FALSE(seen.Journal.Rolled);
    EXPECT_TRUE(seen.Journal.Trades.empty());
    EXPECT_EQ(seen.CurrentPlayer, 0);
    EXPECT_EQ(seen.MovesMade, 1);
    // The slot's holdings and board, as the classic load gives them.
    EXPECT_EQ(seen.Players, saved.Players);
    EXPECT_EQ(seen.Board, saved.Board);
  }
}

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
  EXPECT_EQ(atWait.CurrentPlayer, 1);
  EXPECT_EQ(atWait.MovesMade, 2);
  ASSERT_EQ(atWait.History.Moves.size(), 1u);
  EXPECT_EQ(atWait.History.Moves[0], saved.History.Moves[0]);
}

TEST_F(Resume, ASaveDuringAComputersTurnGoesOnAtTheStartOfThatTurn) {
  MoveClock clock;
  GameState start;
  GameState atWait;
  int slot = 0;
  {
    GameSession a(clock, dir.path().string());
    clock.game = &a.Game;
    HookView view;
    a.Attach(&view);
    SetUpGame(a, {"Компьютер", "Аня"});
    view.onStart = [&] {
      if (start.Players.empty()) start = a.Game;
    };
    view.onPause = [&] {
      if (slot == 0 && a.Game.Journal.Rolled) slot = a.Save();
    };
    view.onWait = [&] {
      atWait = a.Game;
      a.Leave();
    };
    a.Play();
  }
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
  EXPECT_EQ(restarted.Players, start.Players);
  EXPECT_EQ(restarted.Board, start.Board);
  EXPECT_EQ(restarted.MovesMade, 1);
  // Played again from its start, the computer's turn comes out as it did.
  EXPECT_EQ(againAtWait.Board, atWait.Board);
  EXPECT_EQ(againAtWait.Players, atWait.Players);
  EXPECT_EQ(againAtWait.History.Moves, atWait.History.Moves);
}

TEST_F(Resume, AProgressOfAStateTheGameCannotBeInIsIgnored) {
  GameState saved;
  const int slot = SaveAfter(RollAt + 1, saved);  // the free move is asked
  const auto slotBytes = ReadBytes(SlotFile(dir.path(), slot));
  const uint64_t fingerprint = Fingerprint(slotBytes);
  const auto good = DecodeProgress(ReadBytes(ProgressFile(dir.path(), slot)), fingerprint);
  ASSERT_TRUE(good.has_value());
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
    SavedProgress spoiled = *good;
    c.spoil(spoiled.Turn);
    WriteBytes(ProgressFile(dir.path(), slot), EncodeProgress(spoiled, fingerprint));
    FixedClock clock(1);
    GameSession b(clock, dir.path().string());
    HookView view;
    b.Attach(&view);
    ASSERT_EQ(b.Load(slot), LoadResult::Loaded);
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
  EXPECT_TRUE(IsPossibleProgress(good->Turn, saved, 0, 1));
  EXPECT_FALSE(IsPossibleProgress(good->Turn, game, 0, 1));
}

TEST_F(Resume, TheProgressFileIsLittleEndianVersionedAndRoundTrips) {
  GameState saved;
  const int slot = SaveAfter(RollAt + 5, saved);  // after the free move, in the middle of a sale
  const auto bytes = ReadBytes(ProgressFile(dir.path(), slot));
  const uint64_t fingerprint = Fingerprint(ReadBytes(SlotFile(dir.path(), slot)));
  ASSERT_GE(bytes.size(), 30u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "TVKP");
  EXPECT_EQ(testing::U16At(bytes, 4), ProgressFileVersion);
  uint64_t stored = 0;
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
  EXPECT_EQ(EncodeProgress(*decoded, fingerprint), bytes);
  EXPECT_FALSE(DecodeProgress(bytes, fingerprint + 1).has_value());
  for (std::size_t cut : {std::size_t{0}, std::size_t{8}, bytes.size() - 1}) {
    EXPECT_FALSE(DecodeProgress(std::span(bytes).first(cut), fingerprint).has_value());
  }
}

// The move log's line of `move` in `game` (the move in progress when it is not yet recorded).
std::string LogLineOf(const GameState& game, int move) {
  for (const MoveRecord& record : RecentMoves(game, 64)) {
    if (record.Move == move) return FromCp1251(MoveLine(game, record));
  }
  return {};
}

// A hint asked stays in the move log however the game is saved and loaded: in the turn's progress
// while the turn goes on, and in the move's record once it is over.
TEST_F(Resume, AHintAskedStaysInTheMoveLogAcrossSavesAndTheAutosave) {
  FixedClock clock(1111);
  int midTurn = 0;
  int nextTurn = 0;
  {
    GameSession a(clock, dir.path().string());
    HookView view;
    a.Attach(&view);
    SetUpGame(a, {"Аня", "Борис"});
    int waits = 0;
    view.onWait = [&] {
      if (waits++ == 0) {
        for (std::size_t i = 0; i < 5; ++i) testing::Apply(a, FirstTurn[i]);
        a.NoteMove(0, NoteHint);
        midTurn = a.Save();
        for (std::size_t i = 5; i < FirstTurn.size(); ++i) testing::Apply(a, FirstTurn[i]);
        return;
      }
      nextTurn = a.Save();
      EXPECT_TRUE(a.Autosave());
      a.Leave();
    };
    a.Play();
  }
  ASSERT_NE(midTurn, nextTurn);

  // Loaded in the middle of the hinted turn: the turn still carries its note.
  {
    GameSession b(clock, dir.path().string());
    HookView view;
    b.Attach(&view);
    ASSERT_EQ(b.Load(midTurn), LoadResult::Loaded);
    view.onWait = [&] {
      EXPECT_EQ(b.Game.Journal.Notes, NoteHint);
      EXPECT_NE(LogLineOf(b.Game, 1).find("подсказка"), std::string::npos) << LogLineOf(b.Game, 1);
      b.Leave();
    };
    b.Play();
  }
  // Loaded from the slot or the autosave in Борис's turn: Аня's move says it was hinted, his does not.
  const std::function<LoadResult(GameSession&)> loads[] = {
      [&](GameSession& c) { return c.Load(nextTurn); },
      [](GameSession& c) { return c.LoadAutosave(); },
  };
  for (const auto& load : loads) {
    GameSession c(clock, dir.path().string());
    HookView view;
    c.Attach(&view);
    ASSERT_EQ(load(c), LoadResult::Loaded);
    bool waited = false;
    view.onWait = [&] {
      waited = true;
      EXPECT_EQ(c.Game.CurrentPlayer, 1);
      ASSERT_EQ(c.Game.History.Moves.size(), 1u);
      EXPECT_EQ(c.Game.History.Moves[0].Notes, NoteHint);
      EXPECT_NE(LogLineOf(c.Game, 1).find("подсказка"), std::string::npos) << LogLineOf(c.Game, 1);
      EXPECT_EQ(c.Game.Journal.Notes, 0);
      c.Leave();
    };
    c.Play();
    EXPECT_TRUE(waited);
  }
}

// The notes of move `move`: its record's once it is recorded, the turn's journal while it is played.
uint8_t NotesOfMove(const GameState& game, int move) {
  for (const MoveRecord& record : game.History.Moves) {
    if (record.Move == move) return record.Notes;
  }
  return game.MovesMade == move ? game.Journal.Notes : uint8_t{0xFF};
}

// A note for a seat whose turn has not begun waits in the save, from the slot and from the
// autosave alike, and reaches that seat's turn: saved in another seat's dialogue, at the turn
// change, or during a computer's turn that had taken it when it began (played again, it takes it
// again).
TEST_F(Resume, ANoteForASeatWhoseTurnHasNotBegunReachesThatTurnAfterALoad) {
  struct Case {
    const char* name;
    std::vector<std::string> players;
    uint8_t note;
    // Plays the first session up to its save; returns the slot.
    std::function<int(GameSession&, HookView&)> save;
  };
  const auto saveBoth = [](GameSession& a) {
    const int slot = a.Save();
    EXPECT_TRUE(a.Autosave());
    a.Leave();
    return slot;
  };
  const Case cases[] = {
      {"in Аня's dialogue", {"Аня", "Борис"}, NoteHint,
       [&](GameSession& a, HookView& view) {
         int slot = 0;
         view.onWait = [&] {
           for (std::size_t i = 0; i < 5; ++i) testing::Apply(a, FirstTurn[i]);
           a.NoteMove(1, NoteHint);
           slot = saveBoth(a);
         };
         a.Play();
         return slot;
       }},
      {"at the turn change", {"Аня", "Борис"}, NoteHint | NoteSeatFault,
       [&](GameSession& a, HookView& view) {
         int slot = 0;
         view.onWait = [&] {
           for (const Press& press : FirstTurn) testing::Apply(a, press);
         };
         view.onChange = [&] {
           a.NoteMove(1, NoteHint | NoteSeatFault);
           slot = saveBoth(a);
         };
         a.Play();
         return slot;
       }},
      {"during the computer's turn", {"Аня", "Компьютер"}, NoteSeatFault,
       [&](GameSession& a, HookView& view) {
         int slot = 0;
         view.onWait = [&] {
           if (a.Game.MovesMade > 1) {
             a.Leave();
             return;
           }
           a.NoteMove(1, NoteSeatFault);
           for (const Press& press : FirstTurn) testing::Apply(a, press);
         };
         view.onPause = [&] {
           if (slot == 0 && a.Game.CurrentPlayer == 1 && a.Game.Journal.Rolled) {
             EXPECT_EQ(a.Game.Journal.Notes, NoteSeatFault);  // taken when the turn began
             slot = a.Save();
             EXPECT_TRUE(a.Autosave());
           }
         };
         a.Play();
         return slot;
       }},
  };
  const std::function<LoadResult(GameSession&, int)> loads[] = {
      [](GameSession& b, int slot) { return b.Load(slot); },
      [](GameSession& b, int) { return b.LoadAutosave(); },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FixedClock clock(1111);
    int slot = 0;
    {
      GameSession a(clock, dir.path().string());
      HookView view;
      a.Attach(&view);
      SetUpGame(a, c.players);
      slot = c.save(a, view);
    }
    ASSERT_NE(slot, 0);
    for (std::size_t l = 0; l < std::size(loads); ++l) {
      SCOPED_TRACE(l == 0 ? "slot" : "autosave");
      GameSession b(clock, dir.path().string());
      HookView view;
      b.Attach(&view);
      ASSERT_EQ(loads[l](b, slot), LoadResult::Loaded);
      int seen = -1;
      view.onWait = [&] {
        // Аня's turn left in the middle goes on where it was; her move keeps no note of Борис's.
        if (b.Game.MovesMade == 1) {
          for (std::size_t i = 5; i < FirstTurn.size(); ++i) testing::Apply(b, FirstTurn[i]);
          return;
        }
        EXPECT_EQ(NotesOfMove(b.Game, 1), 0);
        seen = NotesOfMove(b.Game, 2);
        b.Leave();
      };
      b.Play();
      EXPECT_EQ(seen, c.note);
    }
  }
}

// The waiting notes end the progress file, only when one waits: the bytes before them stay as
// they were, a count outside 2..8, one past the end or an unknown bit is refused, and notes for
// another number of seats than the game's are not a progress it can be in.
TEST_F(Resume, WaitingNotesAreATrailingFieldOfTheProgressFile) {
  GameState saved;
  const int slot = SaveAfter(5, saved);
  const uint64_t fingerprint = Fingerprint(ReadBytes(SlotFile(dir.path(), slot)));
  auto progress = DecodeProgress(ReadBytes(ProgressFile(dir.path(), slot)), fingerprint);
  ASSERT_TRUE(progress.has_value());
  EXPECT_TRUE(progress->Turn.PendingNotes.empty());
  const auto plain = EncodeProgress(*progress, fingerprint);
  progress->Turn.PendingNotes = {0, NoteHint | NoteSeatFault};
  const auto bytes = EncodeProgress(*progress, fingerprint);
  ASSERT_EQ(bytes.size(), plain.size() + 3);
  EXPECT_TRUE(std::equal(plain.begin(), plain.end() - 8, bytes.begin()));
  EXPECT_EQ(bytes[bytes.size() - 11], 2);
  EXPECT_EQ(DecodeProgress(bytes, fingerprint), progress);
  EXPECT_TRUE(IsPossibleProgress(progress->Turn, saved, 0, 1));

  const auto resum = [](std::vector<uint8_t> b) {
    b.resize(b.size() - 8);
    const uint64_t sum = Fingerprint(b);
    for (int i = 0; i < 8; ++i) b.push_back(static_cast<uint8_t>(sum >> (8 * i)));
    return b;
  };
  struct Spoil {
    std::size_t fromEnd;
    uint8_t value;
  };
  for (const Spoil spoil : {Spoil{11, 1}, Spoil{11, 3}, Spoil{11, 9}, Spoil{9, 4}, Spoil{10, 0x80}}) {
    auto spoiled = bytes;
    spoiled[spoiled.size() - spoil.fromEnd] = spoil.value;
    EXPECT_FALSE(DecodeProgress(resum(spoiled), fingerprint).has_value()) << spoil.fromEnd << " " << int{spoil.value};
  }
  progress->Turn.PendingNotes = {0, 0, NoteHint};
  const auto three = DecodeProgress(EncodeProgress(*progress, fingerprint), fingerprint);
  ASSERT_TRUE(three.has_value());
  EXPECT_FALSE(IsPossibleProgress(three->Turn, saved, 0, 1));
}

// The progress file as the game wrote it before a turn's notes were kept: no notes byte, version 1.
std::vector<uint8_t> AsVersion1(std::vector<uint8_t> bytes) {
  bytes.resize(bytes.size() - 9);
  testing::PutU16At(bytes, 4, 1);
  const uint64_t sum = Fingerprint(bytes);
  for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<uint8_t>(sum >> (8 * i)));
  return bytes;
}

TEST_F(Resume, AProgressFileOfTheFormerVersionStillLoadsAndAnUnknownNoteIsRefused) {
  GameState saved;
  const int slot = SaveAfter(RollAt + 5, saved);
  const auto path = ProgressFile(dir.path(), slot);
  const uint64_t fingerprint = Fingerprint(ReadBytes(SlotFile(dir.path(), slot)));
  auto current = DecodeProgress(ReadBytes(path), fingerprint);
  ASSERT_TRUE(current.has_value());
  current->Turn.Journal.Notes = NoteHint | NoteSeatFault;
  const auto bytes = EncodeProgress(*current, fingerprint);
  EXPECT_EQ(bytes[bytes.size() - 9], NoteHint | NoteSeatFault);  // the last byte before the sum
  EXPECT_EQ(DecodeProgress(bytes, fingerprint), current);

  // The former version reads the same turn without its notes, and the game goes on from it.
  WriteBytes(path, AsVersion1(bytes));
  const auto old = DecodeProgress(ReadBytes(path), fingerprint);
  ASSERT_TRUE(old.has_value());
  SavedProgress expected = *current;
  expected.Turn.Journal.Notes = 0;
  EXPECT_EQ(old, expected);
  EXPECT_TRUE(ReadSlotInfo(dir.path(), slot).has_value());
  {
    FixedClock clock(1);
    GameSession b(clock, dir.path().string());
    HookView view;
    b.Attach(&view);
    ASSERT_EQ(b.Load(slot), LoadResult::Loaded);
    GameState seen;
    view.onWait = [&] {
      seen = b.Game;
      b.Leave();
    };
    b.Play();
    ExpectSameTurn(seen, saved);
  }

  // A notes byte with a bit the game does not know, or a version it does not know, is refused.
  auto resum = [](std::vector<uint8_t> b) {
    b.resize(b.size() - 8);
    const uint64_t sum = Fingerprint(b);
    for (int i = 0; i < 8; ++i) b.push_back(static_cast<uint8_t>(sum >> (8 * i)));
    return b;
  };
  for (uint8_t notes : {uint8_t{4}, uint8_t{NoteHint | 0x40}, uint8_t{0xFF}}) {
    auto spoiled = bytes;
    spoiled[spoiled.size() - 9] = notes;
    EXPECT_FALSE(DecodeProgress(resum(spoiled), fingerprint).has_value()) << int{notes};
  }
  auto later = bytes;
  testing::PutU16At(later, 4, static_cast<uint16_t>(ProgressFileVersion + 1));
  EXPECT_FALSE(DecodeProgress(resum(later), fingerprint).has_value());
}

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
  EXPECT_EQ(Listing(dir.path()), (std::vector<std::string>{"Autosave.tva", "Save1.tvh", "Save1.tvk", "Save1.tvp",
                                                           "Save2.tvh", "Save2.tvk", "Save2.tvp", "Saves.tvk"}));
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
    EXPECT_EQ(Listing(dir.path()), (std::vector<std::string>{"Autosave.tva"}));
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

// --- The property: no way of saving and loading ever gives a second roll ------------------------

// One game of two people and both computers, played by the person's fixed rule. With `saving`,
// the game is saved (to a slot or the autosave) at random points of every kind, and now and
// then left at once and loaded again, into a fresh session, from the last save (as after a kill).
struct Played {
  std::vector<TBoard> boardAfter;  // by move
  std::vector<TPlayer> players;
  GameHistory history;
  int saves = 0;
  int loads = 0;
};

Played PlayGame(const std::filesystem::path& dir, bool saving, uint32_t seed) {
  const std::vector<std::string> names = {"Аня", "Компьютер+", "Борис", "Компьютер"};
  Played played;
  played.boardAfter.resize(TurnsPerPlayer * names.size() + 1);
  std::mt19937 pick(seed);
  auto chance = [&](double p) { return saving && std::uniform_real_distribution<double>(0, 1)(pick) < p; };

  MoveClock clock;
  std::unique_ptr<GameSession> session;
  HookView view;
  int step = 0;
  bool keepStep = false;
  struct SavePoint {
    bool autosave = false;
    int slot = 0;
    int step = 0;
    bool inDialogue = false;
  };
  std::optional<SavePoint> last;
  bool left = false;

  auto save = [&](bool inDialogue) {
    SavePoint point;
    point.autosave = chance(0.5);
    if (point.autosave) {
      EXPECT_TRUE(session->Autosave());
    } else {
      point.slot = session->Save();
    }
    point.step = step;
    point.inDialogue = inDialogue;
    last = point;
    if (std::getenv("RESUME_DEBUG")) {
      std::fprintf(stderr, "save %s %d move %d seat %d step %d state %s dialogue %d\n", point.autosave ? "auto" : "slot",
                   point.slot, session->Game.MovesMade, session->Game.CurrentPlayer, step,
                   TurnStateName(session->Game.State), int{inDialogue});
    }
    ++played.saves;
  };
  auto fresh = [&] {
    session = std::make_unique<GameSession>(clock, dir.string());
    clock.game = &session->Game;
    session->Attach(&view);
  };
  view.onStart = [&] {
    // A restored dialogue starts its turn again on the screen only: its steps go on.
    const bool inDialogue = keepStep;
    if (keepStep) {
      keepStep = false;
    } else {
      step = 0;
    }
    if (chance(0.05)) save(inDialogue);
  };
  view.onPause = [&] {
    if (chance(0.02)) save(false);
  };
  view.onWait = [&] {
    while (!session->TurnOver()) {
      if (chance(0.08)) save(true);
      if (last && chance(0.03)) {
        session->Leave();
        left = true;
        return;
      }
      const Press press = Choose(session->Game, step++);
      testing::Apply(*session, press);
      if (step > 400) {
        ADD_FAILURE() << "the person's rule does not end the turn";
        session->Leave();
        return;
      }
    }
  };
  view.onChange = [&] {
    played.boardAfter.at(session->Game.MovesMade) = session->Game.Board;
    if (std::getenv("RESUME_DEBUG")) {
      std::fprintf(stderr, "move %d levels", int{session->Game.MovesMade});
      for (int f = 1; f <= FirmCount; ++f) std::fprintf(stderr, " %d", int{session->Game.Board.RateLevel[f]});
      std::fprintf(stderr, "\n");
    }
    if (chance(0.1)) save(false);
    if (last && chance(0.03)) {
      session->Leave();
      left = true;
    }
  };

  fresh();
  SetUpGame(*session, names);
  for (int round = 0; round < 500; ++round) {
    left = false;
    if (session->Play()) break;
    if (!left || !last) {
      ADD_FAILURE() << "the game stopped without being left";
      break;
    }
    fresh();
    const LoadResult loaded = last->autosave ? session->LoadAutosave() : session->Load(last->slot);
    EXPECT_EQ(loaded, LoadResult::Loaded);
    step = last->step;
    keepStep = last->inDialogue;
    if (std::getenv("RESUME_DEBUG")) std::fprintf(stderr, "load, left at move %d\n", int{session->Game.MovesMade});
    ++played.loads;
  }
  EXPECT_TRUE(view.over);
  played.players = session->Game.Players;
  played.history = session->Game.History;
  return played;
}

TEST(ResumeProperty, NoWayOfSavingAndLoadingGivesASecondRoll) {
  TempDir plainDir;
  const Played plain = PlayGame(plainDir.path(), false, 0);
  ASSERT_EQ(plain.history.Moves.size(), 100u);
  for (uint32_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    TempDir dir;
    const Played resumed = PlayGame(dir.path(), true, seed);
    EXPECT_GT(resumed.saves, 10);
    EXPECT_GT(resumed.loads, 2);
    for (std::size_t move = 1; move < plain.boardAfter.size(); ++move) {
      EXPECT_EQ(resumed.boardAfter[move], plain.boardAfter[move]) << "after move " << move;
    }
    EXPECT_EQ(resumed.players, plain.players);
    // The course of the game: every move once, in order, as played without saving.
    ASSERT_EQ(resumed.history.Moves.size(), 100u);
    for (std::size_t i = 0; i < resumed.history.Moves.size(); ++i) {
      EXPECT_EQ(resumed.history.Moves[i].Move, i + 1);
    }
    EXPECT_EQ(resumed.history, plain.history);
    EXPECT_FALSE(GameSession::HasUnfinishedAutosave(dir.path().string()));
  }
}

}  // namespace
}  // namespace torvik
