#include "session/game_session.h"

#include <stdexcept>
#include <utility>

#include "storage/history_file.h"
#include "turns/dialogue.h"
#include "turns/game_end.h"

namespace torvik {

GameSession::GameSession(Clock& clock, std::string folder) : folder_(std::move(folder)), rng_(clock) {}

void GameSession::NewGame() {
  // Nothing of an earlier game at this table is carried into the next.
  Game = GameState{};
  SaveRecord.CurrentPlayer = NewGameMark;
}

void GameSession::SetPlayerCount(int count) {
  Game.Players.assign(static_cast<std::size_t>(count), TPlayer{});
  ComputeBoard(Game.Board);
}

void GameSession::SetPlayer(int seat, const TPlayer& player) { Game.Players.at(static_cast<std::size_t>(seat)) = player; }

LoadResult GameSession::Load(int slot) { return LoadSlotWithHistory(folder_, slot, SaveRecord, Game); }

int GameSession::Save() { return SaveGameWithHistory(folder_, Game, SaveRecord, LastSlot); }

bool GameSession::Play() {
  if (view_ == nullptr) throw std::logic_error("a game is played on a screen");
  seats_ = SeatsFor(Game);
  playing_ = true;
  struct Over {
    bool& playing;
    ~Over() { playing = false; }
  } over{playing_};
  return RunTurns(Game, rng_, *this, seats_, SaveRecord.CurrentPlayer, SaveRecord.MovesMade);
}

void GameSession::Yes() { YesClick(Game, rng_, *this); }
void GameSession::No() { NoClick(Game, rng_, *this); }
void GameSession::Digit(int key) { DigitClick(Game, *this, key); }
void GameSession::Reset() { RbClick(Game, *this); }
bool GameSession::CancelEntry() { return torvik::CancelEntry(Game, rng_, *this); }
void GameSession::Leave() { Game.State = TurnState::endg; }

bool GameSession::TurnOver() const { return Game.State == TurnState::all || Game.State == TurnState::endg; }

void GameSession::Pager() { view_->Pager(); }
void GameSession::KeysChanged() { view_->KeysChanged(); }
void GameSession::Pant() { view_->Pant(); }
void GameSession::Message(std::string_view cp1251) { view_->Message(cp1251); }
void GameSession::Pause() { view_->Pause(); }
void GameSession::Status(std::string_view cp1251) { view_->Status(cp1251); }
void GameSession::TurnStarting() { view_->TurnStarting(); }
void GameSession::TurnChange() { view_->TurnChange(); }

void GameSession::WaitForPerson() {
  if (TurnOver()) return;
  view_->WaitForPerson();
  // The wait also ends when the application is closing: then the game is left.
  if (!TurnOver()) Leave();
}

void GameSession::EndGame() {
  view_->GameEnding();
  view_->ShowRecordsSheet();
  ValueHoldings(Game);
  view_->ShowFinalStandings();
  const TPlayer& winner = Game.Players.at(static_cast<std::size_t>(Winner(Game)));
  view_->ShowWinner(winner.Name);
  const std::string notice = UpdateRecords(folder_, winner.Name, winner.Money, RecordsTable,
                                           [&] { view_->ShowFirstRecord(winner.Name, winner.Money); });
  view_->ShowRecords(RecordsTable);
  view_->GameOver(notice);
}

}  // namespace torvik
