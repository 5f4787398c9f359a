// The joined window's connection: the client's end of a seat, read line by line by the mirror
// table. It waits for the host's lines in a nested event loop (no spinning), so that the window
// stays live while another seat plays, and tells the table of a line that came while nothing
// waited for one.
#pragma once

#include <QObject>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "net/client.h"
#include "net/mirror.h"

class QEventLoop;

namespace torvik::net {

// Why a join did not reach the game, for the window to say in its own language.
struct JoinFailure {
  enum class Kind {
    None,
    Stopped,   // the player gave up the wait
    NotFound,  // no computer of that name
    NotThere,  // the computer answers, but no game listens at the port
    NoAnswer,  // nothing answered within the limit
    Refused,   // the host refused the seat (its words in `words`)
    Lost,      // the connection broke off otherwise (its note in `words`)
  };
  Kind kind = Kind::None;
  std::string words;
};

class LinkWire final : public QObject, public Wire {
  Q_OBJECT

 public:
  explicit LinkWire(ClientConfig config);
  ~LinkWire() override;

  // Connects and joins; the lines start coming once the host has welcomed the seat.
  void Start();
  // Waits until the game's first lines have come; false with the reason when the join is
  // refused, nothing listening is reached within `reachMs`, the host does not give the seat
  // within `seatMs`, or the wait is stopped. Once the host has given the seat the wait has no
  // limit but `stop` (the host may still be waiting for other players), and `seated` is called.
  bool WaitForWelcome(int reachMs, int seatMs, JoinFailure& failure, const std::function<void()>& seated = {});

  // Waits for a line without taking it; false when none will come.
  bool Await();

  bool Next(std::string& line) override;
  bool Poll(std::string& line) override;
  void Send(const std::string& line) override;

  // A line came while nothing waited in Next.
  std::function<void()> onArrived;
  // The client is over (see Over), told once.
  std::function<void()> onOver;
  // Asked while waiting: true ends the wait with no line (the game is left).
  std::function<bool()> stop;
  // Every line from the host, as it is taken (self-play's player reads the same lines).
  std::function<void(const std::string&)> onLine;
  // The connection's notes (joins, drops, comebacks), in English, for standard error.
  std::function<void(const std::string&)> onNote;

  // The client is over: the host said "quit", refused the join or could not be reached.
  bool Over() const { return over_; }
  int Result() const { return result_; }
  const std::string& LastNote() const { return lastNote_; }
  const std::string& Token() const;
  // Leaves the table (the window's "Выход"): the seat waits at the host for its player.
  void Close();

 private:
  bool Wait(int ms);

  std::unique_ptr<SeatClient> client_;
  std::deque<std::string> lines_;
  QEventLoop* wait_ = nullptr;
  bool over_ = false;
  int result_ = 1;
  std::string lastNote_;
};

}  // namespace torvik::net
