// The host's reading of a client's WebSocket bytes: the opening request, and frames of every
// kind, each counted as it ends, whatever way the bytes are cut.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/frames.h"
#include "net/gate.h"

namespace torvik::net {
namespace {

// A client's frame: FIN, opcode, masked with a fixed key (unless `masked` is false).
std::string ClientFrame(uint8_t opcode, const std::string& payload, bool fin = true, bool masked = true, uint8_t rsv = 0) {
  std::string f;
  // FIN, the reserved bits and the opcode share one byte: a whole text gives 0x81, an unfinished
  // one 0x01.
  f += static_cast<char>((fin ? 0x80 : 0) | rsv | opcode);
  const uint8_t m = masked ? 0x80 : 0;
  const std::size_t n = payload.size();
  // The length takes the shortest of WebSocket's three forms, big-endian: 125 fits in the 7 bits
  // beside the mask bit, 300 becomes 126 followed by 0x01 0x2C, and 70000 becomes 127 followed by
  // eight bytes.
  if (n < 126) {
    f += static_cast<char>(m | n);
  } else if (n <= 0xFFFF) {
    f += static_cast<char>(m | 126);
    f += static_cast<char>(n >> 8);
    f += static_cast<char>(n & 0xFF);
  } else {
    f += static_cast<char>(m | 127);
    for (int shift = 56; shift >= 0; shift -= 8) f += static_cast<char>((static_cast<uint64_t>(n) >> shift) & 0xFF);
  }
  // The fixed key makes the bytes the same on every run. The payload is XORed with it in turns of
  // four, so a first byte 'd' (0x64) goes out as 0x53.
  const uint8_t key[4] = {0x37, 0xfa, 0x21, 0x3d};
  if (masked) f.append(reinterpret_cast<const char*>(key), 4);
  for (std::size_t i = 0; i < n; ++i) f += static_cast<char>(payload[i] ^ (masked ? key[i % 4] : 0));
  return f;
}

// What one Feed saw. Steps of kind More are left out, so that the list can be compared between
// different cuts of the same bytes.
struct Seen {
  std::vector<std::string> steps;  // "text:...", "ping:...", "pong", "frame", "close:CODE", "bad:CODE why"
  uint64_t frames = 0;
};

// Feeds `bytes` `chunk` bytes at a time (0: all at once) and writes down every step.
Seen Feed(const std::string& bytes, std::size_t chunk) {
  FrameReader r;
  Seen seen;
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  std::size_t at = 0;
  // The outer loop moves the window of offered bytes and the inner one empties it, as one window
  // may hold several frames and Take reports one step at a time. Progress comes from used alone: a
  // Take that used nothing and left the reader unbroken would be repeated forever.
  while (at < bytes.size() && !r.Broken()) {
    const std::size_t end = chunk == 0 ? bytes.size() : std::min(bytes.size(), at + chunk);
    while (at < end && !r.Broken()) {
      std::size_t used = 0;
      const FrameStep s = r.Take(data + at, end - at, used);
      at += used;
      switch (s.kind) {
        case FrameStep::Kind::More: break;
        case FrameStep::Kind::Frame: seen.steps.push_back("frame"); break;
        case FrameStep::Kind::Text: seen.steps.push_back("text:" + s.payload); break;
        case FrameStep::Kind::Ping: seen.steps.push_back("ping:" + s.payload); break;
        case FrameStep::Kind::Pong: seen.steps.push_back("pong"); break;
        case FrameStep::Kind::Close: seen.steps.push_back("close:" + std::to_string(s.code)); break;
        case FrameStep::Kind::Bad: seen.steps.push_back("bad:" + std::to_string(s.code) + " " + s.why); break;
      }
    }
  }
  seen.frames = r.Frames();
  return seen;
}

TEST(NetFrames, EveryFrameIsCountedAndReadTheSameHoweverTheBytesAreCut) {
  const std::string big(70000, 'x');
  struct Case {
    std::string name;
    std::string bytes;
    std::vector<std::string> steps;
    uint64_t frames;
  };
  // The last number counts frames that ended, not messages. A frame refused for its header or size
  // adds nothing, while bad UTF-8 and the one-byte close count as 1. A fragment gives "frame" and
  // the joined text comes with the last one, even with a ping in between. Reading goes on after a
  // close. The size limit applies to the sum of the pieces: 40000 bytes pass, and 30000 more are
  // refused.
  const std::vector<Case> cases = {
      {"one text", ClientFrame(1, "join 1 ABCD2345 1"), {"text:join 1 ABCD2345 1"}, 1},
      {"empty text", ClientFrame(1, ""), {"text:"}, 1},
      {"fragments and empty continuations",
       ClientFrame(1, "do", false) + ClientFrame(0, "", false) + ClientFrame(9, "p") + ClientFrame(0, "ne", false) + ClientFrame(0, ""),
       {"frame", "frame", "ping:p", "frame", "text:done"}, 5},
      {"pings and pongs", ClientFrame(9, "") + ClientFrame(10, "abc") + ClientFrame(9, std::string(125, 'q')),
       {"ping:", "pong", "ping:" + std::string(125, 'q')}, 3},
      {"a 16-bit length", ClientFrame(1, std::string(300, 'a')), {"text:" + std::string(300, 'a')}, 1},
      {"close with a code", ClientFrame(8, std::string("\x03\xe8", 2)) + ClientFrame(1, "after"), {"close:1000", "text:after"}, 2},
      {"close without one", ClientFrame(8, ""), {"close:0"}, 1},
      {"unmasked", ClientFrame(1, "done", true, false), {"bad:1002 an unmasked frame"}, 0},
      {"unmasked ping after a text", ClientFrame(1, "a") + ClientFrame(9, "", true, false), {"text:a", "bad:1002 an unmasked frame"}, 1},
      {"reserved bit", ClientFrame(1, "a", true, true, 0x40), {"bad:1002 reserved bits set"}, 0},
      {"fragmented ping", ClientFrame(9, "a", false), {"bad:1002 a fragmented control frame"}, 0},
      {"long ping", ClientFrame(9, std::string(126, 'a')), {"bad:1002 a control frame over 125 bytes"}, 0},
      {"continuation alone", ClientFrame(0, "a"), {"bad:1002 a continuation of no message"}, 0},
      {"text inside text", ClientFrame(1, "a", false) + ClientFrame(1, "b"), {"frame", "bad:1002 a new message inside another"}, 1},
      {"binary", ClientFrame(2, "ab"), {"bad:1003 a binary message"}, 0},
      {"unknown opcode", ClientFrame(3, ""), {"bad:1002 an unknown frame"}, 0},
      {"unknown control", ClientFrame(0xB, ""), {"bad:1002 an unknown control frame"}, 0},
      {"too big at once", ClientFrame(1, big), {"bad:1009 a message over 64 KB"}, 0},
      {"too big in pieces", ClientFrame(1, big.substr(0, 40000), false) + ClientFrame(0, big.substr(0, 30000)),
       {"frame", "bad:1009 a message over 64 KB"}, 1},
      {"not UTF-8", ClientFrame(1, "\xc0\xaf"), {"bad:1007 a text message that is not UTF-8"}, 1},
      {"UTF-8 across fragments", ClientFrame(1, "\xd0", false) + ClientFrame(0, "\x96"), {"frame", "text:\xd0\x96"}, 2},
      {"close of one byte", ClientFrame(8, "x"), {"bad:1002 a close frame of one byte"}, 1},
  };
  for (const Case& c : cases) {
    // 0 offers everything at once and 1 cuts at every possible place; 3 and 7 end their pieces at
    // changing points of headers, masks and payloads.
    for (std::size_t chunk : {std::size_t{0}, std::size_t{1}, std::size_t{3}, std::size_t{7}}) {
      const Seen seen = Feed(c.bytes, chunk);
      EXPECT_EQ(seen.steps, c.steps) << c.name << ", bytes " << chunk << " at a time";
      EXPECT_EQ(seen.frames, c.frames) << c.name << ", bytes " << chunk << " at a time";
    }
  }
}

TEST(NetFrames, AFloodOfEmptyFramesIsCountedFrameByFrame) {
  // Two bytes of header and four of mask each: a reader that counted only messages would see none.
  std::string flood;
  // The text stays unfinished, so each continuation after it is legal and no message ever
  // completes.
  flood += ClientFrame(1, "", false);
  for (int i = 0; i < 5000; ++i) flood += ClientFrame(0, "", false);
  FrameReader r;
  FloodGuard guard;
  const auto* data = reinterpret_cast<const uint8_t*>(flood.data());
  std::size_t at = 0;
  int taken = 0;
  bool cut = false;
  while (at < flood.size() && !cut) {
    std::size_t used = 0;
    const FrameStep s = r.Take(data + at, flood.size() - at, used);
    at += used;
    if (s.kind == FrameStep::Kind::More) continue;
    ASSERT_EQ(s.kind, FrameStep::Kind::Frame);
    // The guard is asked once per frame, with the same 0 each time. The refused frame has been
    // read by then, so the reader's count is one more than taken. The 5001 frames sent must
    // outnumber MaxMessagesPerSecond, or nothing would be refused.
    if (guard.Take(0)) {
      ++taken;
    } else {
      cut = true;
    }
  }
  EXPECT_TRUE(cut);
  EXPECT_EQ(taken, MaxMessagesPerSecond);
  EXPECT_EQ(r.Frames(), static_cast<uint64_t>(MaxMessagesPerSecond + 1));
}

TEST(NetFrames, OpeningRequests) {
  const std::string key = "dGhlIHNhbXBsZSBub25jZQ==";
  const std::string good = "GET / HTTP/1.1\r\nHost: 127.0.0.1:47319\r\nUpgrade: websocket\r\nConnection: keep-alive, Upgrade\r\n"
                           "Sec-WebSocket-Key: " + key + "\r\nSec-WebSocket-Version: 13\r\n\r\n";
  // Two bytes of a first frame follow the request. The handshake must stop after its blank line,
  // and used tells the caller where the frames begin.
  const HandshakeRead h = ReadHandshake(good + "\x81\x80");
  ASSERT_EQ(h.kind, HandshakeRead::Kind::Done);
  EXPECT_EQ(h.key, key);
  EXPECT_EQ(h.used, good.size());
  EXPECT_EQ(ReadHandshake(good.substr(0, good.size() - 1)).kind, HandshakeRead::Kind::More);
  EXPECT_EQ(ReadHandshake(std::string(MaxHandshakeBytes, 'a')).kind, HandshakeRead::Kind::Bad);
  // Makes one change to the good request, at the first place where the text is found. The text
  // must occur in it: otherwise find returns npos and replace throws std::out_of_range.
  const auto with = [&](const std::string& from, const std::string& to) {
    std::string r = good;
    r.replace(r.find(from), from.size(), to);
    return r;
  };
  struct Case {
    std::string request;
    std::string why;
  };
  // Each request differs from the good one in one place. A second key is refused like a missing
  // one, and the last request is complete and fails by its size alone.
  const std::vector<Case> cases = {
      {with("GET /", "POST /"), "not a WebSocket request"},
      {with("HTTP/1.1\r\n", "HTTP/1.0\r\n"), "not a WebSocket request"},
      {with("keep-alive, Upgrade", "keep-alive"), "not a WebSocket request"},
      {with("Version: 13", "Version: 8"), "not WebSocket version 13"},
      {with(key, "short=="), "no WebSocket key"},
      {with("Sec-WebSocket-Version", "Sec-WebSocket-Key: " + key + "\r\nSec-WebSocket-Version"), "no WebSocket key"},
      {with("Host: ", "Host "), "a broken header line"},
      {with("Host: 127", "Host: " + std::string(MaxHandshakeBytes, '1')), "an opening request over 8 KB"},
  };
  for (const Case& c : cases) {
    const HandshakeRead r = ReadHandshake(c.request);
    EXPECT_EQ(r.kind, HandshakeRead::Kind::Bad) << c.request;
    EXPECT_EQ(r.why, c.why) << c.request;
  }
  // Without a WebSocket upgrade it is a request for the phone page (net/page.h), not one refused.
  const HandshakeRead page = ReadHandshake(with("Upgrade: websocket", "Upgrade: h2c"));
  EXPECT_EQ(page.kind, HandshakeRead::Kind::Page);
  EXPECT_EQ(page.target, "/");
  // Names and words of any case, as clients write them.
  EXPECT_EQ(ReadHandshake(with("Upgrade: websocket", "upgrade: WebSocket")).kind, HandshakeRead::Kind::Done);
}

TEST(NetFrames, TheHostsFramesAreUnmaskedAndSized) {
  EXPECT_EQ(TextFrame("quit"), std::string("\x81\x04quit"));
  // The lengths are given since the zero bytes would end the literals early: 200 is 0x00c8, and
  // 70000 is 0x11170 in eight bytes.
  EXPECT_EQ(TextFrame(std::string(200, 'a')).substr(0, 4), std::string("\x81\x7e\x00\xc8", 4));
  EXPECT_EQ(TextFrame(std::string(70000, 'a')).substr(0, 10), std::string("\x81\x7f\x00\x00\x00\x00\x00\x01\x11\x70", 10));
  EXPECT_EQ(PongFrame("p"), std::string("\x8a\x01p"));
  // The 5 bytes are the code 1009 (0x03f1) and three letters. The literal is split because b is a
  // hex digit and would be read into the escape.
  EXPECT_EQ(CloseFrame(1009, "big"), std::string("\x88\x05\x03\xf1" "big"));
  // A control frame carries at most 125 bytes, so the 2 for the code leave 123 of the 300-byte
  // reason.
  EXPECT_EQ(CloseFrame(1000, std::string(300, 'r')).size(), 2u + 125u);
  EXPECT_TRUE(IsUtf8("Торвик"));
  EXPECT_FALSE(IsUtf8("\xed\xa0\x80"));      // a surrogate
  EXPECT_FALSE(IsUtf8("\xf4\x90\x80\x80"));  // past U+10FFFF
  EXPECT_FALSE(IsUtf8("\xe2\x82"));          // cut short
}

}  // namespace
}  // namespace torvik::net
