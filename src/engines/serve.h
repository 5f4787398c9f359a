// Our own computer players as programs: reads the seat protocol from one descriptor and answers
// on another, deciding as the player of `kind` would ('S' "Компьютер+", 'E' the reference player,
// 'C' the classic computer with a generator of its own). Proves the protocol by our own players:
// an S served this way plays exactly the game the S inside the host plays.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace torvik::engines {

class Adapter;

// The same player line by line, for a seat whose lines come by another road (a network).
class SeatServer {
 public:
  explicit SeatServer(char kind);
  ~SeatServer();
  SeatServer(const SeatServer&) = delete;
  SeatServer& operator=(const SeatServer&) = delete;

  enum class Step { Quiet, Answer, Quit, Broken };
  // One host line: Answer puts the one line to send in `answer`; Broken puts the reason there.
  Step Take(std::string_view line, std::string& answer);

 private:
  std::unique_ptr<Adapter> adapter_;
  bool gameOn_ = false;
};

// Returns 0 after "quit" or the end of the input, 1 on a line that is not the protocol.
int ServeSeat(char kind, int in, int out);

}  // namespace torvik::engines
