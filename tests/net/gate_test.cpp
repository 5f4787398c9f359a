// What a room lets in: the join line, the seat's admission, the reading of a seat's messages, the
// flood guard, the secrets and the room file that keeps them.
#include <gtest/gtest.h>

#include <set>

#include "net/gate.h"
#include "net/room_file.h"

namespace torvik::net {
namespace {

const std::string Code = "ABCD2345";
const std::string TokenA = "0123456789abcdef0123456789abcdef";
const std::string TokenB = "fedcba9876543210fedcba9876543210";

TEST(NetGate, JoinLinesReadExactlyOrNotAtAll) {
  struct Case {
    std::string line;
    bool ok;
  };
  const std::vector<Case> cases = {
      {"join 1 ABCD2345 1", true},
      {"join 1 ABCD2345 7 " + TokenA, true},
      {"join 1 ABCD2345 8", false},            // no ninth seat
      {"join 1 ABCD2345 01", false},           // not canonical
      {"join 1 ABCD2345 -0", false},           // no sign
      {"join +1 ABCD2345 0", false},
      {"join 1 abcd2345 1", false},            // codes are capitals
      {"join 1 ABCD234O 1", false},            // O is not in the alphabet
      {"join 1 ABCD2345 1 " + TokenA + "0", false},
      {"join 1 ABCD2345 1 " + TokenA.substr(0, 31) + "G", false},
      {"join 1 ABCD2345  1", false},           // two spaces
      {"join 1 ABCD2345 1 ", false},
      {"join 0 ABCD2345 1", false},
      {"join 1 ABCD2345", false},
      {"join 1 ABCD2345 1 " + TokenA + " x", false},
      {"sell 1 5", false},
      {"", false},
      {std::string(200, 'j'), false},
  };
  for (const Case& c : cases) {
    std::string why;
    const auto j = ReadJoin(c.line, why);
    EXPECT_EQ(j.has_value(), c.ok) << c.line;
    if (j) {
      EXPECT_EQ(WriteJoin(*j), c.line);
    } else {
      EXPECT_FALSE(why.empty()) << c.line;
    }
  }
}

TEST(NetGate, AdmitsByCodeSeatAndToken) {
  // Seat 0 is the host's own; 1 is free and was never taken; 2 is held; 3 was held and is free.
  const std::vector<DoorSeat> seats = {{false, false, ""}, {true, false, ""}, {true, true, TokenA}, {true, false, TokenB}};
  struct Case {
    JoinLine join;
    bool admitted;
    std::string why;
  };
  const std::vector<Case> cases = {
      {{1, Code, 1, ""}, true, ""},
      {{1, "ABCD2346", 1, ""}, false, "wrong code"},
      {{2, "ABCD2346", 1, ""}, false, "wrong code"},  // a wrong code is all a stranger learns
      {{2, Code, 1, ""}, false, "protocol version 1 is spoken here"},
      {{1, Code, 0, ""}, false, "no such seat for a network player"},
      {{1, Code, 5, ""}, false, "no such seat for a network player"},
      {{1, Code, 2, ""}, false, "the seat is taken"},
      {{1, Code, 2, TokenB}, false, "wrong seat token"},  // another seat's token
      {{1, Code, 2, TokenA}, true, ""},                   // its own token takes it back
      {{1, Code, 1, TokenA}, false, "wrong seat token"},  // a seat never taken has no token
      {{1, Code, 3, ""}, true, ""},
      {{1, Code, 3, TokenB}, true, ""},
  };
  for (const Case& c : cases) {
    const Admission a = Admit(c.join, Code, seats);
    EXPECT_EQ(a.admitted, c.admitted) << WriteJoin(c.join);
    EXPECT_EQ(a.why, c.why) << WriteJoin(c.join);
  }
}

TEST(NetGate, ADroppedSeatWhosePlayerHoldsItsTokenWaitsForThatToken) {
  // Every seat is empty now and has a token; they differ in whether a player was given it and
  // whether the host has handed the seat to the classic computer.
  struct Case {
    DoorSeat seat;
    std::string token;
    bool admitted;
    std::string why;
  };
  const std::vector<Case> cases = {
      {{true, false, TokenA, true, false}, "", false, "the seat waits for its player"},
      {{true, false, TokenA, true, false}, TokenA, true, ""},
      {{true, false, TokenA, true, false}, TokenB, false, "wrong seat token"},
      {{true, false, TokenA, true, true}, "", true, ""},       // handed over: the code alone takes it
      {{true, false, TokenA, true, true}, TokenA, true, ""},
      {{true, false, TokenA, false, false}, "", true, ""},     // a token made ahead, never given
      {{true, true, TokenA, true, true}, "", false, "the seat is taken"},
  };
  for (const Case& c : cases) {
    const Admission a = Admit({1, Code, 1, c.token}, Code, {{false, false, ""}, c.seat});
    EXPECT_EQ(a.admitted, c.admitted) << c.token << " held " << c.seat.held << " handed " << c.seat.handedOver;
    EXPECT_EQ(a.why, c.why);
  }
}

TEST(NetGate, AnIdleCrowdMakesWayOldestFirstWithinItsOwnAddress) {
  const auto many = [](std::size_t n, const std::string& a) { return std::vector<std::string>(n, a); };
  std::vector<std::string> mixed = many(3, "10.0.0.2");
  mixed.insert(mixed.begin() + 1, "10.0.0.9");
  std::vector<std::string> full;
  for (int a = 0; a < 4; ++a) {
    for (int i = 0; i < 4; ++i) full.push_back("10.0.1." + std::to_string(a));
  }
  struct Case {
    std::vector<std::string> waiting;
    std::string address;
    int out;
  };
  const std::vector<Case> cases = {
      {{}, "10.0.0.1", -1},
      {many(3, "10.0.0.2"), "10.0.0.2", -1},
      {many(3, "10.0.0.2"), "10.0.0.1", -1},
      {mixed, "10.0.0.9", -1},
      {{"10.0.0.9", "10.0.0.2", "10.0.0.2", "10.0.0.2", "10.0.0.2"}, "10.0.0.2", 1},  // its own oldest
      {{"10.0.0.9", "10.0.0.2", "10.0.0.2", "10.0.0.2", "10.0.0.2"}, "10.0.0.7", -1},
      {full, "10.0.0.7", 0},   // every place taken: the oldest of all
      {full, "10.0.1.3", 12},  // its own address has its share
  };
  for (const Case& c : cases) EXPECT_EQ(MakeRoomFor(c.waiting, c.address), c.out) << c.address << " among " << c.waiting.size();
  // Short of descriptors the places are fewer, the share of one address too.
  EXPECT_EQ(MakeRoomFor(many(3, "10.0.0.2"), "10.0.0.1", 3), 0);
  EXPECT_EQ(MakeRoomFor({"10.0.0.1", "10.0.0.2"}, "10.0.0.2", 1), 1);
  EXPECT_EQ(MakeRoomFor({}, "10.0.0.2", 0), -1);
}

TEST(NetGate, WrongCodesFromOneAddressWaitLongerEachTime) {
  Backoff b;
  const std::string a = "10.0.0.5", other = "10.0.0.6";
  int64_t now = 1000;
  for (int i = 0; i < FreeWrongCodes - 1; ++i) {
    b.Wrong(a, now);
    EXPECT_LE(b.ReadyAt(a, now), now) << "wrong code " << i + 1 << " is answered at once";
  }
  int64_t wait = 0;
  for (int i = 0; i < 8; ++i) {
    b.Wrong(a, now);
    const int64_t next = b.ReadyAt(a, now) - now;
    EXPECT_GT(next, wait);
    EXPECT_LE(next, MaxBackoffMs);
    wait = std::min(next, MaxBackoffMs - 1);
  }
  EXPECT_EQ(b.ReadyAt(a, now) - now, MaxBackoffMs);
  EXPECT_EQ(b.ReadyAt(other, now), now);  // another address is not held back
  b.Right(a);
  EXPECT_EQ(b.ReadyAt(a, now), now);
  // Thousands of addresses: the oldest are forgotten, the table stays bounded.
  for (int i = 0; i < 6; ++i) b.Wrong("10.2.0.1", now);
  ASSERT_GT(b.ReadyAt("10.2.0.1", now), now);
  for (int i = 0; i < 10000; ++i) b.Wrong("10.1." + std::to_string(i / 256) + "." + std::to_string(i % 256), now + 1 + i);
  EXPECT_EQ(b.ReadyAt("10.2.0.1", now + 20000), now + 20000);
}

TEST(NetGate, NoteBudgetWritesAFewLinesAMinuteAndCountsTheRest) {
  NoteBudget budget(3);
  std::string before;
  int written = 0;
  for (int i = 0; i < 1000; ++i) {
    if (budget.Take(i, before)) ++written;
    EXPECT_TRUE(before.empty());
  }
  EXPECT_EQ(written, 3);
  EXPECT_TRUE(budget.Take(60000, before));
  EXPECT_EQ(before, "997 more like it not shown");
  EXPECT_TRUE(budget.Take(60001, before));
  EXPECT_TRUE(before.empty());
}

TEST(NetGate, ASeatsMessageIsOneAskedDecisionOrTheEnd) {
  const FromSeat ok = ReadFromSeat("buy 3 40", true);
  EXPECT_FALSE(ok.cut);
  EXPECT_EQ(ok.decision, (engines::Decision{engines::Decision::Kind::Buy, 3, 40}));
  struct Case {
    std::string message;
    bool asked;
    std::string why;
  };
  const std::vector<Case> cases = {
      {"buy 3 40", false, "a decision out of its turn"},
      {"done", false, "a decision out of its turn"},
      {"torvik 1", true, "a second greeting"},
      {"done\ndone", true, "a message that is not one protocol line"},
      {std::string(5000, 'a'), true, "a message that is not one protocol line"},
      {"sell 1 -5", true, "not the protocol"},
      {"position 1 50 0 before", true, "not the protocol"},
      {std::string("done\0", 5), true, "not the protocol"},
      {"", true, "not the protocol"},
  };
  for (const Case& c : cases) {
    const FromSeat f = ReadFromSeat(c.message, c.asked);
    EXPECT_TRUE(f.cut) << c.message.substr(0, 40);
    EXPECT_EQ(f.why.substr(0, c.why.size()), c.why) << c.message.substr(0, 40);
  }
}

TEST(NetGate, AddressesAndPorts) {
  struct Case {
    std::string text;
    bool hostOptional, anyPort, ok;
    std::string host;
    uint16_t port;
  };
  const std::vector<Case> cases = {
      {"example.org:47319", false, false, true, "example.org", 47319},
      {"[::1]:80", false, false, true, "::1", 80},
      {"127.0.0.1:0", true, true, true, "127.0.0.1", 0},
      {"0", true, true, true, "", 0},
      {"47319", true, false, true, "", 47319},
      {"47319", false, false, false, "", 0},  // a client needs a host
      {"host:0", false, false, false, "", 0},
      {"host:-1", false, false, false, "", 0},
      {"host:+80", false, false, false, "", 0},
      {"host:65536", false, false, false, "", 0},
      {"host:080", false, false, false, "", 0},
      {":80", false, false, false, "", 0},
      {"a b:80", false, false, false, "", 0},
      {"user@host:80", false, false, false, "", 0},
      {"host:", false, false, false, "", 0},
  };
  for (const Case& c : cases) {
    std::string host;
    uint16_t port = 0;
    EXPECT_EQ(SplitHostPort(c.text, c.hostOptional, c.anyPort, host, port), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(host, c.host) << c.text;
      EXPECT_EQ(port, c.port) << c.text;
    }
  }
}

TEST(NetGate, FloodGuardCountsAWindowOfOneSecond) {
  FloodGuard g;
  for (int i = 0; i < MaxMessagesPerSecond; ++i) ASSERT_TRUE(g.Take(1000 + i % 900));
  EXPECT_FALSE(g.Take(1999));
  EXPECT_TRUE(g.Take(2000));  // a new second
  FloodGuard back;
  EXPECT_TRUE(back.Take(5000));
  EXPECT_TRUE(back.Take(10));  // a clock that went back starts a new window, never a negative one
}

TEST(NetGate, SecretsHaveTheirFormsAndDiffer) {
  std::set<std::string> codes, tokens;
  for (int i = 0; i < 200; ++i) {
    const std::string c = NewCode(), t = NewToken();
    EXPECT_TRUE(IsCode(c)) << c;
    EXPECT_TRUE(IsToken(t)) << t;
    codes.insert(c);
    tokens.insert(t);
  }
  EXPECT_EQ(codes.size(), 200u);
  EXPECT_EQ(tokens.size(), 200u);
  EXPECT_TRUE(SameSecret(Code, "ABCD2345"));
  EXPECT_FALSE(SameSecret(Code, "ABCD2346"));
  EXPECT_FALSE(SameSecret(Code, "ABCD234"));
  EXPECT_FALSE(SameSecret("", "A"));
  EXPECT_TRUE(SameSecret("", ""));
}

TEST(NetGate, RoomFileReadsBackAndRefusesAnyDamage) {
  const RoomRecord r{3, Code, {"", TokenA, TokenB}};
  const std::vector<uint8_t> bytes = EncodeRoom(r);
  ASSERT_EQ(DecodeRoom(bytes), r);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::vector<uint8_t> broken = bytes;
    broken[i] ^= 0x20;
    EXPECT_FALSE(DecodeRoom(broken).has_value()) << "byte " << i;
  }
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    EXPECT_FALSE(DecodeRoom(std::span(bytes).first(n)).has_value()) << n << " bytes";
  }
  // A record whose fingerprint is right but whose code is not one a host makes.
  EXPECT_FALSE(DecodeRoom(EncodeRoom(RoomRecord{1, "abcdefgh", {"", ""}})).has_value());
  EXPECT_FALSE(DecodeRoom(EncodeRoom(RoomRecord{1, Code, {""}})).has_value());
  EXPECT_FALSE(DecodeRoom(EncodeRoom(RoomRecord{0, Code, {"", ""}})).has_value());
}

}  // namespace
}  // namespace torvik::net
