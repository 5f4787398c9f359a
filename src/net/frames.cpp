/*
 * Parses the bytes a client sends and builds the bytes the host answers with, leaving sockets to
 * the caller. ReadHandshake is given the whole request so far on each call and keeps nothing
 * between calls. FrameReader is the opposite: it remembers where it stopped, so each byte is given
 * to it once, beginning with those after the handshake's `used`. Take collects a header, checks
 * it, unmasks the payload into a message or control buffer and lets EndOfFrame turn the finished
 * frame into a step. The first fault is final for a reader.
 */
#include "net/frames.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "net/gate.h"
#include "net/page.h"

namespace torvik::net {
namespace {

// The longest method a request line may name (the page answers GET and HEAD, and refuses others).
constexpr std::size_t MaxMethodBytes = 16;

// Folds ASCII letters only, whatever the locale, which is enough for header names and tokens.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

// Whether a comma-separated header value holds `word` (case aside).
bool HasToken(std::string_view value, std::string_view word) {
  std::size_t from = 0;
  // "keep-alive, Upgrade" is tried as "keep-alive", then as "Upgrade". The last part sets `from`
  // to size + 1, which ends the loop; with `<=` an empty last part is still looked at.
  while (from <= value.size()) {
    std::size_t comma = value.find(',', from);
    if (comma == std::string_view::npos) comma = value.size();
    if (SameWord(TrimBlanks(value.substr(from, comma - from)), word)) return true;
    from = comma + 1;
  }
  return false;
}

bool IsBase64Key(std::string_view k) {
  // 16 random bytes: 22 characters and "==".
  if (k.size() != 24 || k.substr(22) != "==") return false;
  return std::all_of(k.begin(), k.begin() + 22, [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
  });
}

// The final-fragment bit is always set, as the host sends each message in one frame, and the mask
// bit is left clear. The shortest length form is used: a text of 300 bytes starts with 0x81, 126,
// 1, 44.
std::string Header(uint8_t opcode, std::size_t size) {
  std::string h;
  h += static_cast<char>(0x80 | opcode);
  if (size < 126) {
    h += static_cast<char>(size);
  } else if (size <= 0xFFFF) {
    h += static_cast<char>(126);
    h += static_cast<char>(size >> 8);
    h += static_cast<char>(size & 0xFF);
  } else {
    h += static_cast<char>(127);
    // The size is widened first because a shift by 56 is undefined on a 32-bit size_t.
    for (int shift = 56; shift >= 0; shift -= 8) h += static_cast<char>((static_cast<uint64_t>(size) >> shift) & 0xFF);
  }
  return h;
}

}  // namespace

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Called again with the same bytes and more behind them until the result is no longer More. Checks
// on the request line therefore accept any beginning that could still become valid, and become
// strict once its CR LF is there.
HandshakeRead ReadHandshake(std::string_view bytes) {
  HandshakeRead out;
  // Starts from an empty result, so nothing gathered before the fault reaches the caller.
  const auto bad = [&out](int status, std::string why) {
    out = {};
    out.kind = HandshakeRead::Kind::Bad;
    out.status = status;
    out.why = std::move(why);
    return out;
  };
  const std::size_t end = bytes.find("\r\n\r\n");
  // The request as far as it goes (frames may follow its end): lines end in CR LF, and nothing in
  // it is a control character but a tab.
  const std::string_view seen = bytes.substr(0, end == std::string_view::npos ? bytes.size() : end + 4);
  for (std::size_t i = 0; i < seen.size(); ++i) {
    const auto c = static_cast<unsigned char>(seen[i]);
    if (c == '\n' && (i == 0 || seen[i - 1] != '\r')) return bad(400, "a line not ended by CR LF");
    // A CR as the very last byte is let through, since its LF may come with the next read.
    if (c == '\r' && i + 1 < seen.size() && seen[i + 1] != '\n') return bad(400, "a line not ended by CR LF");
    if ((c < 0x20 && c != '\t' && c != '\r' && c != '\n') || c == 0x7F) return bad(400, "a control character");
  }
  // The request line, told bad as soon as it is: METHOD SP TARGET SP HTTP/1.1 (or 1.0).
  const std::size_t eol = seen.find("\r\n");
  const bool whole = eol != std::string_view::npos;
  std::string_view line = seen.substr(0, eol);
  if (!whole && line.ends_with('\r')) line.remove_suffix(1);  // its LF is still to come
  const std::size_t sp1 = line.find(' ');
  const std::string_view method = line.substr(0, sp1);
  // A partial "GE" passes. Bytes with no space in them are refused once they exceed the longest
  // method, and a leading space is refused as an empty method.
  if (method.size() > MaxMethodBytes || (sp1 != std::string_view::npos && method.empty()) ||
      !std::all_of(method.begin(), method.end(), [](char c) { return c >= 'A' && c <= 'Z'; })) {
    return bad(400, "a broken request line");
  }
  std::string_view target, version;
  if (sp1 != std::string_view::npos) {
    const std::string_view rest = line.substr(sp1 + 1);
    const std::size_t sp2 = rest.find(' ');
    target = rest.substr(0, sp2);
    // The length is tested while the target is still arriving, so an endless one is refused early.
    if (target.size() > MaxTargetBytes) return bad(414, "a target over " + std::to_string(MaxTargetBytes) + " bytes");
    if (sp2 != std::string_view::npos) version = rest.substr(sp2 + 1);
    // The test is reversed on purpose: the full version must start with what has come. "HTTP/1."
    // passes for now, "HTTP/2" fails at once, and so does anything longer than the full text.
    if (sp2 != std::string_view::npos && !std::string_view("HTTP/1.1").starts_with(version) &&
        !std::string_view("HTTP/1.0").starts_with(version)) {
      return bad(400, "not HTTP/1.1 or HTTP/1.0");
    }
    // A prefix of full length, 8 characters, can only be the whole version.
    if (whole && (sp2 == std::string_view::npos || version.size() != 8)) return bad(400, "a broken request line");
  } else if (whole) {
    return bad(400, "a broken request line");
  }
  if (whole) {
    std::string why;
    // Left until the line is whole, as a target cut in the middle cannot be judged.
    if (const int status = TargetFault(target, why); status != 0) return bad(status, why);
  }
  if (end == std::string_view::npos) {
    // With the limit reached and no blank line seen, the finished request could only be longer
    // than allowed.
    if (bytes.size() >= MaxHandshakeBytes) return bad(431, "an opening request over 8 KB");
    return out;
  }
  // One large read can bring the end of an oversized request along with it, so the limit is tested
  // here too.
  if (end + 4 > MaxHandshakeBytes) return bad(431, "an opening request over 8 KB");
  const std::string_view head = bytes.substr(0, end);
  bool upgrade = false, connection = false, wsVersion = false;
  std::string key, ifNoneMatch;
  int keys = 0;
  // `at` stands on the CR LF before the next field. A request without header lines has its blank
  // line right there, so `head` ends at `eol` and the loop is not entered.
  std::size_t at = eol;
  while (at != std::string_view::npos && at < head.size()) {
    const std::size_t from = at + 2;
    at = head.find("\r\n", from);
    const std::string_view field = head.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from);
    const std::size_t colon = field.find(':');
    // Blanks in the name are refused, which also rules out a continuation line that begins with a
    // space or tab.
    if (colon == std::string_view::npos || colon == 0 || field.substr(0, colon).find_first_of(" \t") != std::string_view::npos) {
      return bad(400, "a broken header line");
    }
    const std::string_view name = field.substr(0, colon);
    const std::string_view value = TrimBlanks(field.substr(colon + 1));
    // Repeated Upgrade or Connection lines add up, as if their lists were joined by commas.
    if (SameWord(name, "upgrade")) upgrade = upgrade || HasToken(value, "websocket");
    if (SameWord(name, "connection")) connection = connection || HasToken(value, "upgrade");
    if (SameWord(name, "sec-websocket-version")) wsVersion = value == "13";
    if (SameWord(name, "sec-websocket-key")) {
      key = std::string(value);
      // Counted so that a repeated key is refused below instead of the last one winning.
      ++keys;
    }
    if (SameWord(name, "if-none-match")) ifNoneMatch = std::string(value);
  }
  out.used = end + 4;
  if (!upgrade) {
    // No WebSocket asked for: a request for the page, whatever its method (the page's answer
    // refuses what is not a GET).
    out.kind = HandshakeRead::Kind::Page;
    out.method = std::string(method);
    out.target = std::string(target);
    out.ifNoneMatch = std::move(ifNoneMatch);
    return out;
  }
  // Once an upgrade is asked for, a fault in the request is an error; it does not fall back to the
  // page.
  if (method != "GET" || version != "HTTP/1.1" || !connection) return bad(400, "not a WebSocket request");
  if (!wsVersion) return bad(400, "not WebSocket version 13");
  if (keys != 1 || !IsBase64Key(key)) return bad(400, "no WebSocket key");
  out.kind = HandshakeRead::Kind::Done;
  out.key = std::move(key);
  return out;
}

