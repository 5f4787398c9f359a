// A slot file of any bytes through reading, the record check and loading. A loaded game saves
// back to the same game and plays a turn within the game's limits.
#include <array>
#include <cstring>

#include "fuzz_support.h"
#include "model/random.h"
#include "storage/io_error.h"
#include "storage/slot_codec.h"
#include "storage/saves.h"
#include "turns/dialogue.h"
#include "seats/turn_loop.h"

namespace torvik::fuzz {
namespace {

void CheckLimits(const GameState& s, int seat) {
  FUZZ_CHECK(s.PlayerCount() >= MinPlayers && s.PlayerCount() <= MaxPlayers, "count %d", s.PlayerCount());
  FUZZ_CHECK(seat >= 0 && seat < s.PlayerCount(), "seat %d of %d", seat, s.PlayerCount());
  for (int f = 1; f <= FirmCount; ++f) {
    FUZZ_CHECK(s.Board.RateLevel[f] >= 1 && s.Board.RateLevel[f] <= MaxLevel, "firm %d at %d", f,
               int{s.Board.RateLevel[f]});
  }
  for (const TPlayer& p : s.Players) {
    FUZZ_CHECK(p.Name.size() <= static_cast<std::size_t>(NameCapacity), "name of %zu", p.Name.size());
    FUZZ_CHECK(p.Money >= 0, "money %d", p.Money);
    for (int f = 1; f <= FirmCount; ++f) {
      FUZZ_CHECK(p.Shares[f] >= 0 && p.Shares[f] <= ShareCap, "shares %d", p.Shares[f]);
    }
  }
}

// Plays the loaded game's first turn: a computer by itself, a person by the shortest answers
// (no sale, no purchase, the free move on firm 1, no more trades). Stops after that turn.
class OneTurn final : public TurnHost {
 public:
  OneTurn(GameState& s, Rng& rng) : s_(s), rng_(rng) {}
  void Pager() override {}
  void KeysChanged() override {}
  void Pant() override {}
  void Message(std::string_view) override {}
  void Pause() override {}
  void WaitForPerson() override {
    FUZZ_CHECK(!waited_, "a person's turn did not end with the shortest answers");
    waited_ = true;
    NoClick(s_, rng_, *this);
    NoClick(s_, rng_, *this);
    DigitClick(s_, *this, 1);
    YesClick(s_, rng_, *this);
    NoClick(s_, rng_, *this);
    NoClick(s_, rng_, *this);
  }
  void TurnChange() override {
    ++turns;
    s_.State = TurnState::endg;  // one turn is enough
  }
  void EndGame() override { ++ends; }
  int turns = 0;
  int ends = 0;

 private:
  GameState& s_;
  Rng& rng_;
  bool waited_ = false;
};

}  // namespace
}  // namespace torvik::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace torvik;
  using namespace torvik::fuzz;
  const fs::path dir = FreshFolder();
  WriteAll(SlotFile(dir, 1), data, size);

  GameState state;
  TSaveGame record;
  record.CurrentPlayer = NewGameMark;
  LoadResult result = LoadResult::CannotOpen;
  bool threw = false;
  try {
    result = LoadSlot(dir, 1, record, state);
  } catch (const IoError& e) {
    threw = true;
    FUZZ_CHECK(std::strstr(e.what(), "Save1.tvk") != nullptr, "message %s", e.what());
  }
  // A short file is the one that throws; every whole one is loaded or refused.
  FUZZ_CHECK(threw == (size < SaveGameSize), "size %zu threw %d", size, int{threw});
  if (threw) {
    FUZZ_CHECK(state.Players.empty(), "a short file changed the game");
    return 0;
  }
  std::array<uint8_t, SaveGameSize> bytes{};
  std::memcpy(bytes.data(), data, SaveGameSize);
  FUZZ_CHECK((result == LoadResult::Loaded) == IsSaneSaveGame(bytes), "result %d", int(result));
  if (result != LoadResult::Loaded) {
    FUZZ_CHECK(state.Players.empty() && record.CurrentPlayer == NewGameMark, "a refused file changed the game");
    return 0;
  }
  CheckLimits(state, record.CurrentPlayer);

  // Saved back and read again, it is the same game, byte for byte where the layout has meaning.
  GameState game = state;
  game.CurrentPlayer = record.CurrentPlayer;
  game.MovesMade = record.MovesMade;
  const fs::path again = dir / "again";
  fs::create_directory(again);
  TSaveGame written;
  uint8_t last = 0;
  FUZZ_CHECK(SaveGame(again, game, written, last) == 1, "first save in an empty folder");
  const std::vector<uint8_t> out = ReadAll(SlotFile(again, 1));
  FUZZ_CHECK(out.size() == SaveGameSize, "saved %zu bytes", out.size());
  // A player record: the name (length byte and up to 10 characters; the bytes behind it carry
  // nothing), one byte of padding at 11, then shares, price memos and money from 12 on.
  for (std::size_t place = 0; place < record.PlayerCount; ++place) {
    const std::size_t at = place * PlayerRecordSize;
    const std::size_t nameEnd = at + 1 + data[at];
    for (std::size_t i = at; i < at + PlayerRecordSize; ++i) {
      if (i >= at + 12 || i < nameEnd) FUZZ_CHECK(out[i] == data[i], "player byte %zu", i);
    }
  }
  FUZZ_CHECK(std::memcmp(out.data() + 640, data + 640, 1715 - 640) == 0, "board or counters differ");
  GameState reloaded;
  TSaveGame reread;
  FUZZ_CHECK(LoadSlot(again, 1, reread, reloaded) == LoadResult::Loaded, "the saved game does not load");
  FUZZ_CHECK(reloaded.Players == state.Players && reloaded.Board == state.Board, "another game came back");
  FUZZ_CHECK(reread.CurrentPlayer == record.CurrentPlayer && reread.MovesMade == record.MovesMade &&
                 reread.PlayerCount == record.PlayerCount,
             "other counters came back");

  // And it plays: the seat to move takes its whole turn within the limits.
  FixedClock clock(static_cast<uint32_t>(data[1715]) * 331u);
  Rng rng(clock);
  OneTurn host(game, rng);
  uint8_t resume = record.CurrentPlayer;
  RunTurns(game, rng, host, resume, record.MovesMade);
  FUZZ_CHECK(host.turns + host.ends == 1, "turns %d ends %d", host.turns, host.ends);
  CheckLimits(game, game.CurrentPlayer);
  return 0;
}
