// The network room's reader on any bytes: every message a client can send before and after its
// join either reads back to exactly itself or is refused with a reason; nobody is admitted
// without the code, or to a held seat without its token; the room file reads back exactly or not
// at all.
#include <string_view>

#include "fuzz_support.h"
#include "net/gate.h"
#include "net/room_file.h"

// Input: a byte of flags (bit 0: a question is open), then messages separated by newlines; the
// same bytes are also read whole as a room file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace torvik;
  using namespace torvik::net;
  using namespace torvik::fuzz;
  Input in(data, size);
  const bool asked = (in.Byte() & 1) != 0;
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

  if (const std::optional<RoomRecord> room = DecodeRoom(rest)) {
    FUZZ_CHECK(EncodeRoom(*room) == rest, "a room file that does not write back to itself");
  }
  return 0;
}
