/*
 * Makes and checks join codes and seat tokens, reads and writes the lines of a join, and decides
 * who may take a seat. ReadJoin judges only the form of a line; Admit then holds the result
 * against the room's code and seats. MakeRoomFor, Backoff, NoteBudget and FloodGuard set limits on
 * waiting connections, wrong codes, log lines and messages. The three classes keep state between
 * calls, take no lock and read no clock: the caller passes the time in milliseconds, and a time
 * that runs backwards is handled.
 */
#include "net/gate.h"

#include <sys/random.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <algorithm>

namespace torvik::net {
namespace {

// Bytes from the kernel's cryptographic generator; a machine without one cannot host safely.
void SystemBytes(uint8_t* out, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    // getrandom may give fewer bytes than asked, so each round goes on from `done`; an interrupted
    // call is simply tried again.
    const ssize_t n = ::getrandom(out + done, size - done, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      std::fprintf(stderr, "torvik: no random bytes from the system\n");
      std::abort();
    }
    done += static_cast<std::size_t>(n);
  }
}

// Three digits at most, so the value cannot overflow. `v` may be written even on failure: "8" with
// a high of 7 leaves 8 in `v` and returns false, so use it only after true.
bool Digits(std::string_view s, int low, int high, int& v) {
  // Only plain digits: from_chars would take a sign as well.
  if (s.empty() || s.size() > 3 || (s.size() > 1 && s[0] == '0') || s.find_first_not_of("0123456789") != std::string_view::npos) {
    return false;
  }
  const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() && ptr == s.data() + s.size() && v >= low && v <= high;
}

// Splits at every single space, so two spaces in a row give an empty word, which the callers'
// checks refuse. The words are views into `s` and live no longer than its bytes. Splitting stops
// at eight words; callers accept five at most, so a longer line still fails their count.
std::vector<std::string_view> Words(std::string_view s) {
  std::vector<std::string_view> words;
  std::size_t from = 0;
  // `<=` lets a trailing space yield a last empty word: "join " gives "join" and "".
  while (from <= s.size() && words.size() < 8) {
    std::size_t space = s.find(' ', from);
    if (space == std::string_view::npos) space = s.size();
    words.push_back(s.substr(from, space - from));
    from = space + 1;
  }
  return words;
}

}  // namespace

std::string NewCode() {
  std::string code;
  while (code.size() < CodeLength) {
    uint8_t b[16];
    SystemBytes(b, sizeof b);
    // 248 is 8 * 31. Bytes 248 to 255 would give the first eight letters one more chance each, so
    // they are skipped, and the outer loop draws again if 16 bytes were not enough.
    for (uint8_t v : b) {
      // Only bytes below a whole multiple of the alphabet: every letter equally likely.
      if (v < 248 && code.size() < CodeLength) code += CodeAlphabet[v % CodeAlphabet.size()];
    }
  }
  return code;
}

std::string NewToken() {
  uint8_t b[TokenLength / 2];
  SystemBytes(b, sizeof b);
  static constexpr char hex[] = "0123456789abcdef";
  std::string token;
  // Two digits a byte, high half first: 0xA7 becomes "a7". Sixteen bytes thus give the 32
  // lowercase digits that IsToken expects.
  for (uint8_t v : b) {
    token += hex[v >> 4];
    token += hex[v & 15];
  }
  return token;
}

bool SameSecret(std::string_view a, std::string_view b) {
  // The lengths are public (every code and token has one length); the bytes are not.
  unsigned diff = a.size() == b.size() ? 0u : 1u;
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  // Gathers the differing bits of every pair; volatile keeps the compiler from leaving the loop at
  // the first difference. Two empty strings compare equal.
  volatile unsigned acc = 0;
  for (std::size_t i = 0; i < n; ++i) acc = acc | (static_cast<unsigned char>(a[i]) ^ static_cast<unsigned char>(b[i]));
  return (diff | acc) == 0;
}

bool IsCode(std::string_view s) {
  return s.size() == CodeLength && s.find_first_not_of(CodeAlphabet) == std::string_view::npos;
}

