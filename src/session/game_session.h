// One game at this table, without any window: the game state, the generator, the save buffer
// with its resume mark, the records and the seats. It runs the turn loop and talks to whatever
// shows the game through SessionView, as the rules talk to a screen through TurnView.
#pragma once

#include <cstdint>
#include <string>

#include "model/game_state.h"
#include "model/random.h"
#include "seats/seat.h"
#include "seats/turn_loop.h"
#include "storage/slot_codec.h"
#include "storage/records_table.h"
#include "storage/saves.h"

namespace torvik {

// What a session asks of the screen that shows its game.
class SessionView : public TurnView {
 public:
  // Before every turn.
  virtual void TurnStarting() {}
  // Handles events until the person's turn is over or the game is left.
  virtual void WaitForPerson() = 0;
  // The "Переход хода!" box after every turn.
  virtual void TurnChange() = 0;
  // The last turn is played: nothing can save the game any more, whatever the end's files do.
  virtual void GameEnding() = 0;
  // The end of the game, step by step; each step is shown at once, since no event is handled
  // until the end is over. The records sheet comes first, over the play screen.
  virtual void ShowRecordsSheet() = 0;
  // The holdings have been valued: the final standings.
  virtual void ShowFinalStandings() = 0;
  virtual void ShowWinner(const std::string& cp1251Name) = 0;
  // The table's first line, shown before a new records file is written.
  virtual void ShowFirstRecord(const std::string& cp1251Name, int32_t score) = 0;
  virtual void ShowRecords(const TRecords& table) = 0;
  // The end is shown. `notice` (UTF-8) is said once when not empty.
  virtual void GameOver(const std::string& notice) = 0;
};

class GameSession final : public TurnHost {
 public:
  // `clock` seeds the generator (tests fix the rolls with a clock of their own); saves and
  // records live in `folder`.
  explicit GameSession(Clock& clock, std::string folder = ".");

  GameState Game;
  TSaveGame SaveRecord;
  TRecords RecordsTable;
  uint8_t LastSlot = 0;

  void Attach(SessionView* view) { view_ = view; }
  // A screen that goes lets go of the session, unless another has taken it since.
  void Detach(const SessionView* view) {
    if (view_ == view) view_ = nullptr;
  }

  // The setup: a new game is marked as such in the save buffer, then sized and filled seat by seat.
  void NewGame();
  void SetPlayerCount(int count);
  void SetPlayer(int seat, const TPlayer& player);

  // The save slots; both throw IoError where the files fail.
  LoadResult Load(int slot);
  int Save();
  const std::string& Folder() const { return folder_; }

  // Decides the seats from the players' names and plays until the game ends or is left;
  // true when it reached its end.
  bool Play();

  // The person's keys, passed on to the dialogue.
  void Yes();
  void No();
  void Digit(int key);
  void Reset();
  // Leaves a firm or an amount being asked; false when nothing is being asked.
  bool CancelEntry();
  // The game is left during a turn.
  void Leave();
  // The turn in progress is over (or was left): a waiting screen may stop waiting.
  bool TurnOver() const;
  bool Playing() const { return playing_; }

  // TurnHost: passed on to the screen.
  void Pager() override;
  void KeysChanged() override;
  void Pant() override;
  void Message(std::string_view cp1251) override;
  void Pause() override;
  void Status(std::string_view cp1251) override;
  void TurnStarting() override;
  void WaitForPerson() override;
  void TurnChange() override;
  void EndGame() override;

 private:
  std::string folder_;
  Rng rng_;
  Seats seats_;
  SessionView* view_ = nullptr;
  bool playing_ = false;
};

}  // namespace torvik
