// Network self-play: the host's run of games with remote seats, autosaved after every turn
// start so that a host started again in the same folder resumes, and the client's seat.
#include "selfplay/network.h"

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <deque>

#include "engines/serve.h"
#include "net/client.h"
#include "net/link.h"
#include "net/mirror.h"
#include "net/room.h"
#include "net/room_file.h"
#include "selfplay/play_game.h"
#include "storage/autosave.h"
#include "model/text.h"
#include "turns/dialogue.h"
#include "turns/game_end.h"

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
      // A full disk is said once a run of failures, as the room file's is; the games go on.
      try {
        WriteAutosave(*options_.dir, state_, progress);
        saved_ = true;
      } catch (const std::exception& failure) {
        if (saved_) Note(std::string("the game is not kept for a restart: ") + failure.what());
        saved_ = false;
      }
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
  bool saved_ = true;
};

bool SplitHost(const std::string& text, QHostAddress& address, uint16_t& port) {
  std::string name;
  if (!net::SplitHostPort(text, true, true, name, port)) return false;
  address = QHostAddress::Any;
  return name.empty() || address.setAddress(QString::fromStdString(name));
}


// The joined window's table without a window: the person's keys are pressed for what
// "Компьютер+" decides at each of the host's questions, so a game played so must be the game an S
// seat plays, decision for decision; at each end the table here must be the host's.
class KeypadPlayer final : public TurnHost {
 public:
  KeypadPlayer(net::LinkWire& wire, net::MirrorTable& table) : wire_(wire), table_(table) {}

  TurnHost* keys = nullptr;  // the table's host, which the keys go through
  GameState* game = nullptr;
  std::deque<engines::Decision> intended;
  bool broken = false;

  void Pager() override {}
  void KeysChanged() override {}
  void Pant() override {}
  void Message(std::string_view text) override { Note("a box on the keypad's table: " + FromCp1251(text)); }
  void TurnChange() override {}
  void EndGame() override { ValueHoldings(*game); }

  void WaitForPerson() override {
    while (intended.empty()) {
      if (!wire_.Await()) {
        game->State = TurnState::endg;
        return;
      }
      table_.Arrived();
      // The host went back to the turn's start: nothing is pressed on the turn left behind.
      if (table_.Rewound()) return;
    }
    const engines::Decision d = intended.front();
    intended.pop_front();
    Press(d);
  }

 private:
  void Digits(int64_t n) {
    for (const char c : std::to_string(n)) DigitClick(*game, *keys, c == '0' ? 10 : c - '0');
  }
  void Trade(int firm, int64_t count) {
    YesClick(*game, rng_, *keys);
    Digits(firm);
    YesClick(*game, rng_, *keys);
    Digits(count);
    YesClick(*game, rng_, *keys);
  }
  void Press(const engines::Decision& d) {
    using K = engines::Decision::Kind;
    const TurnState s = game->State;
    const bool selling = s == TurnState::sell || s == TurnState::esell;
    if ((d.kind == K::Sell || d.kind == K::Buy) && d.count == 0) {
      // A trade of none cannot be typed so that it reaches the host; it never comes from S.
      Note("a trade of no shares cannot be made on the keypad");
      broken = true;
      game->State = TurnState::endg;
      return;
    }
    switch (d.kind) {
      case K::Sell: Trade(d.firm, d.count); break;
      case K::Buy:
        if (selling) NoClick(*game, rng_, *keys);
        Trade(d.firm, d.count);
        break;
      case K::Done:
        if (selling) NoClick(*game, rng_, *keys);
        NoClick(*game, rng_, *keys);
        break;
      case K::Free:
      case K::FreeNone: {
        const int firm = d.kind == K::Free ? d.firm : game->ChosenFirm != 0 ? game->ChosenFirm : 1;
        DigitClick(*game, *keys, firm);
        YesClick(*game, rng_, *keys);
        break;
      }
    }
  }

  net::LinkWire& wire_;
  net::MirrorTable& table_;
  SystemClock clock_;
  Rng rng_{clock_};
};

