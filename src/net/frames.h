// The host's end of a WebSocket connection (RFC 6455) without any networking: the opening
// request, and the frames a client sends, read a few bytes at a time. The room reads every byte
// itself so that each frame, whatever its kind (ping, pong, continuation, empty), is counted
// against the connection's budget, and nothing a client sends is buffered past one message.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace torvik::net {

// The opening request may be at most this long; anything longer is not a client of ours.
inline constexpr std::size_t MaxHandshakeBytes = 8 * 1024;

struct HandshakeRead {
  // Done: a WebSocket opening; Page: a plain request (the phone page, net/page.h), answered once.
  enum class Kind { More, Bad, Done, Page } kind = Kind::More;
  std::string key;       // Sec-WebSocket-Key when done
  std::size_t used = 0;  // bytes of the request (frames may follow them) when done or a page
  std::string why;       // when bad
  int status = 0;        // when bad: 400, 414 (a target too long) or 431 (a request over 8 KB)
  // A plain request's method, target (with its query, which may hold a join code: never noted)
  // and If-None-Match.
  std::string method, target, ifNoneMatch;
};
// A header value without the blanks (spaces and tabs) around it.
std::string_view TrimBlanks(std::string_view s);
// Reads the request from the bytes received so far. A bad request line or line end is told as
// soon as it has come, before the rest of the request.
HandshakeRead ReadHandshake(std::string_view bytes);
// The 101 answer to a request whose key is `accept` (base64 of SHA-1 of the key and the GUID,
// which the caller works out). A bad request is answered by AnswerRefused (net/page.h).
std::string WriteSwitching(std::string_view accept);
inline constexpr std::string_view WebSocketGuid = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";

// Close codes the host sends.
inline constexpr uint16_t CloseNormal = 1000;
inline constexpr uint16_t CloseProtocol = 1002;
inline constexpr uint16_t CloseUnsupported = 1003;
inline constexpr uint16_t CloseBadData = 1007;
inline constexpr uint16_t ClosePolicy = 1008;
inline constexpr uint16_t CloseTooBig = 1009;

// What one step of the reader found.
struct FrameStep {
  enum class Kind {
    More,     // every byte given is taken; nothing whole yet
    Frame,    // a frame ended that ends no message (a fragment, or a frame's header of an empty one)
    Text,     // a whole text message, in `payload`
    Ping,     // `payload` is to be sent back in a pong
    Pong,
    Close,    // the client closes: `code` (0 when it gave none)
    Bad,      // the connection must end: `code` and `why`
  } kind = Kind::More;
  std::string payload;
  uint16_t code = 0;
  std::string why;
};

// Reads client frames incrementally. Each call takes bytes up to the end of one frame at most, so
// that the caller counts each frame as it comes; `used` says how many it took.
class FrameReader {
 public:
  FrameStep Take(const uint8_t* data, std::size_t size, std::size_t& used);
  // Frames ended so far.
  uint64_t Frames() const { return frames_; }
  // Once Bad has been returned the reader takes nothing more.
  bool Broken() const { return broken_; }

 private:
  FrameStep Fail(uint16_t code, std::string why);
  FrameStep EndOfFrame();

  uint8_t head_[14] = {};
  std::size_t headHave_ = 0;
  bool inPayload_ = false;
  bool fin_ = false;
  uint8_t opcode_ = 0;
  uint8_t mask_[4] = {};
  uint64_t left_ = 0;        // payload bytes still to come of this frame
  uint64_t offset_ = 0;      // payload bytes of this frame so far (for the mask)
  bool inMessage_ = false;   // a text or binary message has begun and not ended
  std::string message_;      // the text message so far
  std::string control_;      // the control frame's payload so far
  uint64_t frames_ = 0;
  bool broken_ = false;
};

// Whether the bytes are UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool IsUtf8(std::string_view s);

// The host's frames (never masked).
std::string TextFrame(std::string_view text);
std::string PongFrame(std::string_view payload);
std::string CloseFrame(uint16_t code, std::string_view reason);

}  // namespace torvik::net
