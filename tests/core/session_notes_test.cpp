// A move's notes across saves: a hint asked stays in the move log, a note for a seat whose turn
// has not begun reaches that turn, and a progress file written before the notes were kept still
// loads.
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

}  // namespace
}  // namespace torvik
