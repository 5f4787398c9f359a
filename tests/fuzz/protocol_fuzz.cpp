// The seat protocol's readers on any bytes: every line either is refused with a reason or reads
// back to exactly the line it was, on both sides of the table; and our own players served as
// programs take any stream of host lines without failing (they answer or stop with an error).
#include <fcntl.h>
#include <unistd.h>

#include <string_view>

#include "engines/protocol.h"
#include "engines/serve.h"
#include "fuzz_support.h"

// Input: a byte choosing the served kind, then the lines.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace torvik;
  using namespace torvik::engines;
  using namespace torvik::fuzz;
  Input in(data, size);
  const char kind = "CES"[in.Byte() % 3];
  const std::vector<uint8_t> rest = in.Rest();
  const std::string_view text(reinterpret_cast<const char*>(rest.data()), rest.size());

  std::size_t from = 0;
  while (from <= text.size()) {
    std::size_t nl = text.find('\n', from);
    if (nl == std::string_view::npos) nl = text.size();
    const std::string_view line = text.substr(from, nl - from);
    from = nl + 1;

    const SeatLine seat = ReadSeatLine(line);
    if (seat.kind == SeatLine::Kind::Decision) {
      FUZZ_CHECK(WriteDecision(seat.decision) == line, "decision %.*s", static_cast<int>(line.size()), line.data());
    } else if (seat.kind == SeatLine::Kind::Hello) {
      FUZZ_CHECK(line == "torvik " + std::to_string(seat.version), "greeting");
    } else {
      FUZZ_CHECK(!seat.why.empty(), "a broken seat line without a reason");
    }

    const HostLine host = ReadHostLine(line);
    if (host.type == HostLine::Type::Broken) {
      FUZZ_CHECK(!host.why.empty(), "a broken host line without a reason");
    } else {
      FUZZ_CHECK(WriteHostLine(host) == line, "host line %.*s", static_cast<int>(line.size()), line.data());
      FUZZ_CHECK(line.size() <= MaxLineBytes, "an overlong line read");
    }
  }

  // The adapter reads the bytes as its standard input; its answers go nowhere.
  const fs::path input = FreshFolder() / "input";
  WriteAll(input, rest.data(), rest.size());
  const int fd = ::open(input.c_str(), O_RDONLY | O_CLOEXEC);
  const int sink = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  FUZZ_CHECK(fd >= 0 && sink >= 0, "open");
  const int rc = ServeSeat(kind, fd, sink);
  FUZZ_CHECK(rc == 0 || rc == 1, "exit %d", rc);
  ::close(fd);
  ::close(sink);
  return 0;
}