std::string WriteSwitching(std::string_view accept) {
  return "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Accept: " +
         std::string(accept) + "\r\n\r\n";
}

// Marks the reader broken for good and drops the text gathered so far. Each later Take comes back
// here without using a byte.
FrameStep FrameReader::Fail(uint16_t code, std::string why) {
  broken_ = true;
  FrameStep s;
  s.kind = FrameStep::Kind::Bad;
  s.code = code;
  s.why = std::move(why);
  message_.clear();
  control_.clear();
  return s;
}

// Resets the header state for the next frame and reports this one. The count goes up before the
// contents are judged, so a frame refused here is counted as well.
FrameStep FrameReader::EndOfFrame() {
  ++frames_;
  inPayload_ = false;
  headHave_ = 0;
  FrameStep s;
  s.kind = FrameStep::Kind::Frame;
  switch (opcode_) {
    case 0x8: {
      s.kind = FrameStep::Kind::Close;
      // A close payload is empty or starts with a two-byte code, high byte first: 03 E8 is 1000.
      // One byte is half a code. With no payload `code` stays 0.
      if (control_.size() == 1) return Fail(CloseProtocol, "a close frame of one byte");
      if (control_.size() >= 2) {
        s.code = static_cast<uint16_t>((static_cast<uint8_t>(control_[0]) << 8) | static_cast<uint8_t>(control_[1]));
        if (!IsUtf8(std::string_view(control_).substr(2))) return Fail(CloseBadData, "a close reason that is not UTF-8");
        s.why = control_.substr(2);
      }
      control_.clear();
      return s;
    }
    case 0x9:
      s.kind = FrameStep::Kind::Ping;
      s.payload = std::move(control_);
      control_.clear();
      return s;
    case 0xA:
      s.kind = FrameStep::Kind::Pong;
      control_.clear();
      return s;
    default: break;
  }
  // A fragment is reported as a plain Frame, and its text waits in message_ for the rest.
  if (!fin_) return s;
  inMessage_ = false;
  // Checked on the whole message, because a character may be split between two fragments.
  if (!IsUtf8(message_)) return Fail(CloseBadData, "a text message that is not UTF-8");
  s.kind = FrameStep::Kind::Text;
  s.payload = std::move(message_);
  message_.clear();
  return s;
}

