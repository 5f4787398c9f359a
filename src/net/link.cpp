/*
 * Turns the callbacks of a SeatClient into a queue of host lines that can be read as if by a
 * blocking call. The client's callbacks fill `lines_` and set `over_`; Wait runs a nested event
 * loop that they end through `wait_`. Await, Next and WaitForWelcome look at the queue before
 * `over_`, so lines that came before the end can still be read.
 */
#include "net/link.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>

#include "engines/protocol.h"

namespace torvik::net {

LinkWire::LinkWire(ClientConfig config) {
  client_ = std::make_unique<SeatClient>(
      std::move(config),
      [this](std::string_view line, std::string& answer) {
        const engines::HostLine m = engines::ReadHostLine(line);
        // The greeting is the connection's, answered at once after every (re)join.
        if (m.type == engines::HostLine::Type::Hello) {
          // Answered here and not queued, so the reader of the lines never sees a greeting.
          answer = engines::WriteHello();
          return SeatClient::Step::Answer;
        }
        // Queued before the waiter is woken, since Wait reports whether the queue holds a line. A
        // waiter takes the line itself, so onArrived is left out then. "quit" is queued like the
        // rest.
        lines_.emplace_back(line);
        if (wait_ != nullptr) {
          wait_->quit();
        } else if (onArrived) {
          onArrived();
        }
        return m.type == engines::HostLine::Type::Quit ? SeatClient::Step::Quit : SeatClient::Step::Quiet;
      },
      [this](const std::string& note) {
        lastNote_ = note;
        if (onNote) onNote(note);
      });
  client_->onFinished = [this](int rc) {
    over_ = true;
    result_ = rc;
    if (wait_ != nullptr) wait_->quit();
    if (onOver) onOver();
  };
}

LinkWire::~LinkWire() = default;

void LinkWire::Start() { client_->Start(); }

const std::string& LinkWire::Token() const { return client_->Token(); }

// A negative `ms` sets no time limit. The result tells only whether a line is queued, not what
// ended the wait.
bool LinkWire::Wait(int ms) {
  QEventLoop loop;
  wait_ = &loop;
  QTimer tick;
  // The wait ends for a line, the client's end, or the game left (looked at a few times a second).
  connect(&tick, &QTimer::timeout, &loop, [this, &loop] {
    if (stop && stop()) loop.quit();
  });
  tick.start(100);
  // The loop is the timer's receiver, so a timer still running when the loop is destroyed does
  // nothing.
  if (ms >= 0) QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
  // `loop` is local: a pointer left behind would have the next callback quit a dead loop.
  wait_ = nullptr;
  return !lines_.empty();
}

bool LinkWire::WaitForWelcome(int reachMs, int seatMs, JoinFailure& failure, const std::function<void()>& seated) {
  // Both limits count from this one start: with 5000 and 20000 ms, a host reached after 4 seconds
  // has 16 left to give the seat.
  QElapsedTimer waited;
  waited.start();
  bool told = false;
  failure = {};
  while (lines_.empty() && !over_) {
    if (stop && stop()) {
      failure.kind = JoinFailure::Kind::Stopped;
      return false;
    }
    const bool reached = client_ != nullptr && client_->Reached();
    const bool welcomed = client_ != nullptr && client_->Welcomed();
    if (welcomed && !told) {
      told = true;
      if (seated) seated();
    }
    // A host that is not there is given up soon; one that answers may be busy seating others.
    const qint64 left = (reached ? seatMs : reachMs) - waited.elapsed();
    if (!welcomed && left <= 0) {
      failure.kind = JoinFailure::Kind::NoAnswer;
      if (!reached && client_ != nullptr) {
        if (client_->LastError() == QAbstractSocket::HostNotFoundError) failure.kind = JoinFailure::Kind::NotFound;
        if (client_->LastError() == QAbstractSocket::ConnectionRefusedError) failure.kind = JoinFailure::Kind::NotThere;
      }
      return false;
    }
    // Being reached or welcomed does not end Wait, so it runs in slices of at most 200 ms and both
    // are looked at again.
    Wait(welcomed ? 200 : static_cast<int>(std::min<qint64>(left, 200)));
  }
  // A line that came just before the client ended still counts as a join.
  if (!lines_.empty()) return true;
  if (client_ != nullptr && !client_->Refusal().empty()) {
    failure.kind = JoinFailure::Kind::Refused;
    failure.words = client_->Refusal();
  } else {
    failure.kind = JoinFailure::Kind::Lost;
    failure.words = lastNote_;
  }
  return false;
}

bool LinkWire::Await() {
  while (lines_.empty()) {
    if (over_ || (stop && stop())) return false;
    // Wait can also return without a line, so the queue, `over_` and `stop` are checked again each
    // time.
    Wait(-1);
  }
  return true;
}

bool LinkWire::Next(std::string& line) {
  if (!Await()) return false;
  line = std::move(lines_.front());
  lines_.pop_front();
  // The line has left the queue before onLine hears of it.
  if (onLine) onLine(line);
  return true;
}

// Never waits and runs no event loop: false means only that nothing is queued now.
bool LinkWire::Poll(std::string& line) {
  if (lines_.empty()) return false;
  line = std::move(lines_.front());
  lines_.pop_front();
  if (onLine) onLine(line);
  return true;
}

void LinkWire::Send(const std::string& line) { client_->Send(line); }

void LinkWire::Close() {
  if (client_) {
    // Unhooked first, so the client's end no longer reaches this object and onOver is not called
    // for a Close; `over_` is therefore set by hand below.
    client_->onFinished = nullptr;
    // Not deleted here: Close may be reached from inside one of the client's own signals.
    client_.release()->deleteLater();
  }
  over_ = true;
  if (wait_ != nullptr) wait_->quit();
}

}  // namespace torvik::net
