// The property behind every resume: no way of saving and loading ever gives a second roll.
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
