#include "net/mirror.h"

#include <algorithm>

#include "engines/engine_seat.h"
#include "model/text.h"
#include "net/mirror_parts.h"
#include "turns/chronicle.h"
#include "turns/dialogue.h"

namespace torvik::net {

using engines::Decision;
using engines::HostLine;
using engines::Phase;
using engines::Question;

void TakeTableKeepingNotes(GameState& game, const engines::TableView& t, int seat) {
  if (seat < 0 || seat >= game.PlayerCount()) {
    engines::TakeTable(game, t);
    return;
  }
  const TPlayer before = game.Players[static_cast<std::size_t>(seat)];
  if (!engines::TakeTable(game, t)) return;
  TPlayer& me = game.Players[static_cast<std::size_t>(seat)];
  for (int f = 1; f <= FirmCount; ++f) {
    const auto i = static_cast<std::size_t>(f);
    // Notes of a holding the host changed are no longer this window's to keep.
    if (me.Shares[i] != before.Shares[i]) continue;
    me.LowPrice[i] = before.LowPrice[i];
    me.HighPrice[i] = before.HighPrice[i];
  }
}

void MirrorTable::BeginOwnTurn() {
  turnStart_.clear();
  moved_ = false;
  reheader_ = false;
  rewound_ = false;
  asks_ = 0;
  sent_ = 0;
  queue_.clear();
  freeSent_ = false;
  faulted_ = false;
  refused_ = false;
  answered_.clear();
  answeredPosition_.clear();
}

bool MirrorTable::Fetch(std::string& line) {
  if (!held_.empty()) {
    line = std::move(held_.front());
    held_.pop_front();
    return true;
  }
  return wire_.Next(line);
}

bool MirrorTable::Open(GameState& game, uint8_t& mover, uint8_t& move, std::string& why) {
  std::string line;
  bool begun = false;
  while (Fetch(line)) {
    const HostLine m = engines::ReadHostLine(line);
    switch (m.type) {
      case HostLine::Type::Game:
        if (m.players < MinPlayers || m.players > MaxPlayers || m.seat < 0 || m.seat >= m.players) {
          why = "a game of another size";
          return false;
        }
        players_ = m.players;
        seat_ = m.seat;
        game = GameState{};
        game.Players.assign(static_cast<std::size_t>(players_), NewPerson(""));
        ComputeBoard(game.Board);
        begun = true;
        break;
      case HostLine::Type::Player:
        if (!begun || m.seat < 0 || m.seat >= players_) break;
        game.Players[static_cast<std::size_t>(m.seat)] =
            m.kind == engines::Kind::Computer ? NewComputer()
            : m.kind == engines::Kind::Strong ? NewStrongComputer()
            : m.kind == engines::Kind::Program ? NewProgram()
                                               : NewPerson(CutTo(ToCp1251(m.name), NameCapacity));
        break;
      case HostLine::Type::Position:
        if (!begun || !engines::TakeTable(game, m.table) || m.table.move < 1 || m.table.move > m.table.limit ||
            m.table.mover >= players_) {
          why = "a position of another table";
          return false;
        }
        game.RollShown = false;
        game.MovesLimit = static_cast<uint8_t>(m.table.limit);
        mover = static_cast<uint8_t>(m.table.mover);
        move = static_cast<uint8_t>(m.table.move);
        return true;
      case HostLine::Type::End: why = "the game is over"; return false;
      case HostLine::Type::Quit: why = "the host has ended the game"; return false;
      case HostLine::Type::Broken: why = "the host sent what is not the protocol: " + m.why; return false;
      default: break;
    }
  }
  why = "the connection ended before the game began";
  return false;
}

Seats MirrorTable::MakeSeats() {
  Seats seats;
  for (int k = 0; k < players_; ++k) {
    if (k == seat_) {
      seats.push_back(MakeOwnSeat(*this));
    } else {
      seats.push_back(MakeMirrorSeat(*this));
    }
  }
  return seats;
}

std::unique_ptr<TurnHost> MirrorTable::MakeHost(TurnHost& inner, GameState& game) {
  game_ = &game;
  return MakeMirrorHost(*this, inner, game);
}

void MirrorTable::Collect(const GameState& game) {
  // Each trade is read off the holdings, not the journal, which merges a repeated trade into its
  // last note and keeps only so many notes a move: every share the person sold or bought is sent.
  if (seat_ >= 0 && seat_ < game.PlayerCount()) {
    const auto& now = game.Players[static_cast<std::size_t>(seat_)].Shares;
    for (const bool selling : {true, false}) {
      for (int f = 1; f <= FirmCount; ++f) {
        const auto i = static_cast<std::size_t>(f);
        const int64_t change = int64_t{now[i]} - sharesSeen_[i];
        if (change == 0 || (change < 0) != selling) continue;
        Decision d;
        d.kind = selling ? Decision::Kind::Sell : Decision::Kind::Buy;
        d.firm = f;
        d.count = static_cast<int32_t>(change < 0 ? -change : change);
        queue_.push_back(engines::WriteDecision(d));
        sharesSeen_[i] = now[i];
      }
    }
  }
  // The free move is made once the roll's lines are taken down.
  if (game.Journal.Rolled && !game.RollShown && !freeSent_ && game.ChosenFirm != 0) {
    freeSent_ = true;
    Decision d;
    d.kind = Decision::Kind::Free;
    d.firm = game.ChosenFirm;
    queue_.push_back(engines::WriteDecision(d));
  }
}

bool MirrorTable::Take(const std::string& line) {
  const HostLine m = engines::ReadHostLine(line);
  switch (m.type) {
    case HostLine::Type::Game: reheader_ = true; return true;
    case HostLine::Type::Position:
      lastPosition_ = line;
      if (!turnStart_.empty() && line != turnStart_) moved_ = true;
      return true;
    case HostLine::Type::Ask:
      if (reheader_ && moved_ && lastPosition_ == turnStart_) {
        // The host's table is back at the turn's first question after it went past it: a host
        // started again. The question waits for the turn played again.
        rewound_ = true;
        queue_.clear();
        Hold(line);
        Hold(lastPosition_);
        return false;
      }
      reheader_ = false;
      if (!refused_ && !answered_.empty() && lastPosition_ == answeredPosition_) {
        // The same question at the same table: the answer was lost with the connection.
        wire_.Send(answered_);
        return true;
      }
      refused_ = false;
      ++asks_;
      return true;
    case HostLine::Type::Refused:
      refused_ = true;
      if (onNotice) onNotice(m.name);
      return true;
    case HostLine::Type::Fault:
      faulted_ = true;
      queue_.clear();
      if (onNotice) onNotice(m.name);
      return false;
    case HostLine::Type::End:
    case HostLine::Type::Quit: Hold(line); return false;
    default: return true;
  }
}

void MirrorTable::Answer() {
  while (!faulted_ && !rewound_ && sent_ < asks_ && !queue_.empty()) {
    answered_ = std::move(queue_.front());
    queue_.pop_front();
    answeredPosition_ = lastPosition_;
    ++sent_;
    wire_.Send(answered_);
  }
}

void MirrorTable::Arrived() {
  // After a fault the lines are the host's computer's turn and the next table, which the seat
  // waits for once the person is done: none may be taken here.
  if (!dialogue_ || game_ == nullptr || faulted_ || rewound_) return;
  std::string line;
  while (held_.empty() && wire_.Poll(line)) {
    if (!Take(line)) break;
  }
  Answer();
}

bool MirrorTable::Drain() {
  Answer();
  std::string line;
  while (!queue_.empty()) {
    if (faulted_ || rewound_ || !Fetch(line) || !Take(line)) return false;
    Answer();
  }
  return true;
}

bool MirrorTable::Roll(GameState& game) {
  Collect(game);
  queue_.push_back(engines::WriteDecision(Decision{}));
  if (!Drain()) return false;
  std::optional<engines::TableView> rolled;
  std::string line;
  while (Fetch(line)) {
    const HostLine m = engines::ReadHostLine(line);
    if (m.type == HostLine::Type::Position && m.table.phase == Phase::Free && m.table.roll.firm != 0) {
      lastPosition_ = line;
      rolled = m.table;
      continue;
    }
    if (m.type == HostLine::Type::Ask && m.question == Question::Free && rolled) {
      ++asks_;
      const engines::RollView& r = rolled->roll;
      ApplyRoll(game, r.firm, r.step, r.down, r.freeStep, r.freeDown);
      TakeTableKeepingNotes(game, *rolled, seat_);
      // The host's table after the first pass: the second pass's trades count from it.
      if (seat_ >= 0 && seat_ < game.PlayerCount()) sharesSeen_ = game.Players[static_cast<std::size_t>(seat_)].Shares;
      return true;
    }
    if (!Take(line)) return false;
    Answer();
  }
  return false;
}

}  // namespace torvik::net