bool IsToken(std::string_view s) {
  return s.size() == TokenLength && s.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

bool SplitHostPort(std::string_view text, bool hostOptional, bool anyPort, std::string& host, uint16_t& port) {
  if (text.empty() || text.size() > 255) return false;
  // The last colon parts the port, so the colons inside "[::1]:47319" stay in the name, which
  // loses its brackets below. Without a colon the whole text is the port.
  const std::size_t colon = text.rfind(':');
  std::string_view name, number = text;
  if (colon != std::string_view::npos) {
    name = text.substr(0, colon);
    number = text.substr(colon + 1);
    if (name.size() >= 2 && name.front() == '[' && name.back() == ']') name = name.substr(1, name.size() - 2);
    if (name.empty() || name.find_first_of(" /?#@[]") != std::string_view::npos) return false;
  } else if (!hostOptional) {
    return false;
  }
  int value = 0;
  // Five digits fit an int, so 99999 is read and then refused by the range check. A lone "0"
  // passes here and is left to `anyPort`.
  if (number.size() > 5 || (number.size() > 1 && number[0] == '0') ||
      number.find_first_not_of("0123456789") != std::string_view::npos) {
    return false;
  }
  const auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (number.empty() || ec != std::errc() || ptr != number.data() + number.size() || value > 65535 || (value == 0 && !anyPort)) {
    return false;
  }
  // The outputs are written only once everything has passed; on false they keep their old values.
  host = std::string(name);
  port = static_cast<uint16_t>(value);
  return true;
}

std::optional<JoinLine> ReadJoin(std::string_view message, std::string& why) {
  if (message.size() > 128) {
    why = "a join line longer than 128 bytes";
    return std::nullopt;
  }
  const std::vector<std::string_view> w = Words(message);
  // A trailing space after the seat counts as a fifth, empty word and is refused below as a token.
  if (w.size() < 4 || w.size() > 5 || w[0] != "join") {
    why = "not a join line";
    return std::nullopt;
  }
  JoinLine j;
  // Any version from 1 to 999 passes here, so that Admit can answer a client of another version
  // with a proper refusal.
  if (!Digits(w[1], 1, 999, j.version)) {
    why = "not a protocol version";
    return std::nullopt;
  }
  if (!IsCode(w[2])) {
    why = "not a join code";
    return std::nullopt;
  }
  j.code = std::string(w[2]);
  if (!Digits(w[3], 0, 7, j.seat)) {
    why = "seats are 0 to 7";
    return std::nullopt;
  }
  if (w.size() == 5) {
    if (!IsToken(w[4])) {
      why = "not a seat token";
      return std::nullopt;
    }
    j.token = std::string(w[4]);
  }
  return j;
}

std::string WriteJoin(const JoinLine& j) {
  std::string s = "join " + std::to_string(j.version) + " " + j.code + " " + std::to_string(j.seat);
  // No token, no space either: ReadJoin would refuse a line that ends in one.
  if (!j.token.empty()) s += " " + j.token;
  return s;
}

std::optional<Welcome> ReadWelcome(std::string_view message) {
  const std::vector<std::string_view> w = Words(message);
  Welcome v;
  if (w.size() != 3 || w[0] != "welcome" || !Digits(w[1], 0, 7, v.seat) || !IsToken(w[2])) return std::nullopt;
  v.token = std::string(w[2]);
  return v;
}

std::string WriteWelcome(int seat, std::string_view token) { return "welcome " + std::to_string(seat) + " " + std::string(token); }

std::string WriteJoinRefused(std::string_view text) { return "refused join " + std::string(text); }

Admission Admit(const JoinLine& join, std::string_view code, const std::vector<DoorSeat>& seats) {
  // The code is compared first and whatever else is wrong, a wrong code is all that is said.
  if (!SameSecret(join.code, code)) return {false, std::string(refusal::WrongCode)};
  if (join.version != engines::ProtocolVersion) return {false, std::string(refusal::OtherVersion)};
  // The range is tested before the seat is looked up; `||` stops at the first true part, so the
  // index is always valid.
  if (join.seat < 0 || static_cast<std::size_t>(join.seat) >= seats.size() || !seats[static_cast<std::size_t>(join.seat)].remote) {
    return {false, std::string(refusal::NoNetworkSeat)};
  }
  const DoorSeat& s = seats[static_cast<std::size_t>(join.seat)];
  // A join with a token is settled here, before `connected` and `held` are looked at. A seat with
  // no token yet refuses every token.
  if (!join.token.empty()) {
    if (s.token.empty() || !SameSecret(join.token, s.token)) return {false, std::string(refusal::WrongToken)};
    return {true, {}};
  }
  if (s.connected) return {false, std::string(refusal::SeatTaken)};
  // A player who was given the seat's token comes back with it; the code alone takes it only when
  // the host has given it up.
  if (s.held && !s.handedOver) return {false, std::string(refusal::SeatWaits)};
  return {true, {}};
}

int MakeRoomFor(const std::vector<std::string>& waiting, const std::string& address, std::size_t places) {
  // At least one place, so the index returned always exists: with zero places an empty list would
  // count as full.
  places = std::clamp<std::size_t>(places, 1, MaxWaiting);
  std::size_t same = 0;
  int oldestSame = -1;
  for (std::size_t i = 0; i < waiting.size(); ++i) {
    if (waiting[i] != address) continue;
    if (oldestSame < 0) oldestSame = static_cast<int>(i);
    ++same;
  }
  // With 16 places an address has a share of 4, with 2 places a share of 2. Only one connection is
  // named per call, even when the list is further over.
  if (same >= std::min(MaxWaitingPerAddress, places)) return oldestSame;
  if (waiting.size() >= places) return 0;
  return -1;
}

int64_t Backoff::ReadyAt(const std::string& address, int64_t nowMs) const {
  for (const Entry& e : entries_) {
    if (e.address == address) return e.readyAt;
  }
  return nowMs;
}

void Backoff::Wrong(const std::string& address, int64_t nowMs) {
  // Forgotten after a quiet quarter of an hour, and the oldest first when too many are kept.
  constexpr int64_t ForgetMs = 15 * 60 * 1000;
  constexpr std::size_t MaxAddresses = 4096;
  // An entry dated after `nowMs` means the clock was set back; its times no longer fit, so it goes
  // too.
  std::erase_if(entries_, [&](const Entry& e) { return nowMs - e.last > ForgetMs || e.last > nowMs; });
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.address == address; });
  if (it == entries_.end()) {
    if (entries_.size() >= MaxAddresses) {
      entries_.erase(std::min_element(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return a.last < b.last; }));
    }
    entries_.push_back({address, 0, nowMs, nowMs});
    // push_back may move the entries, so the iterator is taken anew.
    it = entries_.end() - 1;
  }
  it->wrong = std::min(it->wrong + 1, 1000);
  it->last = nowMs;
  if (it->wrong >= FreeWrongCodes) {
    // The third wrong code waits 500 ms, the fourth 1000, the eighth 16000, and there it stays.
    // The cap of 16 keeps the shift in range however high the count.
    const int doublings = std::min(it->wrong - FreeWrongCodes, 16);
    it->readyAt = nowMs + std::min(MaxBackoffMs, FirstBackoffMs << doublings);
  }
}

