// The network room's reader on any bytes: every message a client can send before and after its
// join either reads back to exactly itself or is refused with a reason; nobody is admitted
// without the code, or to a held seat without its token; the room file reads back exactly or not
// at all. The same bytes as a client's WebSocket stream: every frame is read the same whether
// the bytes come whole or in pieces, nothing read grows past its bound, and the opening request
// is read within its bytes, the same in pieces, a bad one staying bad whatever follows it; a
// request for the phone page is answered only with one of the page's files, by its own name,
// and every answer says its length and the page's guards.
#include <string_view>

#include "fuzz_support.h"
#include "net/frames.h"
#include "net/gate.h"
#include "net/page.h"
#include "net/room_file.h"

namespace {

// Every step the reader makes of `bytes`, taken `chunk` bytes at a time.
std::vector<std::string> ReadFrames(std::string_view bytes, std::size_t chunk, uint64_t& frames) {
  using namespace torvik::net;
  FrameReader r;
  std::vector<std::string> steps;
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  std::size_t at = 0;
  while (at < bytes.size() && !r.Broken()) {
    const std::size_t end = std::min(bytes.size(), at + chunk);
    while (at < end && !r.Broken()) {
      std::size_t used = 0;
      const FrameStep s = r.Take(data + at, end - at, used);
      FUZZ_CHECK(used <= end - at, "took more than it was given");
      FUZZ_CHECK(used > 0 || s.kind != FrameStep::Kind::More, "no progress");
      at += used;
      if (s.kind == FrameStep::Kind::More) continue;
      FUZZ_CHECK(s.payload.size() <= static_cast<std::size_t>(MaxMessageBytes), "a message past its bound");
      FUZZ_CHECK(s.kind != FrameStep::Kind::Ping || s.payload.size() <= 125, "a ping past 125 bytes");
      FUZZ_CHECK(s.kind != FrameStep::Kind::Text || IsUtf8(s.payload), "a text that is not UTF-8");
      FUZZ_CHECK(s.kind != FrameStep::Kind::Bad || (s.code >= 1000 && !s.why.empty()), "a bad step without its code");
      steps.push_back(std::to_string(static_cast<int>(s.kind)) + ":" + std::to_string(s.code) + ":" + s.payload + ":" + s.why);
    }
  }
  frames = r.Frames();
  return steps;
}

// What the head of an answer says its body's length is, and whether it says the page's guards.
void CheckAnswer(const std::string& answer, bool bodyFollows) {
  using namespace torvik::net;
  const std::size_t end = answer.find("\r\n\r\n");
  FUZZ_CHECK(answer.starts_with("HTTP/1.1 ") && end != std::string::npos, "an answer without its head");
  const std::string head = answer.substr(0, end + 2);
  for (const std::string_view guard : {"\r\nConnection: close\r\n", "\r\nX-Content-Type-Options: nosniff\r\n",
                                       "\r\nCache-Control: no-cache\r\n", "\r\nReferrer-Policy: no-referrer\r\n"}) {
    FUZZ_CHECK(head.find(guard) != std::string::npos, "an answer without %.*s", static_cast<int>(guard.size() - 4), guard.data() + 2);
  }
  FUZZ_CHECK(head.find("\r\nContent-Security-Policy: " + std::string(PagePolicy) + "\r\n") != std::string::npos, "no policy");
  const std::size_t at = head.find("\r\nContent-Length: ");
  FUZZ_CHECK(at != std::string::npos, "an answer without its length");
  const std::size_t length = std::stoul(head.substr(at + 18));
  FUZZ_CHECK(!bodyFollows || length == answer.size() - end - 4, "a length that is not the body's");
  FUZZ_CHECK(bodyFollows || answer.size() == end + 4, "a body where none goes");
}

// The opening request: read the same in pieces, a bad one told for good, and a page request
// answered with nothing but the page's own files.
void CheckOpening(std::string_view text, const torvik::net::HandshakeRead& h, std::size_t chunk) {
  using namespace torvik::net;
  using Kind = HandshakeRead::Kind;
  if (h.kind == Kind::Done || h.kind == Kind::Page) {
    FUZZ_CHECK(h.used >= 4 && h.used <= text.size() && h.used <= MaxHandshakeBytes, "a request read past its bytes");
    for (const std::size_t n : {h.used - 1, h.used / 2, std::min(chunk, h.used - 1)}) {
      FUZZ_CHECK(ReadHandshake(text.substr(0, n)).kind == Kind::More, "a request read before its end (%zu of %zu)", n, h.used);
    }
  }
  if (h.kind == Kind::Bad) {
    FUZZ_CHECK((h.status == 400 || h.status == 414 || h.status == 431) && !h.why.empty(), "a refusal without its status");
    FUZZ_CHECK(ReadHandshake(std::string(text) + "\r\n\r\n").kind == Kind::Bad, "a bad request read again as good");
    CheckAnswer(AnswerRefused(h.status), true);
  }
  if (h.kind != Kind::Page) return;
  std::string why;
  FUZZ_CHECK(TargetFault(h.target, why) == 0, "a page request with a target refused (%s)", why.c_str());
  const std::string_view path = std::string_view(h.target).substr(0, h.target.find('?'));
  FUZZ_CHECK(path.starts_with('/') && path.find("..") == std::string_view::npos && h.target.find('\\') == std::string::npos,
             "a page request out of the page's folder");
  const PageAnswer a = AnswerPage(h);
  const bool served = a.status == 200 || a.status == 304;
  FUZZ_CHECK(served || a.status == 404 || a.status == 405, "a page answered %d", a.status);
  FUZZ_CHECK(served == (a.file != nullptr), "a file without its answer");
  if (a.file != nullptr) {
    FUZZ_CHECK(h.method == "GET" || h.method == "HEAD", "a file for %s", h.method.c_str());
    FUZZ_CHECK(path == "/" + std::string(a.file->name) || (path == "/" && a.file->name == "index.html"), "a file by another name");
  }
  CheckAnswer(a.bytes, h.method != "HEAD" && a.status != 304);
}

}  // namespace

