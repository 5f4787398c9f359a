// A progress side file or an autosave of any bytes through decoding, the possibility check,
// loading and playing on. Whatever is accepted reads back to the same bytes, and the restored
// turn plays to its end within the game's limits; nothing else changes the game.
//
// Input: u8 kind (even: a progress side file, odd: an autosave); for a progress file, u8 player
// count, u8 mover, u8 move and u8 kinds of seat (bit k set: seat k is a computer) describe the
// slot beside it, then the file without its closing sum. For an autosave, the file without its
// sum. The harness adds the sum (and ties a progress file to its slot), so that the fuzzer
// reaches the fields rather than the checksum.
#include <cstring>
#include <optional>

#include "fuzz_support.h"
#include "model/random.h"
#include "session/game_session.h"
#include "storage/autosave.h"
#include "storage/history_file.h"
#include "storage/progress_file.h"

namespace torvik::fuzz {
namespace {

void AppendSum(std::vector<uint8_t>& bytes) {
  const uint64_t sum = Fingerprint(bytes);
  for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<uint8_t>(sum >> (8 * i)));
}

void CheckLimits(const GameState& s) {
  for (int f = 1; f <= FirmCount; ++f) {
    FUZZ_CHECK(s.Board.RateLevel[f] >= 1 && s.Board.RateLevel[f] <= MaxLevel, "firm %d", f);
  }
  for (const TPlayer& p : s.Players) {
    FUZZ_CHECK(p.Money >= 0, "money %d", p.Money);
    for (int f = 1; f <= FirmCount; ++f) FUZZ_CHECK(p.Shares[f] >= 0 && p.Shares[f] <= ShareCap, "shares");
  }
  FUZZ_CHECK(s.PagerText.size() <= static_cast<std::size_t>(PagerCapacity), "pager");
}

// Finishes whatever turn the loaded game is in by the shortest answers (0 shares to a trade,
// firm 1 to a question of firm), then leaves at the turn change.
class FinishTurn final : public SessionView {
 public:
  explicit FinishTurn(GameSession& session) : s_(session) {}
  void Pager() override { CheckLimits(s_.Game); }
  void KeysChanged() override {}
  void Pant() override {}
  void Message(std::string_view) override {}
  void WaitForPerson() override {
    if (!firstState) firstState = s_.Game.State;
    for (int step = 0; step < 64 && !s_.TurnOver(); ++step) {
      switch (s_.Game.State) {
        case TurnState::efs: case TurnState::efb: case TurnState::eefs: case TurnState::eefb: case TurnState::ch:
          s_.Reset();
          s_.Digit(1);
          s_.Yes();
          break;
        case TurnState::ehs: case TurnState::ehb: case TurnState::eehs: case TurnState::eehb:
          s_.Reset();
          s_.Digit(10);
          s_.Yes();
          break;
        default: s_.No(); break;
      }
    }
    FUZZ_CHECK(s_.TurnOver(), "a restored dialogue did not end, state %s", TurnStateName(s_.Game.State));
  }
  void TurnChange() override {
    ++changes;
    CheckLimits(s_.Game);
    s_.Leave();
  }
  void GameEnding() override {}
  void ShowRecordsSheet() override {}
  void ShowFinalStandings() override {}
  void ShowWinner(const std::string&) override {}
  void ShowFirstRecord(const std::string&, int32_t) override {}
  void ShowRecords(const TRecords&) override {}
  void GameOver(const std::string&) override { ++ends; }

  std::optional<TurnState> firstState;
  int changes = 0;
  int ends = 0;