FrameStep FrameReader::Take(const uint8_t* data, std::size_t size, std::size_t& used) {
  used = 0;
  if (broken_) return Fail(CloseProtocol, "a broken connection");
  // The second condition lets a frame with an empty payload end without another byte. Otherwise an
  // empty ping at the end of the data would wait for the next read.
  while (used < size || (inPayload_ && left_ == 0)) {
    if (!inPayload_) {
      // The header: 2 bytes, then 0, 2 or 8 of length, then the mask's 4.
      head_[headHave_++] = data[used++];
      if (headHave_ < 2) continue;
      const uint8_t len7 = head_[1] & 0x7F;
      // 6, 8 or 14 bytes in all; the largest just fills head_.
      const std::size_t want = 2 + (len7 == 126 ? 2 : len7 == 127 ? 8 : 0) + 4;
      // Runs once per frame, as soon as its first two bytes are in, so a forbidden frame is
      // refused before its length or payload is awaited.
      if (headHave_ == 2) {
        if ((head_[0] & 0x70) != 0) return Fail(CloseProtocol, "reserved bits set");
        if ((head_[1] & 0x80) == 0) return Fail(CloseProtocol, "an unmasked frame");
        const uint8_t op = head_[0] & 0x0F;
        const bool fin = (head_[0] & 0x80) != 0;
        if (op >= 0x8) {
          if (op > 0xA) return Fail(CloseProtocol, "an unknown control frame");
          if (!fin) return Fail(CloseProtocol, "a fragmented control frame");
          if (len7 > 125) return Fail(CloseProtocol, "a control frame over 125 bytes");
        } else if (op == 0) {
          // Control frames may come between fragments, so they leave inMessage_ alone; only text
          // and continuation frames depend on it.
          if (!inMessage_) return Fail(CloseProtocol, "a continuation of no message");
        } else if (op == 2) {
          // Nothing of the protocol is binary: the room ends the connection, unread.
          return Fail(CloseUnsupported, "a binary message");
        } else if (op == 1) {
          if (inMessage_) return Fail(CloseProtocol, "a new message inside another");
        } else {
          return Fail(CloseProtocol, "an unknown frame");
        }
      }
      if (headHave_ < want) continue;
      uint64_t length = len7;
      std::size_t at = 2;
      if (len7 == 126) {
        length = (uint64_t{head_[2]} << 8) | head_[3];
        at = 4;
      } else if (len7 == 127) {
        length = 0;
        for (std::size_t i = 2; i < 10; ++i) length = (length << 8) | head_[i];
        at = 10;
      }
      // The mask follows the length, so `at` is 2, 4 or 10 by the form used.
      std::memcpy(mask_, head_ + at, 4);
      fin_ = (head_[0] & 0x80) != 0;
      const uint8_t op = head_[0] & 0x0F;
      if (op == 1) {
        inMessage_ = true;
        message_.clear();
      }
      // A continuation is handled as text from here on, since text is the only kind of message
      // that can have begun.
      opcode_ = op == 0 ? 1 : op;
      // Compared by subtraction, because adding a length near 2^64 could wrap. message_ never
      // exceeds the limit, so the difference cannot go below zero. The bound covers all fragments
      // together.
      if (op < 0x8 && length > static_cast<uint64_t>(MaxMessageBytes) - message_.size()) {
        return Fail(CloseTooBig, "a message over " + std::to_string(MaxMessageBytes / 1024) + " KB");
      }
      // Control frames and fragments never exceed their bounds, checked above: nothing grows past them.
      inPayload_ = true;
      left_ = length;
      offset_ = 0;
      control_.clear();
      // Back to the loop's condition, where an empty payload ends its frame at once.
      continue;
    }
    const std::size_t n = static_cast<std::size_t>(std::min<uint64_t>(left_, size - used));
    std::string& sink = opcode_ >= 0x8 ? control_ : message_;
    // The mask position follows the frame's own offset, not the read's: if 5 bytes came earlier,
    // the next one uses mask_[1].
    for (std::size_t i = 0; i < n; ++i) sink += static_cast<char>(data[used + i] ^ mask_[(offset_ + i) & 3]);
    used += n;
    offset_ += n;
    left_ -= n;
    // Stops at the frame's end even if more bytes were given; `used` tells the caller where to go
    // on.
    if (left_ == 0) return EndOfFrame();
  }
  return {};
}

