// Network self-play: the host's run of games with remote seats, autosaved after every turn
// start so that a host started again in the same folder resumes, and the client's seat.
#include "selfplay/network.h"

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <memory>

#include "engines/serve.h"
#include "net/client.h"
#include "net/room.h"
#include "net/room_file.h"
#include "selfplay/play_game.h"
#include "storage/autosave.h"

namespace torvik::selfplay {
namespace {

void Note(const std::string& line) {
  std::fprintf(stderr, "selfplay: %s\n", line.c_str());
  std::fflush(stderr);
}

// The host's turn loop host between the protocol's host and the self-play checks: it writes the
// autosave as every turn begins, as the window's session does after every turn.
class AutosavingHost final : public TurnHost {
 public:
  AutosavingHost(TurnHost& inner, GameState& state, const Options& options) : inner_(inner), state_(state), options_(options) {}

  void Pager() override { inner_.Pager(); }
  void KeysChanged() override { inner_.KeysChanged(); }
  void Pant() override { inner_.Pant(); }
  void Message(std::string_view text) override { inner_.Message(text); }
  void Pause() override { inner_.Pause(); }
  void Status(std::string_view text) override { inner_.Status(text); }
  void WaitForPerson() override { inner_.WaitForPerson(); }
  void TurnChange() override { inner_.TurnChange(); }
  void TurnStarting() override {
    if (options_.dir) {
      SavedProgress progress;
      progress.Turn = CaptureProgress(state_, TurnPhase::Start, TurnState::None);
      progress.SavedAt = SystemSeconds();
      WriteAutosave(*options_.dir, state_, progress);
    }
    Note("move " + std::to_string(state_.MovesMade) + " of " + std::to_string(state_.MovesLimit));
    inner_.TurnStarting();
  }
  void EndGame() override {
    inner_.EndGame();
    if (options_.dir) RemoveAutosave(*options_.dir);
  }

 private:
  TurnHost& inner_;
  GameState& state_;
  const Options& options_;
};

bool SplitHost(const std::string& text, QHostAddress& address, uint16_t& port) {
  std::string name;
  if (!net::SplitHostPort(text, true, true, name, port)) return false;
  address = QHostAddress::Any;
  return name.empty() || address.setAddress(QString::fromStdString(name));
}

}  // namespace

int HostGames(const Options& options) {
  int argc = 1;
  char name[] = "selfplay";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);

  net::RoomConfig config;
  if (!SplitHost(options.host, config.address, config.port)) {
    Note("--host takes [ADDRESS:]PORT, PORT 0 to 65535");
    return 2;
  }
  config.awayLimitMs = options.awaySeconds * 1000;
  // A run started again in its folder: the same code and seats' tokens, at the game it was in.
  net::RoomRecord record;
  std::optional<Autosaved> resume;
  if (options.dir) {
    std::error_code ec;
    std::filesystem::create_directories(*options.dir, ec);
    if (std::optional<net::RoomRecord> saved = net::ReadRoom(*options.dir);
        saved && saved->tokens.size() == options.seats.size() && saved->game <= options.games) {
      record = *saved;
      config.code = record.code;
      config.tokens = record.tokens;
      resume = ReadAutosave(*options.dir);
      if (resume && resume->Game.Players.size() != options.seats.size()) resume.reset();
    }
  }
  std::vector<bool> remote;
  for (char kind : options.seats) remote.push_back(kind == 'R');
  net::Room room(config, remote, Note);
  std::string error;
  if (!room.Listen(error)) {
    Note("cannot listen on " + options.host + ": " + error);
    return 1;
  }
  std::printf("code: %s\nport: %u\n", room.Code().c_str(), unsigned{room.Port()});
  std::fflush(stdout);
  record.code = room.Code();
  const auto keep = [&] {
    if (!options.dir) return;
    record.tokens = room.Tokens();
    net::WriteRoom(*options.dir, record);
  };
  room.onTokens = keep;
  keep();

  if (!room.WaitForSeats(config.awayLimitMs)) Note("not every network seat is taken; the game begins");

