// The seat protocol (docs/seat-protocol.md): the lines a host and a seat exchange, written and
// read here for both sides, so that the host, our own adapter and a remote player's program agree
// on every byte. Reading is strict: one space between words, canonical decimal numbers, every
// number within its range; a line that is not exactly the protocol is reported as broken.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/constants.h"

namespace torvik::engines {

inline constexpr int ProtocolVersion = 1;
// Longest line either side sends or accepts, the newline not counted.
inline constexpr std::size_t MaxLineBytes = 4096;
// Decisions a seat may make in one trading pass; a person could trade back and forth for ever,
// a program must not keep the game from going on.
inline constexpr int MaxDecisionsPerPass = 64;
inline constexpr int DefaultTimeoutMs = 2000;

enum class Phase : uint8_t { Before, Free, After };
enum class Question : uint8_t { Sell, Buy, Free };

// One decision of a seat: what the keypad would enter.
struct Decision {
  enum class Kind : uint8_t { Sell, Buy, Done, Free, FreeNone };
  Kind kind = Kind::Done;
  int32_t firm = 0;   // as written: 1..8 is checked by the rules, not by the reader
  int32_t count = 0;  // 0..2147483647

  bool operator==(const Decision&) const = default;
};

// A line from a seat.
struct SeatLine {
  enum class Kind : uint8_t { Hello, Decision, Broken };
  Kind kind = Kind::Broken;
  int version = 0;
  Decision decision;
  std::string why;  // for a broken line
};

SeatLine ReadSeatLine(std::string_view line);
std::string WriteHello();
std::string WriteDecision(const Decision& d);

// The whole table as a player sees it before a decision.
struct SeatView {
  int64_t money = 0;
  FirmArray<int64_t> shares{};
  FirmArray<int64_t> low{};   // the price memo
  FirmArray<int64_t> high{};

  bool operator==(const SeatView&) const = default;
};

struct RollView {
  int firm = 0;  // 0: no roll shown
  int step = 0;
  bool down = false;
  int freeStep = 0;
  bool freeDown = false;

  bool operator==(const RollView&) const = default;
};

struct TableView {
  int move = 1;   // MovesMade, from 1
  int limit = 0;  // MovesLimit
  int mover = 0;
  Phase phase = Phase::Before;
  FirmArray<int> levels{};
  int chosen = 0;  // the firm chosen last for a free move, 0 for none yet
  RollView roll;
  std::vector<SeatView> seats;

  bool operator==(const TableView&) const = default;
};

enum class Kind : uint8_t { Person, Computer, Strong, Program };
const char* KindWord(Kind k);

// A line from the host.
struct HostLine {
  enum class Type : uint8_t { Hello, Game, Limits, Player, Event, Position, Ask, Refused, End, Fault, Quit, Broken };
  Type type = Type::Broken;
  std::string why;  // broken: what is wrong

  int version = 0;  // hello
  // game
  int players = 0, seat = 0, turns = 0, timeoutMs = 0;
  // player
  Kind kind = Kind::Person;
  std::string name;  // UTF-8, also the refusal's and fault's text
  // event: seat (above), what happened
  enum class EventKind : uint8_t { Turn, Sell, Buy, Roll, Free, FreeNone };
  EventKind event = EventKind::Turn;
  int64_t a = 0, b = 0, c = 0;  // turn: a = move; sell/buy: firm, count, price; free: firm
  RollView roll;
  // position
  TableView table;
  // ask
  Question question = Question::Sell;
  // refused: a word naming the rule (name holds the text after it)
  std::string reason;
  // end
  std::vector<int64_t> results;
  int winner = 0;
};

HostLine ReadHostLine(std::string_view line);
std::string WriteHostLine(const HostLine& m);

std::string WriteGame(int players, int seat, int turns, int timeoutMs);
std::string WriteLimits();
std::string WritePlayer(int seat, Kind kind, std::string_view utf8Name);
std::string WriteTurnEvent(int seat, int move);
std::string WriteTradeEvent(int seat, bool sold, int firm, int64_t count, int64_t price);
std::string WriteRollEvent(int seat, const RollView& roll);
std::string WriteFreeEvent(int seat, int firm);
std::string WritePosition(const TableView& t);
std::string WriteAsk(Question q);
std::string WriteRefused(std::string_view word, std::string_view text);
std::string WriteEnd(const std::vector<int64_t>& results, int winner);
std::string WriteFault(std::string_view text);
std::string WriteQuit();

// A command line split into its words without a shell: blanks separate words, single quotes
// keep everything literally, double quotes keep blanks, a backslash takes the next character.
// Returns false (and an empty list) for an unfinished quote or no words at all.
bool SplitCommand(std::string_view text, std::vector<std::string>& argv);

}  // namespace torvik::engines