int JoinAsWindow(const net::ClientConfig& config) {
  net::LinkWire wire(config);
  wire.onNote = Note;
  engines::SeatServer player('S');
  net::MirrorTable table(wire);
  KeypadPlayer keypad(wire, table);
  // After a rejoin the host opens the game again and asks its question again. Asked the same
  // question at the same table, the keys are not pressed a second time (the table sends again an
  // answer that was lost); asked another (a host started again from the turn's start), what was
  // meant for the question left behind is dropped.
  std::string position, lastPosition, lastAsk;
  std::optional<std::deque<engines::Decision>> beforeRejoin;
  bool opened = false;
  wire.onLine = [&](const std::string& line) {
    const engines::HostLine m = engines::ReadHostLine(line);
    if (m.type == engines::HostLine::Type::Game) {
      if (opened) beforeRejoin = std::move(keypad.intended);
      keypad.intended.clear();
      opened = true;
    } else if (m.type == engines::HostLine::Type::Position) {
      position = line;
    } else if (m.type == engines::HostLine::Type::End) {
      opened = false;
    }
    std::string answer;
    const bool answered = player.Take(line, answer) == engines::SeatServer::Step::Answer;
    if (m.type == engines::HostLine::Type::Ask) {
      const bool again = beforeRejoin && position == lastPosition && line == lastAsk;
      if (again) keypad.intended = std::move(*beforeRejoin);
      beforeRejoin.reset();
      lastPosition = position;
      lastAsk = line;
      if (again) return;
    }
    if (answered) {
      const engines::SeatLine d = engines::ReadSeatLine(answer);
      if (d.kind == engines::SeatLine::Kind::Decision) keypad.intended.push_back(d.decision);
    }
  };
  wire.onArrived = [&] { table.Arrived(); };
  wire.Start();
  uint64_t games = 0, same = 0;
  int rc = 0;
  for (;;) {
    GameState game;
    uint8_t mover = 0, move = 0;
    std::string why;
    if (!table.Open(game, mover, move, why)) {
      if (!wire.Over() || wire.Result() != 0) {
        Note("the window's table: " + why);
        rc = wire.Over() ? wire.Result() : 1;
      }
      break;
    }
    keypad.game = &game;
    keypad.intended.clear();
    Seats seats = table.MakeSeats();
    std::unique_ptr<TurnHost> host = table.MakeHost(keypad, game);
    keypad.keys = host.get();
    SystemClock clock;
    Rng rng(clock);
    uint8_t mark = mover;
    if (!RunTurns(game, rng, *host, seats, mark, move) || keypad.broken) {
      rc = 1;
      break;
    }
    ++games;
    // The host's end: every seat's result, which the table here has reached by itself.
    std::string line;
    while (table.Next(line)) {
      const engines::HostLine m = engines::ReadHostLine(line);
      if (m.type != engines::HostLine::Type::End) continue;
      bool equal = m.results.size() == game.Players.size();
      for (std::size_t k = 0; equal && k < game.Players.size(); ++k) equal = m.results[k] == game.Players[k].Money;
      if (equal) {
        ++same;
      } else {
        Note("the window's table ended otherwise than the host's, game " + std::to_string(games));
      }
      break;
    }
  }
  std::printf("games %llu\nsame tables %llu\n", static_cast<unsigned long long>(games), static_cast<unsigned long long>(same));
  return rc != 0 ? rc : same == games ? 0 : 1;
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
  // Every token kept in the room file was given to a player when it was made.
  config.tokensHeld = true;
  net::Room room(config, remote, Note);
  std::string error;
  if (!room.Listen(error)) {
    Note("cannot listen on " + options.host + ": " + error);
    return 1;
  }
  record.code = room.Code();
  // A room file that cannot be written (a read-only folder, a full disk) is said, each time it
  // fails anew, and the games go on: only a host started again would miss it.
  bool keptLast = true;
  const auto keep = [&] {
    if (!options.dir) return;
    record.tokens = room.Tokens();
    try {
      net::WriteRoom(*options.dir, record);
      keptLast = true;
    } catch (const std::exception& failure) {
      if (keptLast) Note(std::string("the room is not kept for a restart: ") + failure.what());
      keptLast = false;
    }
  };
  room.onTokens = keep;
  keep();
  // Said once the room is kept (or known not to be), so that nobody joins a host about to fail.
  std::printf("code: %s\nport: %u\n", room.Code().c_str(), unsigned{room.Port()});
  std::fflush(stdout);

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
      engines::EngineConfig program = engine->second;
      // The room's tokens are kept in the host's folder, which no program may read.
      if (options.dir) program.gameFolder = *options.dir;
      auto seat = std::make_unique<engines::EngineSeat>(std::move(program));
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
  if (options.as == 'W') return JoinAsWindow(config);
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