// Forgets the address altogether, so its next wrong code counts as the first.
void Backoff::Right(const std::string& address) {
  std::erase_if(entries_, [&](const Entry& e) { return e.address == address; });
}

bool NoteBudget::Take(int64_t nowMs, std::string& before) {
  before.clear();
  // The minute runs from the first line written in it, not from the clock's minute. A clock set
  // back opens a new one, or the budget could stay spent until the old time came round again.
  if (!started_ || nowMs - windowStart_ >= 60000 || nowMs < windowStart_) {
    // With 10 a minute, 13 calls leave 3 out; the first call of the next window reports "3 more
    // like it not shown".
    if (dropped_ > 0) before = std::to_string(dropped_) + " more like it not shown";
    started_ = true;
    windowStart_ = nowMs;
    used_ = 0;
    dropped_ = 0;
  }
  if (used_ >= perMinute_) {
    ++dropped_;
    return false;
  }
  ++used_;
  return true;
}

// Form is judged before turn: a broken line is reported as broken even when nothing was asked.
// `decision` means something only when `cut` is false.
FromSeat ReadFromSeat(std::string_view message, bool asked) {
  FromSeat out;
  if (message.size() > engines::MaxLineBytes || message.find('\n') != std::string_view::npos) {
    out.cut = true;
    out.why = "a message that is not one protocol line";
    return out;
  }
  const engines::SeatLine line = engines::ReadSeatLine(message);
  if (line.kind == engines::SeatLine::Kind::Broken) {
    out.cut = true;
    out.why = "not the protocol: " + line.why;
    return out;
  }
  if (line.kind == engines::SeatLine::Kind::Hello) {
    out.cut = true;
    out.why = "a second greeting";
    return out;
  }
  if (!asked) {
    out.cut = true;
    out.why = "a decision out of its turn";
    return out;
  }
  out.decision = line.decision;
  return out;
}

bool FloodGuard::Take(int64_t nowMs) {
  if (!started_ || nowMs - windowStart_ >= 1000 || nowMs < windowStart_) {
    started_ = true;
    windowStart_ = nowMs;
    count_ = 0;
  }
  // The message that opens a window counts as its first; the 2000th passes and the 2001st does
  // not.
  return ++count_ <= MaxMessagesPerSecond;
}

}  // namespace torvik::net