// Input: a byte of flags (bit 0: a question is open; bits 2..5: the pieces' size less one), then
// messages separated by newlines; the same bytes are also read whole as a room file and as a
// client's WebSocket stream.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace torvik;
  using namespace torvik::net;
  using namespace torvik::fuzz;
  Input in(data, size);
  const uint8_t flags = in.Byte();
  const bool asked = (flags & 1) != 0;
  const std::vector<uint8_t> rest = in.Rest();
  const std::string_view text(reinterpret_cast<const char*>(rest.data()), rest.size());

  const std::string code = "ABCD2345";
  const std::string token = "0123456789abcdef0123456789abcdef";
  const std::vector<DoorSeat> seats = {{false, false, ""}, {true, false, ""}, {true, true, token}, {true, false, token}};

  std::size_t from = 0;
  while (from <= text.size()) {
    std::size_t nl = text.find('\n', from);
    if (nl == std::string_view::npos) nl = text.size();
    const std::string_view message = text.substr(from, nl - from);
    from = nl + 1;

    std::string why;
    if (const std::optional<JoinLine> join = ReadJoin(message, why)) {
      FUZZ_CHECK(WriteJoin(*join) == message, "join %.*s", static_cast<int>(message.size()), message.data());
      const Admission a = Admit(*join, code, seats);
      if (a.admitted) {
        FUZZ_CHECK(join->code == code, "admitted with another code");
        FUZZ_CHECK(seats[static_cast<std::size_t>(join->seat)].remote, "admitted to a local seat");
        FUZZ_CHECK(join->seat != 2 || join->token == token, "a held seat taken without its token");
      } else {
        FUZZ_CHECK(!a.why.empty(), "a refusal without a reason");
      }
    } else {
      FUZZ_CHECK(!why.empty(), "a broken join line without a reason");
    }
    if (const std::optional<Welcome> w = ReadWelcome(message)) {
      FUZZ_CHECK(WriteWelcome(w->seat, w->token) == message, "welcome");
    }
    const FromSeat seat = ReadFromSeat(message, asked);
    if (seat.cut) {
      FUZZ_CHECK(!seat.why.empty(), "cut off without a reason");
    } else {
      FUZZ_CHECK(asked, "a decision taken when none was asked");
      FUZZ_CHECK(engines::WriteDecision(seat.decision) == message, "decision");
    }
  }

  // Bits 2..5 of the flags: how many bytes at a time the pieces are.
  const std::string_view stream = text;
  const std::size_t chunk = 1 + (flags >> 2 & 15);
  uint64_t whole = 0, pieces = 0;
  const std::vector<std::string> a = ReadFrames(stream, stream.size() + 1, whole);
  const std::vector<std::string> b = ReadFrames(stream, chunk, pieces);
  FUZZ_CHECK(a == b && whole == pieces, "frames read otherwise in pieces of %zu", chunk);
  const HandshakeRead h = ReadHandshake(text);
  FUZZ_CHECK(h.kind != HandshakeRead::Kind::Done || (h.used <= text.size() && h.used <= MaxHandshakeBytes && h.key.size() == 24),
             "an opening request read past its bytes");
  CheckOpening(text, h, chunk);

  if (const std::optional<RoomRecord> room = DecodeRoom(rest)) {
    FUZZ_CHECK(EncodeRoom(*room) == rest, "a room file that does not write back to itself");
  }
  return 0;
}
