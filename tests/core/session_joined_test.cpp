// A table joined to a game hosted on another computer keeps no file of that game: no save, no
// autosave, no records, and the autosave of a game of its own stays for "Продолжить".
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/text.h"
#include "resume_support.h"
#include "storage/autosave.h"
#include "storage/records_table.h"
#include "storage_test_support.h"

namespace torvik {
namespace {

using testing::HookView;
using testing::Listing;
using testing::MoveClock;
using testing::ReadBytes;
using testing::TempDir;

// Notes the steps of the end that touch the records.
class EndView final : public HookView {
 public:
  void ShowWinner(const std::string&) override { ++winners; }
  void ShowFirstRecord(const std::string&, int32_t) override { ++firstRecords; }
  void ShowRecords(const TRecords&) override { ++records; }
  void GameOver(const std::string& text) override {
    HookView::GameOver(text);
    notice = text;
  }
  int winners = 0;
  int firstRecords = 0;
  int records = 0;
  std::string notice;
};

// A game of two persons left at its first question, written to the autosave.
void LeaveAnUnfinishedGame(const std::filesystem::path& dir) {
  FixedClock clock(1111);
  GameSession own(clock, dir.string());
  HookView view;
  own.Attach(&view);
  own.NewGame();
  own.SetPlayerCount(2);
  own.SetPlayer(0, NewPerson(ToCp1251("Аня")));
  own.SetPlayer(1, NewPerson(ToCp1251("Боря")));
  view.onWait = [&] {
    EXPECT_TRUE(own.Autosave());
    own.Leave();
  };
  EXPECT_FALSE(own.Play());
}

struct Case {
  const char* name;
  bool joined;
  bool recordsBefore;  // a records table from earlier games is in the folder
};

class JoinedTable : public ::testing::TestWithParam<Case> {};

TEST_P(JoinedTable, KeepsNoFileOfTheHostsGame) {
  const Case c = GetParam();
  TempDir dir;
  LeaveAnUnfinishedGame(dir.path());
  if (c.recordsBefore) {
    TRecords table;
    UpdateRecords(dir.path(), ToCp1251("Вера"), 5, table);
  }
  const std::vector<std::string> before = Listing(dir.path());
  const std::vector<uint8_t> autosave = ReadBytes(AutosaveFile(dir.path()));
  const std::vector<uint8_t> records = ReadBytes(RecordsFile(dir.path()));

  MoveClock clock;
  GameSession session(clock, dir.path().string());
  clock.game = &session.Game;
  EndView view;
  session.Attach(&view);
  session.NewGame();
  session.SetPlayerCount(2);
  session.SetPlayer(0, NewComputer());
  session.SetPlayer(1, NewStrongComputer());
  session.Joined = c.joined;  // as the window sets it once the host's game has arrived

  int changes = 0;
  int saved = 0;
  int autosaved = 0;
  const auto trySaving = [&] {
    try {
      session.Save();
      ++saved;
    } catch (const std::logic_error&) {
    }
    autosaved += session.Autosave() ? 1 : 0;
  };
  trySaving();
  view.onChange = [&] {
    ++changes;
    trySaving();
  };
  EXPECT_TRUE(session.Play());
  EXPECT_TRUE(view.over);
  EXPECT_EQ(changes, 50);
  EXPECT_EQ(view.winners, 1);

  if (!c.joined) {
    // The same game at a table of its own: saved, autosaved, entered in the records, and the
    // autosave gone with its end.
    EXPECT_EQ(saved, 1 + changes);
    EXPECT_EQ(autosaved, 1 + changes);
    EXPECT_EQ(view.records, 1);
    EXPECT_NE(ReadBytes(RecordsFile(dir.path())), records);
    EXPECT_FALSE(std::filesystem::exists(AutosaveFile(dir.path())));
    return;
  }
  EXPECT_EQ(saved, 0);
  EXPECT_EQ(autosaved, 0);
  EXPECT_EQ(view.records, 0);
  EXPECT_EQ(view.firstRecords, 0);
  EXPECT_EQ(view.notice, "");
  // Not a file written, changed or removed: the table's own game can still be continued.
  EXPECT_EQ(Listing(dir.path()), before);
  EXPECT_EQ(ReadBytes(AutosaveFile(dir.path())), autosave);
  EXPECT_EQ(ReadBytes(RecordsFile(dir.path())), records);
  EXPECT_EQ(std::filesystem::exists(RecordsFile(dir.path())), c.recordsBefore);
  EXPECT_TRUE(GameSession::HasUnfinishedAutosave(dir.path().string()));
  EXPECT_EQ(session.LastSlot, 0);

  // The next game set up at this table is its own again.
  session.NewGame();
  EXPECT_FALSE(session.Joined);
  session.SetPlayerCount(2);
  session.SetPlayer(0, NewComputer());
  session.SetPlayer(1, NewComputer());
  EXPECT_EQ(session.Save(), 1);
  EXPECT_TRUE(session.Autosave());
}

INSTANTIATE_TEST_SUITE_P(Session, JoinedTable,
                         ::testing::Values(Case{"Joined", true, false}, Case{"JoinedWithRecords", true, true},
                                           Case{"OwnTable", false, true}),
                         [](const ::testing::TestParamInfo<Case>& named) { return std::string(named.param.name); });

}  // namespace
}  // namespace torvik
