/*
 * Plays a table seat by asking a child process for each decision over a line protocol, while the
 * game state and rules stay on this side. A turn sets one deadline, then selling, buying and the
 * free choice all go through Ask, which sends the queued events, the position and the question and
 * reads a single line back. Answers that break the rules are asked again. Anything worse ends in
 * Fault, which drops the child and marks the seat replaced until the next BeginGame, whereas a
 * host that stops waiting leads to Leave, which ends the child without recording a fault.
 */
#include "engines/engine_seat.h"

#include <cstdio>
#include <thread>

#include "ai/computer.h"
#include "model/rules.h"
#include "model/text.h"
#include "turns/dialogue.h"
#include "turns/game_end.h"

namespace torvik::engines {
namespace {

Steady::time_point After(int ms) { return Steady::now() + std::chrono::milliseconds(ms); }

// Makes text from the program fit for a log line or a protocol line: at most 80 bytes are kept,
// and each byte outside 0x20 to 0x7e becomes '?', so a tab or newline cannot break the line it is
// quoted in.
std::string Printable(std::string_view text) {
  std::string out;
  for (char c : text.substr(0, 80)) {
    const auto u = static_cast<unsigned char>(c);
    out += (u < 0x20 || u > 0x7e) ? '?' : c;
  }
  return out;
}

}  // namespace

EngineSeat::EngineSeat(EngineConfig config, std::function<void(const std::string&)> noteFault)
    : config_(std::move(config)), noteFault_(std::move(noteFault)) {
  // Without a label the faults name the program by argv[0] exactly as given, path included, or by
  // "?" when argv is empty.
  if (config_.label.empty()) config_.label = config_.argv.empty() ? "?" : config_.argv[0];
}

EngineSeat::~EngineSeat() {
  if (child_) {
    // Written here, not through the host's wait: the host may be going away itself.
    child_->WriteLine(WriteQuit(), After(50));
    // The program gets half a second to act on the quit line before it is killed; Fault and Leave
    // grant no such grace.
    child_->Stop(std::chrono::milliseconds(500));
  }
}

// Gives the seat up for the rest of the game. Dropping child_ and setting replaced_ makes Ask,
// Event and EndGame return early and PlayTurn fall back to AImoving. The seat is named counting
// from one, so seat_ 0 reads "seat 1".
void EngineSeat::Fault(const std::string& what) {
  ++counts_.faults;
  replaced_ = true;
  lastFault_ = what;
  const std::string line = "program " + config_.label + " at seat " + std::to_string(seat_ + 1) + ": " + what +
                           "; the classic computer plays this seat to the end of the game";
  std::fprintf(stderr, "torvik: %s\n", line.c_str());
  if (noteFault_) noteFault_(line);
  if (child_) {
    // Best effort: a program that still listens learns why it is no longer asked.
    child_->WriteLine(WriteFault(Printable(what)), After(50));
    child_->Stop(std::chrono::milliseconds(0));
    child_.reset();
  }
  events_.clear();
  refused_.clear();
}

bool EngineSeat::Exchange(const std::function<void()>& work) {
  if (!config_.wait) {
    work();
    return true;
  }
  // The task carries an exception thrown by the work over to answered.get() on the calling thread;
  // thrown straight out of a thread it would terminate the process.
  std::packaged_task<void()> task(work);
  std::future<void> answered = task.get_future();
  std::thread worker(std::move(task));
  const bool waited = config_.wait(answered);
  // Given up: the program's read or write stops at once, and its answer is not wanted.
  if (!waited) child_->Interrupt();
  // The join must come before anything else touches the child or the results: the work holds
  // references to the caller's locals and uses child_, which Leave destroys.
  worker.join();
  answered.get();
  if (!waited) Leave();
  return waited;
}

void EngineSeat::Leave() {
  left_ = true;
  if (child_) {
    child_->Stop(std::chrono::milliseconds(0));
    child_.reset();
  }
  events_.clear();
  refused_.clear();
}

// False covers three cases: no child, the host leaving, and a write that failed. Only the last is
// a fault.
bool EngineSeat::Send(const std::string& line) {
  if (!child_) return false;
  bool sent = false;
  if (!Exchange([&] { sent = child_->WriteLine(line, After(config_.timeoutMs)); })) return false;
  if (sent) return true;
  Fault("it does not read its input (" + child_->Stop(std::chrono::milliseconds(0)) + ")");
  return false;
}

void EngineSeat::BeginGame(const GameState& state, int seat, const std::vector<Kind>& kinds) {
  seat_ = seat;
  replaced_ = false;
  left_ = false;
  events_.clear();
  refused_.clear();
  // The table, told in one write after the greeting.
  std::string table = WriteGame(state.PlayerCount(), seat, TurnsPerPlayer, config_.timeoutMs) + "\n" + WriteLimits();
  for (int k = 0; k < state.PlayerCount(); ++k) {
    // When `kinds` is shorter than the table, the remaining seats take the kind their stored name
    // marks.
    const Kind kind = k < static_cast<int>(kinds.size()) ? kinds[static_cast<std::size_t>(k)] : KindOf(state.Players[static_cast<std::size_t>(k)]);
    table += "\n" + WritePlayer(k, kind, FromCp1251(state.Players[static_cast<std::size_t>(k)].Name));
  }
  // A child still held here has greeted in an earlier game, since a failed greeting drops it, so
  // it is only told the new table.
  if (child_) {
    Send(table);
    return;
  }
  std::string error;
  StartOptions options;
  options.gameFolder = config_.gameFolder;
  options.sandbox = config_.sandbox;
  options.label = config_.label;
  // Started on this thread, which outlives the program (its keeper ends with the thread).
  child_ = ChildProcess::Start(config_.argv, error, options);
  if (!child_) {
    Fault(error);
    return;
  }
  bool sent = false, told = false;
  ChildProcess::Read read = ChildProcess::Read::Failed;
  std::string line;
  const bool waited = Exchange([&] {
    // Each of the three steps has a deadline of its own, counted from when it begins. The greeting
    // gets the longer of the two limits: with 10000 ms to start and 15000 ms per decision it has
    // 15000 ms.
    sent = child_->WriteLine(WriteHello(), After(config_.timeoutMs));
    if (!sent) return;
    read = child_->ReadLine(line, After(std::max(config_.startTimeoutMs, config_.timeoutMs)), MaxLineBytes);
    if (read != ChildProcess::Read::Line) return;
    const SeatLine hello = ReadSeatLine(line);
    if (hello.kind == SeatLine::Kind::Hello && hello.version == ProtocolVersion) {
      told = child_->WriteLine(table, After(config_.timeoutMs));
    }
  });
  // Exchange has already let the child go, so child_ is null and the checks below must not run.
  if (!waited) return;
  // The checks follow the order of the steps above, so the first one that failed is the one
  // reported.
  if (!sent) {
    Fault("it does not read its input (" + child_->Stop(std::chrono::milliseconds(0)) + ")");
  } else if (read != ChildProcess::Read::Line) {
    Fault(read == ChildProcess::Read::TimedOut ? "no greeting in time" : "no greeting");
  } else if (const SeatLine hello = ReadSeatLine(line); hello.kind != SeatLine::Kind::Hello || hello.version != ProtocolVersion) {
    Fault("greeted with \"" + Printable(line) + "\" instead of \"torvik 1\"");
  } else if (!told) {
    Fault("it does not read its input (" + child_->Stop(std::chrono::milliseconds(0)) + ")");
  }
}

void EngineSeat::Event(std::string line) {
  if (child_ && !replaced_) events_.push_back(std::move(line));
}

void EngineSeat::EndGame(const GameState& state) {
  // The child is kept after the end is told, so that the next BeginGame can reuse it.
  if (!child_ || replaced_) return;
  std::vector<int64_t> results;
  for (const TPlayer& p : state.Players) results.push_back(p.Money);
  std::string batch;
  for (const std::string& e : events_) batch += e + "\n";
  events_.clear();
  Send(batch + WriteEnd(results, Winner(state)));
}

bool EngineSeat::Ask(const GameState& state, Phase phase, Question q, Decision& d) {
  if (!child_ || replaced_) return false;
  // Checked before the question is written, because a line already waiting would otherwise be
  // taken for the answer to it.
  if (child_->HasOutput()) {
    Fault("it wrote when it was not asked");
    return false;
  }
  // The refusal, the events, the position and the question go out in one write: one wake-up of
  // the program.
  std::string batch = refused_;
  refused_.clear();
  for (const std::string& e : events_) {
    batch += e;
    batch += '\n';
  }
  events_.clear();
  batch += WritePosition(ViewOf(state, phase));
  batch += '\n';
  batch += WriteAsk(q);
  // The answer is due within the decision's time and within what is left of the turn's.
  const auto lineDeadline = After(config_.timeoutMs);
  // For example, with 30000 ms for the turn and 10000 ms per decision, a question asked 25000 ms
  // into the turn has only 5000 ms left and the turn's limit binds. The flag also picks the limit
  // that the timeout message names.
  const bool turnBinds = turnDeadline_ < lineDeadline;
  const auto deadline = turnBinds ? turnDeadline_ : lineDeadline;
  bool sent = false;
  ChildProcess::Read read = ChildProcess::Read::Failed;
  std::string line;
  if (!Exchange([&] {
        // The write and the read share one deadline, so time lost while the program is slow to
        // take its input is taken from its time to answer.
        sent = child_->WriteLine(batch, deadline);
        if (sent) read = child_->ReadLine(line, deadline, MaxLineBytes);
      })) {
    return false;
  }
  if (!sent) {
    Fault("it does not read its input (" + child_->Stop(std::chrono::milliseconds(0)) + ")");
    return false;
  }
  switch (read) {
    case ChildProcess::Read::Line: break;
    case ChildProcess::Read::TimedOut:
      Fault(turnBinds ? "its turn took more than " + std::to_string(config_.turnTimeoutMs) + " ms"
                      : "no decision within " + std::to_string(config_.timeoutMs) + " ms");
      return false;
    case ChildProcess::Read::TooLong: Fault("a line longer than 4096 bytes"); return false;
    case ChildProcess::Read::Closed:
    case ChildProcess::Read::Failed:
    case ChildProcess::Read::Interrupted: {
      // Its output closed: it has ended, or it is closed now, which is not told as a crash.
      const std::string ended = child_->Stop(std::chrono::milliseconds(100));
      Fault(ended == ClosedByTheGame ? "it closed its output and was " + ended : "it ended (" + ended + ")");
      return false;
    }
  }
  const SeatLine answer = ReadSeatLine(line);
  if (answer.kind != SeatLine::Kind::Decision) {
    Fault("\"" + Printable(line) + "\" is not the protocol: " + (answer.why.empty() ? "a greeting" : answer.why));
    return false;
  }
  d = answer.decision;
  return true;
}

// Asks until a decision ends the pass. `q` starts at selling and is handed to ApplyDecision by
// reference, so a change to buying holds for the following questions and checks.
bool EngineSeat::Pass(GameState& state, TurnView& view, Phase phase) {
  Question q = Question::Sell;
  int refusals = 0;
  for (int decisions = 0;;) {
    // Only accepted decisions count towards this limit, as refused ones are bounded by the limit
    // of three running. A last permitted decision that ends the pass returns before this test is
    // reached again.
    if (decisions >= MaxDecisionsPerPass) {
      Fault("more than " + std::to_string(MaxDecisionsPerPass) + " decisions in one pass");
      return false;
    }
    Decision d;
    if (!Ask(state, phase, q, d)) return false;
    const auto [word, text] = CheckDecision(state, q, d);
    if (!word.empty()) {
      ++counts_.refusals;
      if (++refusals >= 3) {
        Fault("three refusals running, the last: " + text);
        return false;
      }
      // Kept for the next Ask, which puts it ahead of the events and the position.
      refused_ = WriteRefused(word, text) + "\n";
      continue;
    }
    // Only refusals in a row count: two refusals, an accepted decision and two more refusals do
    // not make a fault.
    refusals = 0;
    ++counts_.decisions;
    ++decisions;
    if (ApplyDecision(state, view, q, d)) return true;
  }
}

int EngineSeat::FreeChoice(GameState& state) {
  int refusals = 0;
  for (;;) {
    Decision d;
    // The -1 also stands for a host that is leaving, as Ask returns false for that too.
    if (!Ask(state, Phase::Free, Question::Free, d)) return -1;
    const auto [word, text] = CheckDecision(state, Question::Free, d);
    if (word.empty()) {
      ++counts_.decisions;
      // An accepted decision of another kind means that no firm was chosen, hence 0.
      return d.kind == Decision::Kind::Free ? d.firm : 0;
    }
    ++counts_.refusals;
    if (++refusals >= 3) {
      Fault("three refusals running, the last: " + text);
      return -1;
    }
    refused_ = WriteRefused(word, text) + "\n";
  }
}

void EngineSeat::PlayTurn(GameState& state, Rng& rng, TurnHost& host) {
  // Tested before the replacement below, because leaving also drops child_ and the classic
  // computer would otherwise play on in a game being left.
  if (left_) {
    state.State = TurnState::endg;
    return;
  }
  if (!child_ || replaced_) {
    AImoving(state, rng, host);
    return;
  }
  // Set once for the whole turn, so all its questions, repeated ones included, draw on the same
  // time.
  turnDeadline_ = After(config_.turnTimeoutMs);
  PlayDecidedTurn(state, rng, host);
  // With the deadline back at its maximum, a question asked outside a turn is bound by the
  // decision's limit alone.
  turnDeadline_ = Steady::time_point::max();
}

}  // namespace torvik::engines
