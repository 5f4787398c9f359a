// What a network room lets in, without any networking: the join code and seat tokens, the join
// line a client opens with, the host's reading of every later message from a seat, and a guard
// against floods. Kept apart from the sockets so that it is small, exact and fuzzed.
//
// Over the network each WebSocket text message is one line of the seat protocol
// (docs/seat-protocol.md), without its newline. Before those lines:
//   client: join 1 CODE SEAT [TOKEN]     (protocol version, the host's code, the seat from 0)
//   host:   welcome SEAT TOKEN           (then the protocol's greeting "torvik 1")
//   host:   refused join TEXT            (then the connection is closed)
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engines/protocol.h"

namespace torvik::net {

// The port a host listens on unless told otherwise (TCP).
inline constexpr uint16_t DefaultPort = 47319;
// The largest WebSocket frame and message either side takes; anything longer ends the connection.
inline constexpr int64_t MaxMessageBytes = 64 * 1024;
// A join code: letters and digits that cannot be mistaken for each other (no 0/O, 1/I/L).
inline constexpr std::string_view CodeAlphabet = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";
inline constexpr std::size_t CodeLength = 8;   // 31^8: about 2^39.6
inline constexpr std::size_t TokenLength = 32; // 128 bits in hexadecimal
// Messages a connection may send in one second before it is taken for a flood.
inline constexpr int MaxMessagesPerSecond = 2000;

// Fresh secrets from the system's cryptographic source (getrandom / /dev/urandom).
std::string NewCode();
std::string NewToken();
// Equality in a time that does not depend on where the first difference lies.
bool SameSecret(std::string_view a, std::string_view b);
// The form of a code (CodeLength letters of CodeAlphabet) and of a token (lowercase hex).
bool IsCode(std::string_view s);
bool IsToken(std::string_view s);

// "host:port" ("[v6]:port" too); with `hostOptional` a bare port, the host then empty. Port 0 only
// when `anyPort` (a host that takes whatever port is free).
bool SplitHostPort(std::string_view text, bool hostOptional, bool anyPort, std::string& host, uint16_t& port);

struct JoinLine {
  int version = 0;
  std::string code;
  int seat = 0;
  std::string token;  // empty for a first join
};
// Nothing (and `why`) unless the message is exactly a join line.
std::optional<JoinLine> ReadJoin(std::string_view message, std::string& why);
std::string WriteJoin(const JoinLine& j);

struct Welcome {
  int seat = 0;
  std::string token;
};
std::optional<Welcome> ReadWelcome(std::string_view message);
std::string WriteWelcome(int seat, std::string_view token);
std::string WriteJoinRefused(std::string_view text);

// The seats of a room as the door sees them.
struct DoorSeat {
  bool remote = false;     // a seat for a player who joins
  bool connected = false;  // someone holds it now
  std::string token;       // given at the last join; empty before any
};

// Whether a join may take its seat: the code must match; a token, when given, must be the seat's;
// without one the seat must be free (nobody connected to it). A join with the right token takes
// the seat over from a connection that has not yet been seen to drop.
struct Admission {
  bool admitted = false;
  std::string why;  // a refusal's text
};
Admission Admit(const JoinLine& join, std::string_view code, const std::vector<DoorSeat>& seats);

// The host's reading of a message from a seat that has joined and greeted. A decision is taken
// only when one was asked and none has come since; anything else ends the connection.
struct FromSeat {
  bool cut = false;
  std::string why;  // when cut
  engines::Decision decision;
};
FromSeat ReadFromSeat(std::string_view message, bool asked);

// At most MaxMessagesPerSecond messages in any one-second window (times in milliseconds).
class FloodGuard {
 public:
  // False when this message is one too many.
  bool Take(int64_t nowMs);

 private:
  int64_t windowStart_ = 0;
  int count_ = 0;
  bool started_ = false;
};

}  // namespace torvik::net
