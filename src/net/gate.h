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
// Frames a connection may send in one second before it is taken for a flood: every frame counts,
// pings, pongs, continuations and empty ones alike.
inline constexpr int MaxMessagesPerSecond = 2000;
// Bytes the host may hold unsent for one connection; a client that reads no more is cut off.
inline constexpr int64_t MaxUnsentBytes = 1024 * 1024;
// Connections that have not yet joined: in all, and from any one address.
inline constexpr std::size_t MaxWaiting = 16;
inline constexpr std::size_t MaxWaitingPerAddress = 4;
// Milliseconds a connection has for its opening request, and then for its join line.
inline constexpr int HandshakeLimitMs = 2000;
inline constexpr int JoinLimitMs = 2000;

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
  bool remote = false;      // a seat for a player who joins
  bool connected = false;   // someone holds it now
  std::string token;        // the seat's token; empty before any
  bool held = false;        // the token has been given to a player, who may come back with it
  bool handedOver = false;  // the classic computer plays the seat for the rest of the game
};

// Whether a join may take its seat: the code must match; a token, when given, must be the seat's;
// without one the seat must be free: nobody connected to it, and no player away who holds its
// token, unless the seat has been handed to the classic computer. A join with the right token
// takes the seat over from a connection that has not yet been seen to drop.
// The host's words for a refused join, as the connection carries them ("refused join ...");
// a joining window tells them again in its own language.
namespace refusal {
inline constexpr std::string_view WrongCode = "wrong code";
inline constexpr std::string_view OtherVersion = "protocol version 1 is spoken here";  // another's: "protocol version N ..."
inline constexpr std::string_view NoNetworkSeat = "no such seat for a network player";
inline constexpr std::string_view WrongToken = "wrong seat token";
inline constexpr std::string_view SeatTaken = "the seat is taken";
inline constexpr std::string_view SeatWaits = "the seat waits for its player";
}  // namespace refusal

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

// Which waiting connection makes room for a new one from `address` (`waiting`: the addresses of
// the connections that have not yet joined, oldest first): the oldest from the same address when
// that address has its share, else the oldest of all when every place is taken; -1 for none.
// An idle crowd thus turns over its own places and never keeps a player with the code out.
// `places` is fewer than MaxWaiting while the system has no descriptor to spare.
int MakeRoomFor(const std::vector<std::string>& waiting, const std::string& address, std::size_t places = MaxWaiting);

// Wrong codes from one address: the first few are answered at once, then each next join from
// that address waits a time that doubles (up to MaxBackoffMs). Bounded in the addresses it keeps.
inline constexpr int FreeWrongCodes = 3;
inline constexpr int64_t FirstBackoffMs = 500;
inline constexpr int64_t MaxBackoffMs = 16000;
class Backoff {
 public:
  // The time (ms) from which a join from `address` may be read; `nowMs` or earlier when at once.
  int64_t ReadyAt(const std::string& address, int64_t nowMs) const;
  void Wrong(const std::string& address, int64_t nowMs);
  void Right(const std::string& address);

 private:
  struct Entry {
    std::string address;
    int wrong = 0;
    int64_t last = 0;
    int64_t readyAt = 0;
  };
  std::vector<Entry> entries_;
};

// A bounded log: at most `perMinute` lines of one kind a minute; the rest are counted and said in
// one line when the next minute's first is written.
class NoteBudget {
 public:
  explicit NoteBudget(int perMinute) : perMinute_(perMinute) {}
  // Whether this line may be written; `before` is set to a line about those left out, when some were.
  bool Take(int64_t nowMs, std::string& before);

 private:
  int perMinute_;
  int64_t windowStart_ = 0;
  int used_ = 0;
  int64_t dropped_ = 0;
  bool started_ = false;
};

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
