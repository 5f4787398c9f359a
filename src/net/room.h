// A network room: the host's end of network play. It listens (only while a game is hosted) for
// WebSocket connections (read frame by frame here, net/frames.h), lets a client take a seat with the join code (and its seat token when it
// comes back), and carries the seat protocol's lines to and from each seat, one line a text
// message. Everything a client sends is checked before use (net/gate.h); a client that sends
// anything else, floods, reads nothing of what it is sent, or answers out of its turn is cut off,
// and its seat waits for it to come back (with its token alone) for a time, then goes to the
// classic computer for the rest of the game.
#pragma once

#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engines/engine_seat.h"
#include "net/gate.h"

class QEventLoop;
class QTcpServer;
class QTimer;

namespace torvik::net {

struct RoomConfig {
  QHostAddress address = QHostAddress::Any;  // every interface: a hosted game is meant to be reached
  uint16_t port = DefaultPort;               // 0: any free port (tests)
  int awayLimitMs = 120000;                  // how long a seat's question waits for its player
  int decisionLimitMs = 600000;              // how long a connected player may think over one question
  int joinLimitMs = JoinLimitMs;             // for a new connection to say which seat it takes
  std::string code;                          // empty: a fresh one
  std::vector<std::string> tokens;           // the seats' tokens of an earlier run of this game
  bool tokensHeld = false;                   // those tokens were given to players (not made ahead)
};

class Room final : public QObject {
  Q_OBJECT

 public:
  // `remote[k]`: seat k is for a network player. `log` gets the room's notes (joins, cuts, waits).
  Room(RoomConfig config, std::vector<bool> remote, std::function<void(const std::string&)> log);
  ~Room() override;

  // Starts listening; false with the system's reason.
  bool Listen(std::string& error);
  uint16_t Port() const;
  const std::string& Code() const { return config_.code; }
  int DecisionLimitMs() const { return config_.decisionLimitMs; }
  // Every seat's token (empty for a local seat or one nobody has taken yet).
  std::vector<std::string> Tokens() const;
  // Called whenever a token is given, so that the host can keep it with its autosave.
  std::function<void()> onTokens;
  // Called when a seat's player comes or goes (a window shows who is there).
  std::function<void()> onSeats;
  // Called while a seat's question waits for its player who is away: the whole seconds left
  // before the classic computer takes the seat; -1 once the player is back or the seat is taken.
  std::function<void(int seat, int secondsLeft)> onAway;
  // Asked while a question waits: true when the host is leaving the game, and the wait ends.
  std::function<bool()> stop;
  // The host hands seat k to the classic computer now, for the rest of the game.
  void HandOver(int seat);
  // Whether seat k has been handed over (by the host, or when its player stayed away too long).
  bool HandedOver(int seat) const;

  // The game begins now: a seat nobody has taken yet is waited for from here.
  void Begin();
  // Handles connections until every network seat has a greeted player, or `ms` pass.
  bool WaitForSeats(int ms);
  // The lines that open a game for seat k (game, limits, players); sent now and after a rejoin.
  void Header(int seat, std::vector<std::string> lines);
  // The table as the next turn begins, sent now and again after a rejoin (before any question).
  void Table(int seat, std::string position);
  // A line for seat k when its player is there; lost otherwise (a rejoin gets the whole position).
  void Send(int seat, const std::string& line);
  // Puts the question to seat k and waits for its decision, however often its player leaves and
  // comes back, until the away limit passes: then false, and the seat is the classic computer's.
  bool Ask(int seat, const std::string& position, const std::string& ask, engines::Decision& d);
  // Ends seat k's connection (its player may come back).
  void Drop(int seat, const std::string& why);
  // Tells every player the run is over and stops listening.
  void Close();
  // Whether seat k's player is connected and greeted.
  bool Present(int seat) const;

 private:
  struct Peer;
  struct Link {
    bool remote = false;
    Peer* peer = nullptr;
    bool greeted = false;
    std::string token;
    bool held = false;  // the token has been given to a player
    std::vector<std::string> header;
    std::string table;
    bool asked = false;
    std::string position, ask;
    std::optional<engines::Decision> answer;
    qint64 awaySince = 0;   // ms on clock_ since the seat was last left
    qint64 askedAt = 0;     // ms on clock_ the question went out
    bool handedOver = false;
  };

  void Accept();
  void AcceptFailed();
  // Reads what the connections that have not yet opened have sent (their requests, answered).
  void ReadWaiting();
  void Read(Peer* p);
  void Frames(Peer* p, const uint8_t* data, std::size_t size);
  void Message(Peer* p, std::string message);
  void Join(Peer* p, const std::string& message);
  void Tick();
  void Gone(Peer* p);
  void SayLeft(const Peer* p);
  // Ends a connection: at once (`code` 0), or after a close frame with `code`.
  void Cut(Peer* p, const std::string& why, uint16_t code = 0);
  // Ends it after what was written to it has gone out (a refusal, the last words).
  void Close(Peer* p, uint16_t code, const std::string& reason);
  void Leave(Peer* p);
  void Write(Peer* p, const std::string& bytes);
  void Flush(Link& s);
  void Greeted(int seat);
  void SendTo(Link& s, const std::string& line);
  void Wake();
  void DoorNote(const std::string& line);
  std::string Name(int seat) const { return "seat " + std::to_string(seat); }
  std::string Who(const Peer* p) const;

  RoomConfig config_;
  std::function<void(const std::string&)> log_;
  std::unique_ptr<QTcpServer> server_;
  std::vector<Link> seats_;
  std::vector<std::unique_ptr<Peer>> peers_;  // every open connection, joined or not, oldest first
  QTimer* tick_ = nullptr;
  Backoff backoff_;  // wrong codes
  Backoff floods_;   // connections cut for floods: an address that keeps flooding is not read for a while
  NoteBudget doorNotes_{20};
  // Places for waiting connections: fewer while the system has no descriptor to spare.
  std::size_t places_ = MaxWaiting;
  qint64 starvedAt_ = -1;  // ms on clock_ a connection could last not be taken
  bool paused_ = false;    // no connection is taken until descriptors are left
  QElapsedTimer clock_;
  QEventLoop* wake_ = nullptr;
};

// A seat played from another computer: the engine seat's turn, with the network's questions.
class RemoteSeat final : public engines::TableSeat {
 public:
  RemoteSeat(Room& room, int seat) : room_(room), seat_(seat) {}

  void BeginGame(const GameState& state, int seat, const std::vector<engines::Kind>& kinds) override;
  void Event(std::string line) override;
  void EndGame(const GameState& state) override;
  void TurnOver(const GameState& state) override;
  void PlayTurn(GameState& state, Rng& rng, TurnHost& host) override;
  engines::Kind TableKind() const override { return engines::Kind::Person; }

  const engines::EngineCounts& Counts() const { return counts_; }

 private:
  bool Ask(const GameState& state, engines::Phase phase, engines::Question q, engines::Decision& d);
  bool Pass(GameState& state, TurnView& view, engines::Phase phase) override;
  int FreeChoice(GameState& state) override;
  // A decision the rules refuse: the reason goes back, or after too many running the player is
  // cut off (and may come back to the same question).
  void Refuse(const std::string& word, const std::string& text, int& running);

  Room& room_;
  int seat_;
  engines::EngineCounts counts_;
};

}  // namespace torvik::net