 private:
  GameSession& s_;
};

void Progress(Input& in, const fs::path& dir) {
  GameState game;
  const int count = MinPlayers + in.Byte() % (MaxPlayers - MinPlayers + 1);
  const int seat = in.Byte() % count;
  const int move = 1 + in.Byte() % (TurnsPerPlayer * count);
  const uint8_t computers = in.Byte();
  for (int k = 0; k < count; ++k) {
    game.Players.push_back(((computers >> k) & 1) != 0 ? NewComputer() : NewPerson(std::string(1, 'A' + k)));
  }
  ComputeBoard(game.Board);
  game.CurrentPlayer = static_cast<uint8_t>(seat);
  game.MovesMade = static_cast<uint8_t>(move);
  const auto slot = EncodeSaveGame(SaveRecordOf(game));
  const uint64_t fingerprint = Fingerprint(slot);

  std::vector<uint8_t> bytes = in.Rest();
  if (bytes.size() >= 14) {
    for (int i = 0; i < 8; ++i) bytes[6 + static_cast<std::size_t>(i)] = static_cast<uint8_t>(fingerprint >> (8 * i));
  }
  AppendSum(bytes);
  const std::optional<SavedProgress> decoded = DecodeProgress(bytes, fingerprint);
  if (decoded) {
    // A file of the present version writes back byte for byte; one of a former version as the
    // same turn in the present one.
    const auto again = EncodeProgress(*decoded, fingerprint);
    if (bytes[4] == ProgressFileVersion) FUZZ_CHECK(again == bytes, "decoded progress encodes otherwise");
    FUZZ_CHECK(DecodeProgress(again, fingerprint) == decoded, "written progress reads otherwise");
  }
  const bool possible = decoded && IsPossibleProgress(decoded->Turn, game, seat, move);

  WriteAll(SlotFile(dir, 1), slot.data(), slot.size());
  WriteAll(ProgressFile(dir, 1), bytes.data(), bytes.size());
  FUZZ_CHECK(ReadSlotInfo(dir, 1).has_value() == possible, "the save list disagrees with the load");

  FixedClock clock(4242);
  GameSession session(clock, dir.string());
  FinishTurn view(session);
  session.Attach(&view);
  FUZZ_CHECK(session.Load(1) == LoadResult::Loaded, "the slot beside the side file does not load");
  FUZZ_CHECK(!session.Play(), "one turn does not end the game");
  const bool person = IsPerson(game.Players[static_cast<std::size_t>(seat)]);
  if (possible && decoded->Turn.Phase == TurnPhase::Dialogue) {
    // A dialogue already answered to its end waits for nothing more.
    const std::optional<TurnState> expected =
        decoded->Turn.State == TurnState::all ? std::nullopt : std::optional(decoded->Turn.State);
    FUZZ_CHECK(view.firstState == expected, "the turn did not go on at the saved question");
  } else if (possible && decoded->Turn.Phase == TurnPhase::Done) {
    FUZZ_CHECK(!view.firstState.has_value(), "a finished turn was played again");
  } else if (person) {
    FUZZ_CHECK(view.firstState == TurnState::sell, "the turn did not start afresh");
  }
  FUZZ_CHECK(view.changes == 1, "changes %d", view.changes);
  CheckLimits(session.Game);
}

void Autosave(Input& in, const fs::path& dir) {
  std::vector<uint8_t> bytes = in.Rest();
  AppendSum(bytes);
  const std::optional<Autosaved> decoded = DecodeAutosave(bytes);
  WriteAll(AutosaveFile(dir), bytes.data(), bytes.size());
  FUZZ_CHECK(GameSession::HasUnfinishedAutosave(dir.string()) == decoded.has_value(), "the menu disagrees");
  FixedClock clock(4242);
  GameSession session(clock, dir.string());
  FinishTurn view(session);
  session.Attach(&view);
  const LoadResult result = session.LoadAutosave();
  FUZZ_CHECK((result == LoadResult::Loaded) == decoded.has_value(), "result %d", static_cast<int>(result));
  if (!decoded) {
    FUZZ_CHECK(session.Game.Players.empty(), "a refused autosave changed the game");
    return;
  }
  // Written again, it reads again.
  GameState again = decoded->Game;
  again.CurrentPlayer = decoded->Record.CurrentPlayer;
  again.MovesMade = decoded->Record.MovesMade;
  const auto reencoded = EncodeAutosave(again, decoded->Progress);
  const std::optional<Autosaved> reread = DecodeAutosave(reencoded);
  FUZZ_CHECK(reread.has_value(), "a written autosave does not read");
  // The move notes and the turn's notes come back as they were read.
  FUZZ_CHECK(reread->Game.History == decoded->Game.History, "a written autosave's history reads otherwise");
  FUZZ_CHECK(reread->Progress == decoded->Progress, "a written autosave's progress reads otherwise");
  // And it plays on (a game whose last move is over ends instead).
  session.Play();
  FUZZ_CHECK(view.changes + view.ends >= 1, "nothing was played");
  CheckLimits(session.Game);
}

}  // namespace
}  // namespace torvik::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace torvik::fuzz;
  Input in(data, size);
  const fs::path dir = FreshFolder();
  if (in.Byte() % 2 == 0) {
    Progress(in, dir);
  } else {
    Autosave(in, dir);
  }
  return 0;
}
