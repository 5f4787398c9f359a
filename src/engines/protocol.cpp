// Writing the seat protocol: every line in its one canonical layout, the one its readers take.
#include "engines/protocol.h"

#include <charconv>

namespace torvik::engines {
namespace {

const char* DirectionWord(bool down) { return down ? "down" : "up"; }

// The blank goes in front of the number, so a caller starts with a bare word and a line built this
// way does not end in a space, which the reader would refuse. The longest int64_t,
// -9223372036854775808, has 20 characters, so 24 bytes are enough and the error code can be
// ignored.
void Append(std::string& s, int64_t v) {
  char tmp[24];
  auto [p, ec] = std::to_chars(tmp, tmp + sizeof tmp, v);
  (void)ec;
  s += ' ';
  s.append(tmp, p);
}

// The order must stay the one ReadRoll takes. Firm 3, step 2, down, free step 4, up gives " 3 2
// down 4 up".
void AppendRoll(std::string& s, const RollView& r) {
  Append(s, r.firm);
  Append(s, r.step);
  s += ' ';
  s += DirectionWord(r.down);
  Append(s, r.freeStep);
  s += ' ';
  s += DirectionWord(r.freeDown);
}

}  // namespace

const char* KindWord(Kind k) {
  switch (k) {
    case Kind::Computer: return "computer";
    case Kind::Strong: return "strong";
    case Kind::Program: return "program";
    // Person comes here, and so would a value outside the enum.
    default: return "person";
  }
}

std::string WriteHello() { return "torvik " + std::to_string(ProtocolVersion); }

std::string WriteDecision(const Decision& d) {
  std::string s;
  switch (d.kind) {
    case Decision::Kind::Sell:
    case Decision::Kind::Buy:
      s = d.kind == Decision::Kind::Sell ? "sell" : "buy";
      Append(s, d.firm);
      Append(s, d.count);
      return s;
    case Decision::Kind::Done: return "done";
    case Decision::Kind::Free:
      s = "free";
      Append(s, d.firm);
      return s;
    case Decision::Kind::FreeNone: return "free none";
  }
  // Reached only for a kind outside the enum; the result is still a line that ReadSeatLine
  // accepts.
  return "done";
}

std::string WriteGame(int players, int seat, int turns, int timeoutMs) {
  std::string s = "game";
  Append(s, players);
  Append(s, seat);
  Append(s, turns);
  Append(s, timeoutMs);
  return s;
}

// Built from constants alone, so the text is the same at each call. ReadHostLine compares a
// received line with it as a whole: a changed label, order or constant makes two sides disagree
// until both have the change.
std::string WriteLimits() {
  std::string s = "limits firms";
  Append(s, FirmCount);
  s += " maxlevel";
  Append(s, MaxLevel);
  s += " pricestep";
  Append(s, PriceStep);
  s += " sharecap";
  Append(s, ShareCap);
  s += " moneymax";
  Append(s, MoneyMax);
  s += " line";
  Append(s, static_cast<int64_t>(MaxLineBytes));
  s += " decisions";
  Append(s, MaxDecisionsPerPass);
  return s;
}

std::string WritePlayer(int seat, Kind kind, std::string_view utf8Name) {
  std::string s = "player";
  Append(s, seat);
  s += ' ';
  s += KindWord(kind);
  s += ' ';
  // A name with control characters would break the line: they become '?'. An empty one is "-".
  std::string name;
  // The cut is counted in bytes, the same 64 that ReadHostLine allows for a name.
  for (char c : utf8Name.substr(0, 64)) {
    // Where char is signed, a UTF-8 byte such as 0xC3 is negative and would count as below 0x20;
    // as unsigned it is kept.
    const auto u = static_cast<unsigned char>(c);
    name += (u < 0x20 || u == 0x7f) ? '?' : c;
  }
  s += name.empty() ? "-" : name;
  return s;
}

std::string WriteTurnEvent(int seat, int move) {
  std::string s = "event";
  Append(s, seat);
  s += " turn";
  Append(s, move);
  return s;
}

std::string WriteTradeEvent(int seat, bool sold, int firm, int64_t count, int64_t price) {
  std::string s = "event";
  Append(s, seat);
  s += sold ? " sell" : " buy";
  Append(s, firm);
  Append(s, count);
  Append(s, price);
  return s;
}

std::string WriteRollEvent(int seat, const RollView& roll) {
  std::string s = "event";
  Append(s, seat);
  s += " roll";
  AppendRoll(s, roll);
  return s;
}

std::string WriteFreeEvent(int seat, int firm) {
  std::string s = "event";
  Append(s, seat);
  s += " free";
  // WriteHostLine passes FreeNone as firm 0. The reader takes firms from 1 on, so 0 has to become
  // a word.
  if (firm == 0) {
    s += " none";
  } else {
    Append(s, firm);
  }
  return s;
}

// ReadPosition walks through these labels and numbers with a single index, so the two must change
// together. Seats come last because their number varies: the reader takes blocks until the words
// run out.
std::string WritePosition(const TableView& t) {
  std::string s = "position";
  s.reserve(64 + t.seats.size() * 200);
  Append(s, t.move);
  Append(s, t.limit);
  Append(s, t.mover);
  s += t.phase == Phase::Before ? " before" : t.phase == Phase::Free ? " free" : " after";
  s += " levels";
  // Firm numbers index the array directly, so slot 0 is not sent.
  for (int f = 1; f <= FirmCount; ++f) Append(s, t.levels[static_cast<std::size_t>(f)]);
  s += " chosen";
  Append(s, t.chosen);
  s += " roll";
  // Without a roll its other fields are left out, and the reader keeps a default RollView, whose
  // firm is 0 too.
  if (t.roll.firm == 0) {
    s += " none";
  } else {
    AppendRoll(s, t.roll);
  }
  for (std::size_t k = 0; k < t.seats.size(); ++k) {
    const SeatView& v = t.seats[k];
    s += " seat";
    Append(s, static_cast<int64_t>(k));
    s += " money";
    Append(s, v.money);
    s += " shares";
    for (int f = 1; f <= FirmCount; ++f) Append(s, v.shares[static_cast<std::size_t>(f)]);
    s += " low";
    for (int f = 1; f <= FirmCount; ++f) Append(s, v.low[static_cast<std::size_t>(f)]);
    s += " high";
    for (int f = 1; f <= FirmCount; ++f) Append(s, v.high[static_cast<std::size_t>(f)]);
  }
  return s;
}

std::string WriteAsk(Question q) {
  return q == Question::Sell ? "ask sell" : q == Question::Buy ? "ask buy" : "ask free";
}

std::string WriteRefused(std::string_view word, std::string_view text) {
  // The reader refuses a missing text, so an empty one is sent as "-".
  return "refused " + std::string(word) + " " + std::string(text.empty() ? std::string_view("-") : text);
}

// Results {500, 700} with winner 1 give "end 500 700 winner 1"; a result's place in the list is
// its seat number.
std::string WriteEnd(const std::vector<int64_t>& results, int winner) {
  std::string s = "end";
  for (int64_t r : results) Append(s, r);
  s += " winner";
  Append(s, winner);
  return s;
}

std::string WriteFault(std::string_view text) { return "fault " + std::string(text.empty() ? std::string_view("-") : text); }

std::string WriteQuit() { return "quit"; }

std::string WriteHostLine(const HostLine& m) {
  switch (m.type) {
    // The version comes from the message, not from ProtocolVersion, so a hello that was read is
    // written back unchanged.
    case HostLine::Type::Hello: return "torvik " + std::to_string(m.version);
    case HostLine::Type::Game: return WriteGame(m.players, m.seat, m.turns, m.timeoutMs);
    case HostLine::Type::Limits: return WriteLimits();
    case HostLine::Type::Player: return WritePlayer(m.seat, m.kind, m.name);
    case HostLine::Type::Event:
      switch (m.event) {
        case HostLine::EventKind::Turn: return WriteTurnEvent(m.seat, static_cast<int>(m.a));
        case HostLine::EventKind::Sell:
        case HostLine::EventKind::Buy:
          return WriteTradeEvent(m.seat, m.event == HostLine::EventKind::Sell, static_cast<int>(m.a), m.b, m.c);
        case HostLine::EventKind::Roll: return WriteRollEvent(m.seat, m.roll);
        case HostLine::EventKind::Free: return WriteFreeEvent(m.seat, static_cast<int>(m.a));
        case HostLine::EventKind::FreeNone: return WriteFreeEvent(m.seat, 0);
      }
      // Reached only for an event outside the enum. Like Broken below, it gives an empty string,
      // which the reader refuses.
      return {};
    case HostLine::Type::Position: return WritePosition(m.table);
    case HostLine::Type::Ask: return WriteAsk(m.question);
    case HostLine::Type::Refused: return WriteRefused(m.reason, m.name);
    case HostLine::Type::End: return WriteEnd(m.results, m.winner);
    case HostLine::Type::Fault: return WriteFault(m.name);
    case HostLine::Type::Quit: return WriteQuit();
    case HostLine::Type::Broken: return {};
  }
  return {};
}

}  // namespace torvik::engines
