#include "session/game_session.h"

#include <stdexcept>
#include <utility>

#include "storage/autosave.h"
#include "storage/chances_file.h"
#include "storage/history_file.h"
#include "turns/dialogue.h"
#include "turns/game_end.h"

namespace torvik {

GameSession::GameSession(Clock& clock, std::string folder) : folder_(std::move(folder)), rng_(clock) {}

namespace {

std::vector<SavedChance> Saved(const std::vector<coach::ChancePoint>& points) {
  std::vector<SavedChance> out;
  out.reserve(points.size());
  for (const coach::ChancePoint& p : points) out.push_back({p.Turn, p.Mover, p.Chance});
  return out;
}

std::vector<coach::ChancePoint> Restored(const std::vector<SavedChance>& points) {
  std::vector<coach::ChancePoint> out;
  out.reserve(points.size());
  for (const SavedChance& p : points) out.push_back({p.Turn, p.Mover, p.Chance});
  return out;
}

}  // namespace

void GameSession::KeepChance(const coach::ChancePoint& point) {
  while (!Chances.empty() && Chances.back().Turn >= point.Turn) Chances.pop_back();
  Chances.push_back(point);
}

GameSession::~GameSession() {
  if (autosaveWaiting_) FlushAutosave(folder_);
}

void GameSession::NewGame() {
  // Nothing of an earlier game at this table is carried into the next.
  Game = GameState{};
  Chances.clear();
  Programs.clear();
  Remote.clear();
  Joined = false;
  SaveRecord.CurrentPlayer = NewGameMark;
  pending_.reset();
  started_ = false;
  ended_ = false;
}

void GameSession::SetPlayerCount(int count) {
  Game.Players.assign(static_cast<std::size_t>(count), TPlayer{});
  ComputeBoard(Game.Board);
}

void GameSession::SetPlayer(int seat, const TPlayer& player) { Game.Players.at(static_cast<std::size_t>(seat)) = player; }

LoadResult GameSession::Load(int slot) {
  std::optional<SavedProgress> progress;
  const LoadResult result = LoadSlotWithProgress(folder_, slot, SaveRecord, Game, progress);
  if (result == LoadResult::Loaded) {
    Chances = Restored(ReadChancesFile(ChancesFile(folder_, slot), SaveRecord.PlayerCount, SaveRecord.MovesMade,
                                       Fingerprint(EncodeSaveGame(SaveRecord))));
    Programs.clear();
    Remote.clear();
    Joined = false;
    pending_.reset();
    if (progress) pending_ = progress->Turn;
    started_ = false;
    ended_ = false;
  }
  return result;
}

bool GameSession::Position(GameState& game, TurnProgress& progress) const {
  if (ended_ || Joined || Game.Players.size() < static_cast<std::size_t>(MinPlayers)) return false;
  game = Game;
  if (!started_) {
    // Set up or loaded, not yet played: the game starts (or resumes) where Play would take it.
    const bool loaded = SaveRecord.CurrentPlayer < 8;
    game.CurrentPlayer = loaded ? SaveRecord.CurrentPlayer : 0;
    game.MovesMade = loaded ? SaveRecord.MovesMade : 1;
    progress = loaded && pending_ ? *pending_ : CaptureProgress(game, TurnPhase::Start, TurnState::None);
    return true;
  }
  switch (phase_) {
    case TurnPhase::Start:
      // Whatever a computer has done of its turn so far is played again from the turn's start.
      game.Players = startPlayers_;
      game.Board = startBoard_;
      game.ChosenFirm = startChosen_;
      game.Journal = TurnJournal{};
      progress = CaptureProgress(game, TurnPhase::Start, TurnState::None);
      progress.PendingNotes = WaitingNotes(true);
      return true;
    case TurnPhase::Dialogue:
    case TurnPhase::Done:
      progress = CaptureProgress(game, phase_, leftState_);
      progress.PendingNotes = WaitingNotes(false);
      return true;
  }
  return false;
}

std::vector<uint8_t> GameSession::WaitingNotes(bool turnAgain) const {
  std::vector<uint8_t> notes = pendingNotes_;
  notes.resize(Game.Players.size(), 0);
  // A turn played again from its start takes again the notes it took when it began.
  if (turnAgain && Game.CurrentPlayer < notes.size()) notes[Game.CurrentPlayer] |= startNotes_;
  for (uint8_t n : notes) {
    if (n != 0) return notes;
  }
  return {};
}

int GameSession::Save() {
  GameState game;
  SavedProgress progress;
  if (!Position(game, progress.Turn)) throw std::logic_error("there is no game to save");
  progress.SavedAt = SaveClock();
  const int slot = SaveGameWithProgress(folder_, game, progress, SaveRecord, LastSlot);
  WriteChancesFile(ChancesFile(folder_, slot), Saved(Chances), SaveRecord.PlayerCount, SaveRecord.MovesMade,
                   Fingerprint(EncodeSaveGame(SaveRecord)));
  return slot;
}

bool GameSession::Autosave(AutosaveFlush flush) {
  GameState game;
  SavedProgress progress;
  if (!Position(game, progress.Turn)) return false;
  progress.SavedAt = SaveClock();
  // Flushing to disk after every turn cost a computer's turn more than the rest of it.
  const auto now = std::chrono::steady_clock::now();
  const bool toDisk = flush == AutosaveFlush::Now || now - autosaveFlushed_ >= std::chrono::seconds(1);
  WriteAutosave(folder_, game, progress, toDisk ? fileio::Flush::Now : fileio::Flush::Later);
  // The chances' side file costs about what the autosave does to write (core_bench's
  // ChancesSideFile), so quick computers' turns write it only with the autosave's flush, at most
  // once a second; a game left, and a turn that took a person longer, have it whole.
  if (toDisk) {
    const TSaveGame record = SaveRecordOf(game);
    WriteChancesFile(AutosaveChancesFile(folder_), Saved(Chances), record.PlayerCount, record.MovesMade,
                     Fingerprint(EncodeSaveGame(record)), flush == AutosaveFlush::Now);
  }
  if (toDisk) autosaveFlushed_ = now;
  autosaveWaiting_ = !toDisk;
  return true;
}

bool GameSession::HasUnfinishedAutosave(const std::string& folder) { return ReadAutosave(folder).has_value(); }

LoadResult GameSession::LoadAutosave() {
  std::error_code ec;
  if (!std::filesystem::exists(AutosaveFile(folder_), ec)) return LoadResult::CannotOpen;
  std::optional<Autosaved> saved = ReadAutosave(folder_);
  if (!saved) return LoadResult::Broken;
  SaveRecord = saved->Record;
  Chances = Restored(ReadChancesFile(AutosaveChancesFile(folder_), SaveRecord.PlayerCount, SaveRecord.MovesMade,
                                     Fingerprint(EncodeSaveGame(SaveRecord))));
  Game.Players = std::move(saved->Game.Players);
  Game.Board = saved->Game.Board;
  Game.History = std::move(saved->Game.History);
  Programs.clear();
  Remote.clear();
  Joined = false;
  pending_ = saved->Progress.Turn;
  started_ = false;
  ended_ = false;
  return LoadResult::Loaded;
}

bool GameSession::Play() {
  if (view_ == nullptr) throw std::logic_error("a game is played on a screen");
  seats_ = SeatsFor(Game);
  table_.reset();
  pendingNotes_.assign(Game.Players.size(), 0);
  startNotes_ = 0;
  if (MakeTable) table_ = MakeTable(*this, seats_);
  std::optional<TurnProgress> progress;
  if (SaveRecord.CurrentPlayer < 8) progress = pending_;
  if (progress && progress->PendingNotes.size() == pendingNotes_.size()) pendingNotes_ = progress->PendingNotes;
  pending_.reset();
  resumePhase_.reset();
  if (progress && progress->Phase != TurnPhase::Start) resumePhase_ = progress->Phase;
  started_ = true;
  ended_ = false;
  phase_ = TurnPhase::Start;
  startPlayers_ = Game.Players;
  startBoard_ = Game.Board;
  startChosen_ = Game.ChosenFirm;
  playing_ = true;
  struct Over {
    bool& playing;
    ~Over() { playing = false; }
  } over{playing_};
  return RunTurns(Game, rng_, Host(), seats_, SaveRecord.CurrentPlayer, SaveRecord.MovesMade,
                  progress ? &*progress : nullptr);
}

void GameSession::NoteMove(int seat, uint8_t note) {
  if (seat < 0 || static_cast<std::size_t>(seat) >= Game.Players.size()) return;
  if (playing_ && seat == Game.CurrentPlayer && !TurnOver()) {
    Game.Journal.Notes |= note;
    return;
  }
  if (pendingNotes_.size() < Game.Players.size()) pendingNotes_.resize(Game.Players.size(), 0);
  pendingNotes_[static_cast<std::size_t>(seat)] |= note;
}

// The person's keys go through the programs' table too, so that it sees the person's turn.
void GameSession::Yes() { YesClick(Game, rng_, Host()); }
void GameSession::No() { NoClick(Game, rng_, Host()); }
void GameSession::Digit(int key) { DigitClick(Game, Host(), key); }
void GameSession::Reset() { RbClick(Game, Host()); }
bool GameSession::CancelEntry() { return torvik::CancelEntry(Game, rng_, Host()); }
void GameSession::Leave() {
  if (Game.State != TurnState::endg) leftState_ = Game.State;
  Game.State = TurnState::endg;
}

bool GameSession::TurnOver() const { return Game.State == TurnState::all || Game.State == TurnState::endg; }

void GameSession::Pager() { view_->Pager(); }
void GameSession::KeysChanged() { view_->KeysChanged(); }
void GameSession::Pant() { view_->Pant(); }
void GameSession::Message(std::string_view cp1251) { view_->Message(cp1251); }
void GameSession::Pause() { view_->Pause(); }
void GameSession::Status(std::string_view cp1251) {
  if (view_ != nullptr) view_->Status(cp1251);
}
void GameSession::TurnStarting() {
  leftState_ = TurnState::None;
  const bool restored = resumePhase_ == TurnPhase::Dialogue;
  if (restored) {
    // A restored dialogue: its start is not known, and a save writes the dialogue itself.
    phase_ = TurnPhase::Dialogue;
  } else {
    phase_ = TurnPhase::Start;
    startPlayers_ = Game.Players;
    startBoard_ = Game.Board;
    startChosen_ = Game.ChosenFirm;
  }
  resumePhase_.reset();
  // A restored dialogue's journal already has what its start took; what waits is for its next turn.
  startNotes_ = 0;
  if (!restored && Game.CurrentPlayer < pendingNotes_.size()) {
    startNotes_ = pendingNotes_[Game.CurrentPlayer];
    Game.Journal.Notes |= startNotes_;
    pendingNotes_[Game.CurrentPlayer] = 0;
  }
  view_->TurnStarting();
}

void GameSession::TurnChange() {
  phase_ = TurnPhase::Done;
  resumePhase_.reset();
  view_->TurnChange();
}

void GameSession::WaitForPerson() {
  phase_ = TurnPhase::Dialogue;
  if (TurnOver()) return;
  view_->WaitForPerson();
  // The wait also ends when the application is closing: then the game is left.
  if (!TurnOver()) Leave();
}

void GameSession::EndGame() {
  // From here on the game is over: "Продолжить" must not play its end a second time.
  ended_ = true;
  // A joined table's game is the host's: this folder's autosave is another game, kept.
  if (!Joined) {
    RemoveAutosave(folder_);
    autosaveWaiting_ = false;
  }
  view_->GameEnding();
  view_->ShowRecordsSheet();
  ValueHoldings(Game);
  view_->ShowFinalStandings();
  const TPlayer& winner = Game.Players.at(static_cast<std::size_t>(Winner(Game)));
  view_->ShowWinner(winner.Name);
  if (Joined) {
    // The host enters the result in its records; this table's own are not touched.
    view_->GameOver({});
    return;
  }
  const std::string notice = UpdateRecords(folder_, winner.Name, winner.Money, RecordsTable,
                                           [&] { view_->ShowFirstRecord(winner.Name, winner.Money); });
  view_->ShowRecords(RecordsTable);
  view_->GameOver(notice);
}

}  // namespace torvik