  Table table;
  std::vector<net::RemoteSeat*> remotes;
  std::vector<std::unique_ptr<engines::EngineSeat>> programs;
  for (std::size_t k = 0; k < options.seats.size(); ++k) {
    const char kind = options.seats[k];
    if (kind == 'R') {
      auto seat = std::make_unique<net::RemoteSeat>(room, static_cast<int>(k));
      remotes.push_back(seat.get());
      table.programs.push_back(seat.get());
      table.seats.push_back(std::move(seat));
    } else if (const auto engine = options.engines.find(kind); engine != options.engines.end()) {
      auto seat = std::make_unique<engines::EngineSeat>(engine->second);
      table.programs.push_back(seat.get());
      table.seats.push_back(std::move(seat));
    } else {
      table.seats.push_back(OwnSeat(kind));
      table.programs.push_back(nullptr);
    }
  }

  const auto started = std::chrono::steady_clock::now();
  Totals totals;
  Out out;
  SimulatedClock clock(options.seed);
  for (uint64_t game = record.game; game <= options.games; ++game) {
    record.game = static_cast<uint32_t>(game);
    keep();
    GameState state;
    state.KeepHistory = options.log;
    for (std::size_t k = 0; k < options.seats.size(); ++k) state.Players.push_back(SeatPlayer(options.seats[k], table.programs[k] != nullptr));
    ComputeBoard(state.Board);
    uint8_t resumeMark = NewGameMark;
    uint8_t movesMade = 0;
    std::optional<TurnProgress> progress;
    if (resume) {
      state.Players = resume->Game.Players;
      state.Board = resume->Game.Board;
      state.History = resume->Game.History;
      resumeMark = resume->Record.CurrentPlayer;
      movesMade = resume->Record.MovesMade;
      progress = resume->Progress.Turn;
      Note("resumed game " + std::to_string(game) + " at move " + std::to_string(movesMade));
      resume.reset();
    }
    Rng rng(clock);
    SelfPlayHost host(options, state, rng, totals, out, game);
    AutosavingHost saving(host, state, options);
    engines::TableHost tableHost(saving, state, table.programs);
    RunTurns(state, rng, tableHost, table.seats, resumeMark, movesMade, progress ? &*progress : nullptr);
    out.Flush();
    std::fflush(stdout);
  }
  room.Close();
  if (options.dir) net::RemoveRoom(*options.dir);
  // The last words to the players go out before the run ends.
  QCoreApplication::processEvents();

  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  out.Flush();
  PrintSummary(options, totals, seconds);
  for (std::size_t k = 0; k < remotes.size(); ++k) {
    const engines::EngineCounts& c = remotes[k]->Counts();
    std::printf("network seat: decisions %llu, refusals %llu, handed to the computer %llu\n",
                static_cast<unsigned long long>(c.decisions), static_cast<unsigned long long>(c.refusals),
                static_cast<unsigned long long>(c.faults));
  }
  return totals.violations == 0 ? 0 : 1;
}

int JoinSeat(const Options& options) {
  int argc = 1;
  char name[] = "selfplay";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);

  net::ClientConfig config;
  if (!net::SplitAddress(options.join, config.host, config.port)) {
    Note("--join takes HOST:PORT");
    return 2;
  }
  if (!net::IsCode(options.code) || (!options.token.empty() && !net::IsToken(options.token))) {
    Note("--code takes the host's code of 8 letters and digits; --token the seat's 32 hexadecimal digits");
    return 2;
  }
  config.code = options.code;
  config.seat = options.seat;
  config.token = options.token;
  config.patienceMs = options.patienceSeconds * 1000;
  engines::SeatServer player(options.as);
  uint64_t games = 0;
  const bool echo = options.echo;
  net::SeatClient client(
      config,
      [&](std::string_view line, std::string& answer) {
        if (echo) {
          std::fwrite(line.data(), 1, line.size(), stdout);
          std::fputc('\n', stdout);
          std::fflush(stdout);
        }
        if (line.rfind("end ", 0) == 0) ++games;
        switch (player.Take(line, answer)) {
          case engines::SeatServer::Step::Quiet: return net::SeatClient::Step::Quiet;
          case engines::SeatServer::Step::Answer: return net::SeatClient::Step::Answer;
          case engines::SeatServer::Step::Quit: return net::SeatClient::Step::Quit;
          case engines::SeatServer::Step::Broken: return net::SeatClient::Step::Broken;
        }
        return net::SeatClient::Step::Broken;
      },
      Note);
  const int rc = client.Run();
  std::printf("games %llu\n", static_cast<unsigned long long>(games));
  return rc;
}

}  // namespace torvik::selfplay
