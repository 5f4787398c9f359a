// A seat played by a program in a child process through the seat protocol. The host keeps the
// dice, the generator and the rules: the program only decides, every decision is checked as the
// keypad's would be, and a program that breaks the protocol, sleeps past its time, crashes or is
// refused three times running is replaced by the classic computer's rule until the game ends.
#pragma once

#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "engines/child_process.h"
#include "engines/protocol.h"
#include "seats/seat.h"
#include "seats/turn_loop.h"

namespace torvik::engines {

inline constexpr int DefaultTurnTimeoutMs = 30000;

struct EngineConfig {
  std::vector<std::string> argv;     // the program and its arguments, no shell
  int timeoutMs = DefaultTimeoutMs;  // for each decision
  int turnTimeoutMs = DefaultTurnTimeoutMs;  // for all the decisions of one of its turns
  int startTimeoutMs = 10000;        // for the program to start and greet
  std::string label;                 // how the faults name it ("X", a file name)
  std::string gameFolder;            // kept from the program (see StartOptions)
  bool sandbox = true;               // behind Landlock where the kernel has it
  // How the host waits for the program: its reads and writes are then done on a thread of their
  // own while `wait` returns once `answered` is ready (a window serving its events meanwhile), or
  // false when the host gives up waiting because the game is being left. Without it they are done
  // on the calling thread.
  std::function<bool(std::future<void>& answered)> wait;
};

struct EngineCounts {
  uint64_t decisions = 0;  // accepted
  uint64_t refusals = 0;
  uint64_t faults = 0;
};

// A seat told the table by the seat protocol: a program here, a player on another computer.
class TableSeat : public Seat {
 public:
  // A game begins at `seat` with every seat's kind.
  virtual void BeginGame(const GameState& state, int seat, const std::vector<Kind>& kinds) = 0;
  // Another seat's event, sent before the next position.
  virtual void Event(std::string line) = 0;
  // The game's end with its final table (after the valuation).
  virtual void EndGame(const GameState& state) = 0;
  // How the other seats are told of this one.
  virtual Kind TableKind() const { return Kind::Program; }
  // Every seat's turn is over (after its events): a seat that shows the table may take it as the
  // next turn begins. Programs are told nothing more than the events.
  virtual void TurnOver(const GameState& /*state*/) {}

  // Whether the classic computer plays this seat for the rest of the game.
  bool Replaced() const { return replaced_; }
  // Whether the host gave up waiting for this seat because the game is being left.
  bool Left() const { return left_; }

 protected:
  // A turn of this seat's decisions, shown like a computer's turn (the pager and its pauses);
  // from a fault on, the classic computer's rule finishes it.
  void PlayDecidedTurn(GameState& state, Rng& rng, TurnHost& host);
  // A trading pass of the seat's decisions; false when it faulted on the way.
  virtual bool Pass(GameState& state, TurnView& view, Phase phase) = 0;
  // The free move's firm (0 for none), or -1 after a fault.
  virtual int FreeChoice(GameState& state) = 0;

  bool replaced_ = false;
  bool left_ = false;
};

// Checks a decision by the keypad's rules for the mover of `state`: the refusal's word and text,
// or an empty word when the decision stands.
std::pair<std::string, std::string> CheckDecision(const GameState& state, Question q, const Decision& d);

// Carries out a decision CheckDecision let stand, within a trading pass that `q` says is selling
// or buying (a first purchase turns it to buying): true when the decision ends the pass.
bool ApplyDecision(GameState& state, TurnView& view, Question& q, const Decision& d);

class EngineSeat final : public TableSeat {
 public:
  // `noteFault` gets every fault as a line for the move log; it also goes to standard error.
  explicit EngineSeat(EngineConfig config, std::function<void(const std::string&)> noteFault = {});
  ~EngineSeat() override;

  // A game begins at `seat`; the program is started (again, after a fault) and told the table.
  void BeginGame(const GameState& state, int seat, const std::vector<Kind>& kinds) override;
  void Event(std::string line) override;
  void EndGame(const GameState& state) override;
  void PlayTurn(GameState& state, Rng& rng, TurnHost& host) override;

  const std::string& LastFault() const { return lastFault_; }
  const EngineCounts& Counts() const { return counts_; }

 private:
  bool Send(const std::string& line);
  // Runs `work` (the program's reads and writes, nothing of the game) as the host waits; false
  // when the host gave up waiting, the seat then left.
  bool Exchange(const std::function<void()>& work);
  void Leave();
  // One decision: position and question out, an answer back. False after a fault.
  bool Ask(const GameState& state, Phase phase, Question q, Decision& d);
  bool Pass(GameState& state, TurnView& view, Phase phase) override;
  int FreeChoice(GameState& state) override;
  void Fault(const std::string& what);

  EngineConfig config_;
  std::function<void(const std::string&)> noteFault_;
  std::unique_ptr<ChildProcess> child_;
  std::vector<std::string> events_;
  std::string refused_;  // the refusal sent with the next question
  Steady::time_point turnDeadline_ = Steady::time_point::max();
  int seat_ = 0;
  std::string lastFault_;
  EngineCounts counts_;
};

// The turn loop's host for a table with program (or remote) seats: it starts each one's game,
// tells each the other seats' turns (each pass's trades per firm, the roll, the free move) and
// the end, and passes everything else to the real host.
class TableHost final : public TurnHost {
 public:
  // `programs[k]` is the seat told by the protocol at k, or nullptr.
  TableHost(TurnHost& inner, GameState& state, std::vector<TableSeat*> programs);

  void Pager() override;
  void KeysChanged() override;
  void Pant() override;
  void Message(std::string_view cp1251) override;
  void Pause() override;
  void Status(std::string_view cp1251) override;
  void ThrowDice(GameState& state, Rng& rng) override;
  void TurnStarting() override;
  void WaitForPerson() override;
  void TurnChange() override;
  void EndGame() override;

 private:
  struct Holdings {
    std::vector<FirmArray<int32_t>> shares;
  };
  Holdings Take() const;
  void Watch();
  void Tell(int mover, const std::string& line);

  TurnHost& inner_;
  GameState& state_;
  std::vector<TableSeat*> programs_;
  bool begun_ = false;
  bool rolled_ = false;
  bool turnSeen_ = false;  // the turn under way began in this run
  Holdings start_, mid_;
  FirmArray<int> startLevels_{};
};

// The protocol's view of the table for the seat to decide.
TableView ViewOf(const GameState& state, Phase phase);
// The table as the turn after the mover's begins (no roll shown, the next seat and move), which a
// network seat is sent when a turn is over; false after the last move, when the end follows.
bool NextTurnView(const GameState& state, TableView& t);
// Puts a position's table (levels, the firm chosen last, every seat's money, shares and price
// memo, and the roll when one is shown) into `state`; the turn's counters stay as they are.
// False when the position is not of this table's size.
bool TakeTable(GameState& state, const TableView& t);
// The kind a stored name marks (a program's seat is known only to its host).
Kind KindOf(const TPlayer& player);

}  // namespace torvik::engines
