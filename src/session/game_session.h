// One game at this table, without any window: the game state, the generator, the save buffer
// with its resume mark, the records and the seats. It runs the turn loop and talks to whatever
// shows the game through SessionView, as the rules talk to a screen through TurnView.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "coach/coach.h"
#include "model/game_state.h"
#include "model/random.h"
#include "seats/seat.h"
#include "seats/turn_loop.h"
#include "storage/progress_file.h"
#include "storage/slot_codec.h"
#include "storage/records_table.h"
#include "storage/saves.h"
#include "turns/progress.h"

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
  ~GameSession() override;
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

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

  // The program chosen for each program's seat ("Программа"), by seat; empty where none was
  // chosen, and the classic computer plays that seat. Only this run knows them: the files keep
  // the name alone, so a new game and a load start with none.
  std::vector<std::string> Programs;
  // The seats a player on another computer plays in the game this table hosts, by seat (this
  // run only, as Programs). The hosted table puts the network's seats there through MakeTable.
  std::vector<bool> Remote;
  bool IsRemote(int seat) const {
    return seat >= 0 && static_cast<std::size_t>(seat) < Remote.size() && Remote[static_cast<std::size_t>(seat)];
  }
  // The game is hosted here for players on other computers.
  bool HasRemoteSeats() const {
    for (int k = 0; k < Game.PlayerCount(); ++k) {
      if (IsRemote(k)) return true;
    }
    return false;
  }
  // This table shows a game hosted on another computer, in one of its seats: the host keeps the
  // game, so nothing here saves it, autosaves it or enters its result in the records.
  bool Joined = false;

  // Puts programs at the table when Play decides the seats: it may replace program seats in
  // `seats`, and returns the host that stands between the turn loop and the session (or null).
  // The window's tables (src/netplay) set it, since the programs' seats (src/engines) are no part of the session.
  using TableMaker = std::function<std::unique_ptr<TurnHost>(GameSession& session, Seats& seats)>;
  TableMaker MakeTable;
  // A note for the move log on seat `seat`'s move: the turn in progress when it is that seat's,
  // otherwise its next turn.
  void NoteMove(int seat, uint8_t note);

  // Seconds since the epoch when a game is saved (the save list shows it); tests fix it.
  std::function<int64_t()> SaveClock = SystemSeconds;

  // The coach's chances after every move of this game, as the panel shows them. A point for a
  // move already held replaces it and those after it. Save and Autosave keep them in the
  // chances' side file beside their file (a paced autosave only when it flushes, at most once a
  // second), Load and LoadAutosave take them from it (none when it does not belong to the save),
  // and a new game starts with none.
  std::vector<coach::ChancePoint> Chances;
  void KeepChance(const coach::ChancePoint& point);

  // The save slots; both throw IoError where the files fail. A save writes the game as it
  // stands with how far its turn has gone (the progress side file): in the middle of a person's
  // dialogue, at that question with its roll and trades; during a computer's turn, as at the
  // start of that turn; while the turn change is up, the finished turn. Load takes a matching
  // progress side file, and the next Play goes on at that very point; without one, at the start
  // of the saved turn. Save throws std::logic_error when there is no game to save (none set up,
  // or the game is over).
  LoadResult Load(int slot);
  int Save();
  const std::string& Folder() const { return folder_; }

  // The autosave of our own (storage/autosave.h), beside the slots and outside their cycle.
  // Autosave writes the game as Save would (call it after every turn, e.g. when the turn change
  // comes up, and when a game is left, before or after Leave); false when there is no game
  // to write (none set up, or it is over: the game's end removes the autosave). Throws IoError
  // naming the file when it cannot be written. AutosaveFlush::Paced (every turn's) flushes it to
  // disk at most once a second: a kill still leaves it whole; the flush held back comes with
  // the next one, the next Autosave() or the session's end.
  enum class AutosaveFlush { Now, Paced };
  bool Autosave(AutosaveFlush flush = AutosaveFlush::Now);
  // True when the folder holds a sound autosave of a game that has not ended (the menu offers
  // "Продолжить" then). Never throws.
  static bool HasUnfinishedAutosave(const std::string& folder);
  // Loads the autosave like a slot (the next Play goes on where it was written); CannotOpen when
  // there is none, Broken when it is damaged. The slots, their index and LastSlot stay as they are.
  LoadResult LoadAutosave();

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
  // The game as a save writes it now, and how far its turn has gone; false when there is none.
  bool Position(GameState& game, TurnProgress& progress) const;

  std::string folder_;
  Rng rng_;
  // The last autosave flushed to disk, and whether the one on file is still waiting for it.
  std::chrono::steady_clock::time_point autosaveFlushed_{};
  bool autosaveWaiting_ = false;
  Seats seats_;
  SessionView* view_ = nullptr;
  bool playing_ = false;
  // The host the turn loop plays through: the programs' table when there is one, else this.
  std::unique_ptr<TurnHost> table_;
  TurnHost& Host() { return table_ ? *table_ : *this; }
  // The notes of seats whose turn has not begun, by seat; saved with the turn's progress.
  std::vector<uint8_t> pendingNotes_;
  // What the turn under way took from pendingNotes_ when it began.
  uint8_t startNotes_ = 0;
  // The waiting notes a save writes (none when every seat's are 0); `turnAgain` when the turn under
  // way is saved as at its start, so that it takes its notes again.
  std::vector<uint8_t> WaitingNotes(bool turnAgain) const;

  // Where the game stands for a save: a loaded game's progress until it is played; once played,
  // the phase of the turn under way, the players and board at its start (a computer's turn is
  // saved as it was before it began), and the dialogue's state when the game was left.
  std::optional<TurnProgress> pending_;
  std::optional<TurnPhase> resumePhase_;
  bool started_ = false;
  bool ended_ = false;
  TurnPhase phase_ = TurnPhase::Start;
  std::vector<TPlayer> startPlayers_;
  TBoard startBoard_;
  uint8_t startChosen_ = 0;
  TurnState leftState_ = TurnState::None;
};

}  // namespace torvik
