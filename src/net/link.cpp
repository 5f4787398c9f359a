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
          answer = engines::WriteHello();
          return SeatClient::Step::Answer;
        }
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

bool LinkWire::Wait(int ms) {
  QEventLoop loop;
  wait_ = &loop;
  QTimer tick;
  // The wait ends for a line, the client's end, or the game left (looked at a few times a second).
  connect(&tick, &QTimer::timeout, &loop, [this, &loop] {
    if (stop && stop()) loop.quit();
  });
  tick.start(100);
  if (ms >= 0) QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
  wait_ = nullptr;
  return !lines_.empty();
}

bool LinkWire::WaitForWelcome(int ms, std::string& why, const std::function<void()>& seated) {
  QElapsedTimer waited;
  waited.start();
  bool told = false;
  while (lines_.empty() && !over_) {
    if (stop && stop()) {
      why = "the wait was given up";
      return false;
    }
    const bool welcomed = client_ != nullptr && client_->Welcomed();
    if (welcomed && !told) {
      told = true;
      if (seated) seated();
    }
    const qint64 left = ms - waited.elapsed();
    if (!welcomed && left <= 0) {
      why = "no answer from the host in time";
      return false;
    }
    Wait(welcomed ? 200 : static_cast<int>(std::min<qint64>(left, 200)));
  }
  if (!lines_.empty()) return true;
  why = lastNote_;
  return false;
}

bool LinkWire::Await() {
  while (lines_.empty()) {
    if (over_ || (stop && stop())) return false;
    Wait(-1);
  }
  return true;
}

bool LinkWire::Next(std::string& line) {
  if (!Await()) return false;
  line = std::move(lines_.front());
  lines_.pop_front();
  if (onLine) onLine(line);
  return true;
}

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
    client_->onFinished = nullptr;
    // Not deleted here: Close may be reached from inside one of the client's own signals.
    client_.release()->deleteLater();
  }
  over_ = true;
  if (wait_ != nullptr) wait_->quit();
}

}  // namespace torvik::net
