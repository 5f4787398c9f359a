/*
 * Plays a computer player's seat over the line protocol. ServeSeat reads lines and writes answers,
 * SeatServer::Take turns each line into a step, and Adapter keeps a copy of the host's table to
 * decide on. A game line has to come before a position, and a position of the seat's own turn
 * before a question. Trades are planned once, when the position opening a pass arrives, and later
 * questions walk through that plan by cursors kept in Adapter. The free move is worked out only
 * when it is asked for.
 */
#include "engines/serve.h"

#include <errno.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "ai/computer.h"
#include "ai/position.h"
#include "ai/reference.h"
#include "ai/strong.h"
#include "engines/engine_seat.h"
#include "engines/protocol.h"
#include "model/rules.h"
#include "model/text.h"
#include "turns/chronicle.h"

namespace torvik::engines {
namespace {

class QuietView final : public TurnView {
 public:
  void Pager() override {}
  void KeysChanged() override {}
  void Pant() override {}
  void Message(std::string_view) override {}
};

// Lines of at most MaxLineBytes from a descriptor, blocking.
class LineReader {
 public:
  explicit LineReader(int fd) : fd_(fd) {}
  // False at the end of the input or on a line too long.
  bool Next(std::string& line) {
    for (;;) {
      const std::size_t nl = buffer_.find('\n', from_);
      if (nl != std::string::npos) {
        line.assign(buffer_, from_, nl - from_);
        from_ = nl + 1;
        // Consumed text is erased only once it passes 65536 bytes, so short lines do not each
        // shift the rest of the buffer.
        if (from_ > (1u << 16)) {
          buffer_.erase(0, from_);
          from_ = 0;
        }
        return line.size() <= MaxLineBytes;
      }
      // Without this bound a line that never ends would grow the buffer for as long as bytes
      // arrive.
      if (buffer_.size() - from_ > MaxLineBytes) return false;
      char chunk[8192];
      const ssize_t n = ::read(fd_, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      // A last line without its newline is dropped here: only the text before a newline is ever
      // handed out.
      if (n <= 0) return false;
      buffer_.append(chunk, static_cast<std::size_t>(n));
    }
  }

 private:
  int fd_;
  std::string buffer_;
  std::size_t from_ = 0;
};

// A write may take only part of the line, so the loop goes on from `done` until the newline is out
// too.
bool WriteAll(int fd, std::string line) {
  line += '\n';
  std::size_t done = 0;
  while (done < line.size()) {
    const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

class Adapter {
 public:
  explicit Adapter(char kind) : kind_(kind), rng_(clock_) {
    if (kind_ == 'S') planner_ = std::make_unique<StrongPlayer>();
    if (kind_ == 'E') planner_ = std::make_unique<ReferencePlayer>();
  }

  void Game(const HostLine& m) {
    state_ = GameState{};
    // Set after the reset above, which would undo it; only the copy made in Plan turns history on.
    state_.KeepHistory = false;
    state_.Players.assign(static_cast<std::size_t>(m.players), NewComputer());
    seat_ = m.seat;
    ComputeBoard(state_.Board);
    // Makes the first position of the new game open a pass even if its move and phase equal the
    // last game's.
    planned_ = false;
    marksTaken_ = false;
  }

  // Whether a position of this game has come, so that there is a table to decide on.
  bool Placed() const { return planned_; }
  int Seat() const { return seat_; }

  void Player(const HostLine& m) {
    if (m.seat >= state_.PlayerCount()) return;
    TPlayer& p = state_.Players[static_cast<std::size_t>(m.seat)];
    // The planning players model a rival by its kind, which they read from its stored name.
    p = m.kind == Kind::Computer ? NewComputer() : m.kind == Kind::Strong ? NewStrongComputer() : NewPerson(ToCp1251(m.name));
  }

  bool Position(const TableView& t) {
    if (t.seats.size() != state_.Players.size()) return false;
    // A repeated position of the same move and phase refreshes cash and holdings but keeps the
    // plan and its cursors, so firms already dealt with are not offered again.
    const bool newPass = !planned_ || t.move != move_ || t.phase != phase_;
    move_ = t.move;
    phase_ = t.phase;
    state_.MovesMade = static_cast<uint8_t>(t.move);
    state_.MovesLimit = static_cast<uint8_t>(t.limit);
    state_.CurrentPlayer = static_cast<uint8_t>(t.mover);
    // TakeTable only ever sets this flag, when the table carries a roll, so an earlier roll has to
    // be cleared first.
    state_.RollShown = false;
    TakeTable(state_, t);
    if (kind_ == 'C') {
      // The classic computer's bargain marks are its own; the host keeps no memo for a program.
      if (!marksTaken_) marks_ = state_.Mover().LowPrice;
      marksTaken_ = true;
      // TakeTable has just written the table's LowPrice over the mover's; the marks must be back
      // before Plan copies the state.
      state_.Mover().LowPrice = marks_;
    }
    if (newPass && t.phase != Phase::Free) Plan();
    planned_ = true;
    return true;
  }

  Decision Decide(Question q) {
    Decision d;
    if (q == Question::Free) return Free();
    if (kind_ == 'C') {
      while (next_ < trades_.size()) {
        const TradeNote& n = trades_[next_++];
        if (!n.Sold && q == Question::Sell) q = Question::Buy;
        // A sale left in the list is passed over once buying has begun, because CheckDecision
        // refuses it then.
        if (n.Sold && q == Question::Buy) continue;
        d.kind = n.Sold ? Decision::Kind::Sell : Decision::Kind::Buy;
        d.firm = n.Firm;
        d.count = n.Count;
        return d;
      }
      return d;
    }
    // Decisions are not applied to state_ here, so the counts below rest on the cash and shares of
    // the last position taken.
    const TPlayer& me = state_.Mover();
    // The cursor moves on whether or not the firm yields a sale, so a pass sells each firm at most
    // once. Holding 500 with a target of 200 gives a surplus of 300; at price 100 with 25000 of
    // room under MoneyMax, 250 are sold. With no sale left, the same question falls through to
    // purchases.
    while (q == Question::Sell && sellAt_ <= FirmCount) {
      const int f = sellAt_++;
      const auto i = static_cast<std::size_t>(f);
      const int64_t surplus = me.Shares[i] - target_.Shares[i];
      if (surplus <= 0) continue;
      // As the computer's sale: only as many as keep the cash within its ceiling.
      const int64_t count = std::min<int64_t>(surplus, (int64_t{MoneyMax} - me.Money) / Price(state_, f));
      if (count <= 0) continue;
      d.kind = Decision::Kind::Sell;
      d.firm = f;
      d.count = static_cast<int32_t>(count);
      return d;
    }
    // Purchases follow the planner's order, and a 0 ends the list early.
    while (buyAt_ < FirmCount && target_.BuyOrder[static_cast<std::size_t>(buyAt_)] != 0) {
      const int f = target_.BuyOrder[static_cast<std::size_t>(buyAt_++)];
      const auto i = static_cast<std::size_t>(f);
      // Division rounds down to what the cash pays for: 400 wanted at price 30 with 5000 in cash
      // gives 166. A holding already above its target gives a negative count and is skipped.
      int64_t count = std::min<int64_t>(target_.Shares[i] - me.Shares[i], me.Money / Price(state_, f));
      count = std::min<int64_t>(count, ShareCap - me.Shares[i]);
      if (count <= 0) continue;
      d.kind = Decision::Kind::Buy;
      d.firm = f;
      d.count = static_cast<int32_t>(count);
      return d;
    }
    return d;
  }

 private:
  void Plan() {
    sellAt_ = 1;
    buyAt_ = 0;
    next_ = 0;
    trades_.clear();
    if (planner_) {
      planner_->PlanTrades(PositionOf(state_), phase_ == Phase::After, target_);
      return;
    }
    // The classic computer's pass played on a copy; its trades, in order, are the decisions.
    GameState copy = state_;
    copy.KeepHistory = true;
    BeginJournal(copy);
    QuietView view;
    // Runs on the copy, so state_ stays the table the host showed, while rng_ moves on from pass
    // to pass.
    ComputerTradingPass(copy, rng_, view);
    trades_ = copy.Journal.Trades;
    // Keeps the marks this pass left, for Position to put back over the next table's.
    marks_ = copy.Mover().LowPrice;
  }

  Decision Free() {
    Decision d;
    int firm = 0;
    if (planner_) {
      firm = planner_->ChooseFree(PositionOf(state_), state_.FreeStep, state_.FreeDown);
    } else {
      GameState copy = state_;
      if (ChooseFreeMoveFirm(copy)) firm = copy.ChosenFirm;
    }
    // Anything outside 1 to FirmCount, including the 0 left when the classic choice finds no firm,
    // is answered as no free move.
    if (firm >= 1 && firm <= FirmCount) {
      d.kind = Decision::Kind::Free;
      d.firm = firm;
    } else {
      d.kind = Decision::Kind::FreeNone;
    }
    return d;
  }

  char kind_;
  // Has to stay above rng_: members are built in declaration order, and the constructor passes
  // clock_ to rng_.
  SystemClock clock_;
  Rng rng_;
  std::unique_ptr<Planner> planner_;
  GameState state_;
  int seat_ = 0;
  bool planned_ = false;
  int move_ = 0;
  Phase phase_ = Phase::Before;
  Target target_;
  int sellAt_ = 1;
  int buyAt_ = 0;
  std::vector<TradeNote> trades_;
  std::size_t next_ = 0;
  FirmArray<uint16_t> marks_{};
  bool marksTaken_ = false;
};

SeatServer::SeatServer(char kind) : adapter_(std::make_unique<Adapter>(kind)) {}
// Defined here, where Adapter is complete, because unique_ptr needs the full type to delete it.
SeatServer::~SeatServer() = default;

SeatServer::Step SeatServer::Take(std::string_view line, std::string& answer) {
  const HostLine m = ReadHostLine(line);
  switch (m.type) {
    case HostLine::Type::Hello: answer = WriteHello(); return Step::Answer;
    case HostLine::Type::Game:
      adapter_->Game(m);
      gameOn_ = true;
      return Step::Quiet;
    case HostLine::Type::Player:
      if (gameOn_) adapter_->Player(m);
      return Step::Quiet;
    case HostLine::Type::Position:
      // A network seat is also shown the table as each other seat's turn begins; this player
      // decides on its own turns' positions alone.
      if (gameOn_ && m.table.mover != adapter_->Seat()) return Step::Quiet;
      // A position before any game line, or with another number of seats than the game announced,
      // ends the service.
      if (!gameOn_ || !adapter_->Position(m.table)) {
        answer = "a position of another table";
        return Step::Broken;
      }
      return Step::Quiet;
    case HostLine::Type::Ask:
      if (!adapter_->Placed()) {
        answer = "asked before any position";
        return Step::Broken;
      }
      answer = WriteDecision(adapter_->Decide(m.question));
      return Step::Answer;
    case HostLine::Type::Refused:
      std::fprintf(stderr, "engine-serve: refused: %s %s\n", m.reason.c_str(), m.name.c_str());
      return Step::Quiet;
    case HostLine::Type::Quit: return Step::Quit;
    case HostLine::Type::Broken: answer = m.why; return Step::Broken;
    default: return Step::Quiet;  // limits, events, the end and faults change nothing here
  }
}

int ServeSeat(char kind, int in, int out) {
  SeatServer server(kind);
  LineReader reader(in);
  std::string line, answer;
  while (reader.Next(line)) {
    switch (server.Take(line, answer)) {
      case SeatServer::Step::Quiet: break;
      case SeatServer::Step::Answer:
        // If the answer cannot be written, the service ends with 0, as at the end of the input.
        if (!WriteAll(out, answer)) return 0;
        break;
      case SeatServer::Step::Quit: return 0;
      case SeatServer::Step::Broken: std::fprintf(stderr, "engine-serve: %s\n", answer.c_str()); return 1;
    }
  }
  return 0;
}

}  // namespace torvik::engines
