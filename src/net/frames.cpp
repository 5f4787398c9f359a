#include "net/frames.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "net/gate.h"

namespace torvik::net {
namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Whether a comma-separated header value holds `word` (case aside).
bool HasToken(std::string_view value, std::string_view word) {
  std::size_t from = 0;
  while (from <= value.size()) {
    std::size_t comma = value.find(',', from);
    if (comma == std::string_view::npos) comma = value.size();
    if (SameWord(Trim(value.substr(from, comma - from)), word)) return true;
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
    for (int shift = 56; shift >= 0; shift -= 8) h += static_cast<char>((static_cast<uint64_t>(size) >> shift) & 0xFF);
  }
  return h;
}

}  // namespace

HandshakeRead ReadHandshake(std::string_view bytes) {
  HandshakeRead out;
  const std::size_t end = bytes.find("\r\n\r\n");
  if (end == std::string_view::npos) {
    if (bytes.size() >= MaxHandshakeBytes) {
      out.kind = HandshakeRead::Kind::Bad;
      out.why = "an opening request over 8 KB";
    }
    return out;
  }
  out.used = end + 4;
  out.kind = HandshakeRead::Kind::Bad;
  if (out.used > MaxHandshakeBytes) {
    out.why = "an opening request over 8 KB";
    return out;
  }
  const std::string_view head = bytes.substr(0, end);
  std::size_t eol = head.find("\r\n");
  const std::string_view request = head.substr(0, eol);
  if (request.substr(0, 4) != "GET " || request.size() < 14 || request.substr(request.size() - 9) != " HTTP/1.1") {
    out.why = "not a WebSocket request";
    return out;
  }
  bool upgrade = false, connection = false, version = false;
  std::string key;
  int keys = 0;
  while (eol != std::string_view::npos) {
    const std::size_t from = eol + 2;
    eol = head.find("\r\n", from);
    const std::string_view line = head.substr(from, eol == std::string_view::npos ? std::string_view::npos : eol - from);
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0 || line.substr(0, colon).find_first_of(" \t") != std::string_view::npos) {
      out.why = "a broken header line";
      return out;
    }
    const std::string_view name = line.substr(0, colon);
    const std::string_view value = Trim(line.substr(colon + 1));
    if (SameWord(name, "upgrade")) upgrade = upgrade || HasToken(value, "websocket");
    if (SameWord(name, "connection")) connection = connection || HasToken(value, "upgrade");
    if (SameWord(name, "sec-websocket-version")) version = value == "13";
    if (SameWord(name, "sec-websocket-key")) {
      key = std::string(value);
      ++keys;
    }
  }
  if (!upgrade || !connection) {
    out.why = "not a WebSocket request";
    return out;
  }
  if (!version) {
    out.why = "not WebSocket version 13";
    return out;
  }
  if (keys != 1 || !IsBase64Key(key)) {
    out.why = "no WebSocket key";
    return out;
  }
  out.kind = HandshakeRead::Kind::Done;
  out.key = std::move(key);
  return out;
}

std::string WriteSwitching(std::string_view accept) {
  return "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Accept: " +
         std::string(accept) + "\r\n\r\n";
}

std::string WriteBadRequest() { return "HTTP/1.1 400 Bad Request\r\nConnection: close\r\nContent-Length: 0\r\n\r\n"; }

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

FrameStep FrameReader::EndOfFrame() {
  ++frames_;
  inPayload_ = false;
  headHave_ = 0;
  FrameStep s;
  s.kind = FrameStep::Kind::Frame;
  switch (opcode_) {
    case 0x8: {
      s.kind = FrameStep::Kind::Close;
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
  if (!fin_) return s;
  inMessage_ = false;
  if (!IsUtf8(message_)) return Fail(CloseBadData, "a text message that is not UTF-8");
  s.kind = FrameStep::Kind::Text;
  s.payload = std::move(message_);
  message_.clear();
  return s;
}

FrameStep FrameReader::Take(const uint8_t* data, std::size_t size, std::size_t& used) {
  used = 0;
  if (broken_) return Fail(CloseProtocol, "a broken connection");
  while (used < size || (inPayload_ && left_ == 0)) {
    if (!inPayload_) {
      // The header: 2 bytes, then 0, 2 or 8 of length, then the mask's 4.
      head_[headHave_++] = data[used++];
      if (headHave_ < 2) continue;
      const uint8_t len7 = head_[1] & 0x7F;
      const std::size_t want = 2 + (len7 == 126 ? 2 : len7 == 127 ? 8 : 0) + 4;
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
      std::memcpy(mask_, head_ + at, 4);
      fin_ = (head_[0] & 0x80) != 0;
      const uint8_t op = head_[0] & 0x0F;
      if (op == 1) {
        inMessage_ = true;
        message_.clear();
      }
      opcode_ = op == 0 ? 1 : op;
      if (op < 0x8 && length > static_cast<uint64_t>(MaxMessageBytes) - message_.size()) {
        return Fail(CloseTooBig, "a message over " + std::to_string(MaxMessageBytes / 1024) + " KB");
      }
      // Control frames and fragments never exceed their bounds, checked above: nothing grows past them.
      inPayload_ = true;
      left_ = length;
      offset_ = 0;
      control_.clear();
      continue;
    }
    const std::size_t n = static_cast<std::size_t>(std::min<uint64_t>(left_, size - used));
    std::string& sink = opcode_ >= 0x8 ? control_ : message_;
    for (std::size_t i = 0; i < n; ++i) sink += static_cast<char>(data[used + i] ^ mask_[(offset_ + i) & 3]);
    used += n;
    offset_ += n;
    left_ -= n;
    if (left_ == 0) return EndOfFrame();
  }
  return {};
}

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
    if (i + n >= s.size()) return false;
    for (std::size_t k = 1; k <= n; ++k) {
      const auto d = static_cast<uint8_t>(s[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      v = (v << 6) | (d & 0x3F);
    }
    static constexpr uint32_t least[] = {0, 0x80, 0x800, 0x10000};
    if (v < least[n] || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return false;
    i += n + 1;
  }
  return true;
}

std::string TextFrame(std::string_view text) { return Header(0x1, text.size()) + std::string(text); }

std::string PongFrame(std::string_view payload) { return Header(0xA, payload.size()) + std::string(payload); }

std::string CloseFrame(uint16_t code, std::string_view reason) {
  const std::string_view r = reason.substr(0, 123);
  std::string payload;
  payload += static_cast<char>(code >> 8);
  payload += static_cast<char>(code & 0xFF);
  payload += r;
  return Header(0x8, payload.size()) + payload;
}

}  // namespace torvik::net
