// The network room's reader on any bytes: every message a client can send before and after its
// join either reads back to exactly itself or is refused with a reason; nobody is admitted
// without the code, or to a held seat without its token; the room file reads back exactly or not
// at all. The same bytes as a client's WebSocket stream: every frame is read the same whether
// the bytes come whole or in pieces, nothing read grows past its bound, and the opening request
// is read within its bytes.
#include <string_view>

#include "fuzz_support.h"
#include "net/frames.h"
#include "net/gate.h"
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

  if (const std::optional<RoomRecord> room = DecodeRoom(rest)) {
    FUZZ_CHECK(EncodeRoom(*room) == rest, "a room file that does not write back to itself");
  }
  return 0;
}
