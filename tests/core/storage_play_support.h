// Shared pieces of the file tests that play: an alarm against hanging, the error text an action
// throws, a game in the middle, and a computer game of two played to its end in a folder.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/random.h"
#include "seats/turn_loop.h"
#include "storage/file_io.h"
#include "storage/history_file.h"
#include "storage/io_error.h"
#include "storage/records_table.h"
#include "storage/saves.h"
#include "test_support.h"
#include "turns/game_end.h"

namespace torvik::testing {

namespace fs = std::filesystem;

// Opening a FIFO for reading waits for a writer; if the code under test ever does, the alarm
// ends the run instead of hanging it.
class NoHang {
 public:
  NoHang() { ::alarm(30); }
  ~NoHang() { ::alarm(0); }
};

inline std::string Message(const std::function<void()>& action) {
  try {
    action();
  } catch (const IoError& e) {
    return e.what();
  }
  return "";
}

inline GameState MidGame(int variant = 0) {
  GameState s = NewGame({"Аня", "Компьютер", "Боря"});
  s.Players[0].Money += variant;
  s.MovesMade = 7;
  return s;
}

// A computer game of two, played to its end in the game folder: it saves every few turns, and
// the end values the holdings, updates the records, tries to save once more and sweeps.
class PlayingHost final : public TurnHost {
 public:
  PlayingHost(GameState& s, const fs::path& dir) : s_(s), dir_(dir) {}
  void Pager() override {}
  void KeysChanged() override {}
  void Pant() override {}
  void Message(std::string_view) override {}
  void WaitForPerson() override { FAIL() << "a person's turn at a table of computers"; }
  void TurnStarting() override {
    if (s_.MovesMade % 7 == 1 || s_.MovesMade == s_.MovesLimit) Try([&] { SaveGameWithHistory(dir_, s_, record_, last_); });
  }
  void TurnChange() override {}
  void EndGame() override {
    ended = true;
    ValueHoldings(s_);
    TRecords table;
    Try([&] { UpdateRecords(dir_, s_.Players[static_cast<std::size_t>(Winner(s_))].Name, s_.Players[0].Money, table); });
    afterEnd = ::torvik::testing::Message([&] { SaveGameWithHistory(dir_, s_, record_, last_); });
    fileio::SweepStaleTemporaries(dir_);
  }
  void Try(const std::function<void()>& action) {
    const std::string why = ::torvik::testing::Message(action);
    if (!why.empty()) failures.push_back(why);
  }
  bool ended = false;
  std::string afterEnd;
  std::vector<std::string> failures;

 private:
  GameState& s_;
  fs::path dir_;
  TSaveGame record_;
  uint8_t last_ = 0;
};

inline std::unique_ptr<PlayingHost> PlayAGame(const fs::path& dir, GameState& s) {
  s = NewGame({"Компьютер", "Компьютер"});
  FixedClock clock(4242);
  Rng rng(clock);
  auto host = std::make_unique<PlayingHost>(s, dir);
  uint8_t mark = NewGameMark;
  EXPECT_TRUE(RunTurns(s, rng, *host, mark, 0));
  return host;
}

}  // namespace torvik::testing
