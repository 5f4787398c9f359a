// A chances' side file of any bytes through decoding and reading from the game folder. Whatever
// is accepted is a history the game can show (every chance a number between 0 and 1, the seats'
// adding up to 1, the turns in order up to the save's move, each with its seat) and writes back to
// the same bytes; the file read from the folder gives the same history or none, never a failure.
//
// Input: u8 player count, u8 the save's move, then the file without its closing sum, which the
// harness adds (and the record's fingerprint 0) so that the fuzzer reaches the fields rather than
// the checksum.
#include <cmath>

#include "fuzz_support.h"
#include "storage/chances_file.h"
#include "storage/history_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace torvik;
  using namespace torvik::fuzz;
  Input in(data, size);
  const int players = in.Byte() % 10;
  const int move = in.Byte();
  std::vector<uint8_t> file = in.Rest();
  const uint64_t sum = Fingerprint(file);
  for (int i = 0; i < 8; ++i) file.push_back(static_cast<uint8_t>(sum >> (8 * i)));

  const auto points = DecodeChances(file, players, move, 0);
  if (points) {
    int last = -1;
    for (const SavedChance& p : *points) {
      FUZZ_CHECK(p.Turn > last && p.Turn <= move, "turn %d after %d, move %d", p.Turn, last, move);
      last = p.Turn;
      FUZZ_CHECK(p.Mover == (p.Turn == 0 ? -1 : (p.Turn - 1) % players), "mover %d of turn %d", p.Mover, p.Turn);
      FUZZ_CHECK(p.Chance.size() == static_cast<std::size_t>(players), "%zu chances", p.Chance.size());
      double total = 0;
      for (double c : p.Chance) {
        FUZZ_CHECK(std::isfinite(c) && c >= 0 && c <= 1, "chance %g", c);
        total += c;
      }
      FUZZ_CHECK(std::abs(total - 1) <= 1e-6, "chances add up to %g", total);
    }
    FUZZ_CHECK(EncodeChances(*points, players, move, 0) == file, "accepted bytes write back otherwise");
  }
  const fs::path dir = FreshFolder();
  WriteAll(ChancesFile(dir, 1), file.data(), file.size());
  const std::vector<SavedChance> read = ReadChancesFile(ChancesFile(dir, 1), players, move, 0);
  FUZZ_CHECK(points ? read == *points : read.empty(), "the folder's file reads as its bytes decode");
  return 0;
}