// Decodes each character from its lead byte, which gives the number of bytes to follow, then
// checks the value. A stray continuation byte or a lead byte from 0xF8 up matches no form and is
// refused.
bool IsUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<uint8_t>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t n = 0;
    uint32_t v = 0;
    if ((c & 0xE0) == 0xC0) {
      n = 1;
      v = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      n = 2;
      v = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      n = 3;
      v = c & 0x07;
    } else {
      return false;
    }
    // A character cut off by the end is refused: E2 82 alone needs a third byte, and 0 + 2 >= 2.
    if (i + n >= s.size()) return false;
    for (std::size_t k = 1; k <= n; ++k) {
      const auto d = static_cast<uint8_t>(s[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      v = (v << 6) | (d & 0x3F);
    }
    // The smallest value that needs n further bytes; a lower one is an overlong form. C0 80
    // decodes to 0, below 0x80, and is refused.
    static constexpr uint32_t least[] = {0, 0x80, 0x800, 0x10000};
    if (v < least[n] || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return false;
    i += n + 1;
  }
  return true;
}

std::string TextFrame(std::string_view text) { return Header(0x1, text.size()) + std::string(text); }

// A ping's payload is at most 125 bytes by the reader's check, so echoing it keeps the pong within
// the same bound.
std::string PongFrame(std::string_view payload) { return Header(0xA, payload.size()) + std::string(payload); }

std::string CloseFrame(uint16_t code, std::string_view reason) {
  // A control frame carries at most 125 bytes, and the code takes 2 of them, which leaves 123 for
  // the reason.
  const std::string_view r = reason.substr(0, 123);
  std::string payload;
  payload += static_cast<char>(code >> 8);
  payload += static_cast<char>(code & 0xFF);
  payload += r;
  return Header(0x8, payload.size()) + payload;
}

}  // namespace torvik::net
