// The joined window's table on any lines from its host: it opens the game or says why not, plays
// every turn to the end of the lines with a person who presses keys at once, and never answers
// more often than it is asked, nor with a line that is not a decision.
#include <deque>
#include <string>
#include <string_view>

#include "engines/protocol.h"
#include "fuzz_support.h"
#include "net/mirror.h"
#include "seats/turn_loop.h"
#include "turns/dialogue.h"
#include "turns/game_end.h"

namespace {

using namespace torvik;

// Lines the table may read in one input, however the turns go: the bound that makes every run end.
constexpr int LineCap = 4000;
// Times the person is waited for before leaving the game.
constexpr int PersonCap = 200;

class LinesWire final : public net::Wire {
 public:
  explicit LinesWire(std::string_view text) : text_(text) {}

  int asks = 0;
  int answers = 0;

  bool Next(std::string& line) override {
    if (read_ >= LineCap || from_ > text_.size()) return false;
    std::size_t nl = text_.find('\n', from_);
    if (nl == std::string_view::npos) nl = text_.size();
    line.assign(text_.substr(from_, nl - from_));
    from_ = nl + 1;
    ++read_;
    if (engines::ReadHostLine(line).type == engines::HostLine::Type::Ask) ++asks;
    return true;
  }
  // Every other look finds a line waiting, so lines arrive both while the person decides and
  // while the table waits for them.
  bool Poll(std::string& line) override { return (polls_++ & 1) == 0 && Next(line); }
  void Send(const std::string& line) override {
    ++answers;
    const engines::SeatLine s = engines::ReadSeatLine(line);
    FUZZ_CHECK(s.kind == engines::SeatLine::Kind::Decision, "sent what is not a decision: %s", line.c_str());
    FUZZ_CHECK(engines::WriteDecision(s.decision) == line, "a decision not written as the protocol: %s", line.c_str());
    FUZZ_CHECK(answers <= asks, "%d answers to %d questions", answers, asks);
  }

 private:
  std::string_view text_;
  std::size_t from_ = 0;
  int read_ = 0;
  unsigned polls_ = 0;
};

// The person: at each wait presses what `style` says for that wait (two bits a wait): "Нет" (or
// leaves an entry), a trade, a firm for the free move, or nothing but a look at the lines that came.
class QuickPerson final : public TurnHost {
 public:
  QuickPerson(net::MirrorTable& table, uint8_t style) : table_(table), style_(style) {}

  GameState* game = nullptr;
  TurnHost* keys = nullptr;

  void Pager() override {}
  void KeysChanged() override {}
  void Pant() override {}
  void Message(std::string_view) override {}
  void TurnChange() override {}
  void EndGame() override { ValueHoldings(*game); }

  void WaitForPerson() override {
    table_.Arrived();
    if (++waits_ > PersonCap || style_ == 0xFF) {
      game->State = TurnState::endg;
      return;
    }
    const int n = waits_;
    switch ((style_ >> (2 * (n % 4))) & 3) {
      case 1:
        YesClick(*game, rng_, *keys);
        DigitClick(*game, *keys, 1 + n % 8);
        YesClick(*game, rng_, *keys);
        DigitClick(*game, *keys, 1 + n % 9);
        YesClick(*game, rng_, *keys);
        break;
      case 2:
        DigitClick(*game, *keys, 1 + n % 8);
        YesClick(*game, rng_, *keys);
        break;
      case 3:
        if (n % 2 == 0) break;
        [[fallthrough]];
      default:
        // A firm or an amount half typed is left first, as the window's Escape does.
        if (CancelEntry(*game, rng_, *keys)) break;
        if (game->State == TurnState::ch) {
          DigitClick(*game, *keys, 1 + n % 8);
          YesClick(*game, rng_, *keys);
        } else {
          NoClick(*game, rng_, *keys);
        }
        break;
    }
  }

 private:
  net::MirrorTable& table_;
  uint8_t style_;
  int waits_ = 0;
  FixedClock clock_{4321};
  Rng rng_{clock_};
};

}  // namespace

// Input: a byte of the person's style (0xFF: leaves at once), then the host's lines.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace torvik::fuzz;
  Input in(data, size);
  const uint8_t style = in.Byte();
  const std::vector<uint8_t> rest = in.Rest();
  const std::string_view text(reinterpret_cast<const char*>(rest.data()), rest.size());

  LinesWire wire(text);
  net::MirrorTable table(wire);
  std::string notice;
  table.onNotice = [&](const std::string& t) { notice = t; };
  QuickPerson person(table, style);
  for (int games = 0; games < 2; ++games) {
    GameState game;
    uint8_t mover = 0, move = 0;
    std::string why;
    if (!table.Open(game, mover, move, why)) {
      FUZZ_CHECK(!why.empty(), "an opening refused without a reason");
      break;
    }
    FUZZ_CHECK(game.PlayerCount() >= MinPlayers && game.PlayerCount() <= MaxPlayers, "a table of %d", game.PlayerCount());
    FUZZ_CHECK(table.Seat() >= 0 && table.Seat() < game.PlayerCount(), "seat %d of %d", table.Seat(), game.PlayerCount());
    FUZZ_CHECK(mover < game.PlayerCount() && move >= 1, "mover %d, move %d", mover, move);
    person.game = &game;
    Seats seats = table.MakeSeats();
    FUZZ_CHECK(seats.size() == game.Players.size(), "%zu seats for %zu players", seats.size(), game.Players.size());
    std::unique_ptr<TurnHost> host = table.MakeHost(person, game);
    person.keys = host.get();
    FixedClock clock(99);
    Rng rng(clock);
    uint8_t mark = mover;
    if (!RunTurns(game, rng, *host, seats, mark, move)) continue;
    std::string line;
    while (table.Next(line)) {
      if (engines::ReadHostLine(line).type == engines::HostLine::Type::End) break;
    }
  }
  return 0;
}
