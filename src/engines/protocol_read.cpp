// Reading the seat protocol: the layout of a line and the range of every number are checked
// here, before any of it reaches the game; the rules of the game are the host's to check.
#include "engines/protocol.h"

#include <charconv>

namespace torvik::engines {
namespace {

// The words of a line, checked for the protocol's one layout: printable ASCII, one space between
// words, none at either end. `rest` keeps the raw text after word `restFrom` (names and reasons).
class Words {
 public:
  // Splits the line in one pass and stops at the first error, leaving its reason in why_. tailFrom
  // is the number of words before the free text, 0 for a line without one. With 3, "player 2
  // person Ann Lee" gives the words player, 2 and person and the tail "Ann Lee".
  Words(std::string_view line, bool utf8Tail, std::size_t tailFrom) {
    if (line.empty()) {
      why_ = "an empty line";
      return;
    }
    if (line.size() > MaxLineBytes) {
      why_ = "a line longer than 4096 bytes";
      return;
    }
    std::size_t start = 0;
    // The index runs one past the last byte, so that the end of the line closes the last word just
    // as a space does.
    for (std::size_t i = 0; i <= line.size(); ++i) {
      // Tested before spaces are looked at, so the tail keeps its own. Here start equals i and is
      // at most line.size(), so substr cannot throw; after "player 2 person " the tail is empty
      // and CheckTail refuses it.
      if (words_.size() == tailFrom && tailFrom != 0 && utf8Tail) {
        tail_ = line.substr(start);
        if (!CheckTail(tail_)) return;
        return;
      }
      if (i == line.size() || line[i] == ' ') {
        // An empty word means a space at the start or end of the line, or two in a row: in "sell
        // 3" the second space is at index 5, where the next word should start.
        if (i == start) {
          why_ = "words must be separated by one space";
          return;
        }
        words_.push_back(line.substr(start, i - start));
        start = i + 1;
        continue;
      }
      const auto c = static_cast<unsigned char>(line[i]);
      // The space was handled above, so the lowest byte allowed is 0x21; tabs and bytes from 0x7f
      // up are refused.
      if (c < 0x21 || c > 0x7e) {
        why_ = "a byte that is not printable ASCII";
        return;
      }
    }
  }

  // The reason doubles as the error flag, so each failure has to set a text that is not empty.
  bool ok() const { return why_.empty(); }
  const std::string& why() const { return why_; }
  std::size_t size() const { return words_.size(); }
  // An index past the end gives an empty word, which matches no keyword and is no number. The
  // parsers can therefore walk on through a line that is too short and end in their normal error,
  // without testing the size at each step.
  std::string_view operator[](std::size_t i) const { return i < words_.size() ? words_[i] : std::string_view(); }
  std::string_view tail() const { return tail_; }

 private:
  // Names and reasons: UTF-8 without control characters, not empty.
  bool CheckTail(std::string_view t) {
    if (t.empty()) {
      why_ = "a missing text";
      return false;
    }
    for (std::size_t i = 0; i < t.size();) {
      const auto c = static_cast<unsigned char>(t[i]);
      if (c < 0x20 || c == 0x7f) {
        why_ = "a control character";
        return false;
      }
      // The top bits of the first byte give the length: 0xC3 >> 5 is 6, so two bytes. A byte that
      // cannot start a character, such as 0x80, gives 0.
      std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
      // The second test catches a character cut off by the end of the line, before the loop below
      // reads past it.
      if (n == 0 || i + n > t.size()) {
        why_ = "text that is not UTF-8";
        return false;
      }
      for (std::size_t k = 1; k < n; ++k) {
        // A continuation byte has the top bits 10, so shifted by 6 it is 2.
        if ((static_cast<unsigned char>(t[i + k]) >> 6) != 2) {
          why_ = "text that is not UTF-8";
          return false;
        }
      }
      i += n;
    }
    return true;
  }

  // The words and the tail are views into the caller's line, which must outlive this object.
  std::vector<std::string_view> words_;
  std::string_view tail_;
  std::string why_;
};

// A canonical decimal number (no sign, no leading zero) within [lo, hi].
bool Number(std::string_view w, int64_t lo, int64_t hi, int64_t& v) {
  // The largest int64_t has 19 digits, so anything longer cannot fit. "0" passes, "07" does not.
  if (w.empty() || w.size() > 19 || (w.size() > 1 && w[0] == '0')) return false;
  // from_chars would take a minus sign, so the digits are checked first.
  for (char c : w) {
    if (c < '0' || c > '9') return false;
  }
  // Nineteen digits can still be too large, as 9999999999999999999 is; from_chars reports that in
  // ec. A number outside lo..hi has already been stored in v, so callers must not use v after a
  // false.
  auto [p, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
  return ec == std::errc() && p == w.data() + w.size() && v >= lo && v <= hi;
}

// Writes out only on success. The cast itself checks nothing, so hi must fit in T.
template <typename T>
bool NumberAs(std::string_view w, int64_t lo, int64_t hi, T& out) {
  int64_t v = 0;
  if (!Number(w, lo, hi, v)) return false;
  out = static_cast<T>(v);
  return true;
}

bool Direction(std::string_view w, bool& down) {
  if (w == "up") {
    down = false;
    return true;
  }
  if (w == "down") {
    down = true;
    return true;
  }
  return false;
}

// Starts from a fresh HostLine, so fields already read from the bad line do not reach the caller.
HostLine Broken(std::string why) {
  HostLine m;
  m.type = HostLine::Type::Broken;
  m.why = std::move(why);
  return m;
}

// The five numbers and words of a roll, from word i on.
bool ReadRoll(const Words& w, std::size_t i, RollView& r) {
  // Takes the words i to i + 4 and leaves moving on to the caller. The firm starts at 1, so a roll
  // that was read cannot be mistaken for firm 0, no roll.
  return NumberAs(w[i], 1, FirmCount, r.firm) && NumberAs(w[i + 1], 1, 5, r.step) && Direction(w[i + 2], r.down) &&
         NumberAs(w[i + 3], 1, 5, r.freeStep) && Direction(w[i + 4], r.freeDown);
}

// A refusal with a word not in this list is read as broken, so a new word must be added here
// before a host sends it.
constexpr std::string_view kRefusalWords[] = {"asked", "firm", "shares", "money", "cap", "cash", "order", "many"};

HostLine ReadPosition(const Words& w) {
  HostLine m;
  m.type = HostLine::Type::Position;
  TableView& t = m.table;
  std::size_t i = 1;
  // i steps over each word as it is read, in the order WritePosition wrote them. The mover is held
  // only below MaxPlayers for now, since the number of seats is known only after the last block.
  if (!NumberAs(w[i++], 1, 255, t.move) || !NumberAs(w[i++], 1, 255, t.limit) || t.move > t.limit ||
      !NumberAs(w[i++], 0, MaxPlayers - 1, t.mover)) {
    return Broken("position: bad turn counters");
  }
  const std::string_view phase = w[i++];
  if (phase == "before") {
    t.phase = Phase::Before;
  } else if (phase == "free") {
    t.phase = Phase::Free;
  } else if (phase == "after") {
    t.phase = Phase::After;
  } else {
    return Broken("position: the phase is before, free or after");
  }
  if (w[i++] != "levels") return Broken("position: levels expected");
  for (int f = 1; f <= FirmCount; ++f) {
    if (!NumberAs(w[i++], 1, MaxLevel, t.levels[static_cast<std::size_t>(f)])) return Broken("position: a level outside 1..33");
  }
  if (w[i++] != "chosen" || !NumberAs(w[i++], 0, FirmCount, t.chosen)) return Broken("position: chosen 0..8 expected");
  if (w[i++] != "roll") return Broken("position: roll expected");
  if (w[i] == "none") {
    ++i;
  } else {
    if (!ReadRoll(w, i, t.roll)) return Broken("position: a bad roll");
    // ReadRoll works on a copy of the index, so its five words are skipped here.
    i += 5;
  }
  // Runs until no word is left, so extra words at the end are tried as another seat block and
  // refused.
  while (i < w.size()) {
    int index = 0;
    // The number must equal the count of seats read so far, which refuses gaps, repeats and a
    // wrong order. As it is also below MaxPlayers, the list cannot grow beyond that.
    if (w[i++] != "seat" || !NumberAs(w[i++], 0, MaxPlayers - 1, index) || index != static_cast<int>(t.seats.size())) {
      return Broken("position: seat blocks numbered from 0 expected");
    }
    SeatView s;
    if (w[i++] != "money" || !Number(w[i++], 0, MoneyMax, s.money)) return Broken("position: money 0..2147483647 expected");
    // Reads one label and its FirmCount numbers, moving the shared i. With eight firms that is 9
    // words, so a whole seat block has 31: four for seat and money, then three times 9.
    const auto firms = [&](std::string_view label, FirmArray<int64_t>& a, int64_t hi) {
      if (w[i++] != label) return false;
      for (int f = 1; f <= FirmCount; ++f) {
        if (!Number(w[i++], 0, hi, a[static_cast<std::size_t>(f)])) return false;
      }
      return true;
    };
    if (!firms("shares", s.shares, ShareCap) || !firms("low", s.low, 65535) || !firms("high", s.high, 65535)) {
      return Broken("position: a bad seat block");
    }
    t.seats.push_back(s);
  }
  if (t.seats.size() < static_cast<std::size_t>(MinPlayers) || t.mover >= static_cast<int>(t.seats.size())) {
    return Broken("position: 2 to 8 seats and the mover among them expected");
  }
  return m;
}

}  // namespace

// The result starts as Broken, and its kind changes only once all numbers have passed. A broken
// line may leave parts of a decision behind: "sell 3 x" leaves Sell and firm 3, so callers must
// look at the line's kind first.
SeatLine ReadSeatLine(std::string_view line) {
  SeatLine out;
  const Words w(line, false, 0);
  if (!w.ok()) {
    out.why = w.why();
    return out;
  }
  const std::string_view verb = w[0];
  Decision& d = out.decision;
  if (verb == "torvik" && w.size() == 2) {
    // Any version from 1 to 999 is read; comparing it with ProtocolVersion is left to the caller.
    if (!NumberAs(w[1], 1, 999, out.version)) {
      out.why = "torvik takes a version number";
      return out;
    }
    out.kind = SeatLine::Kind::Hello;
    return out;
  }
  if ((verb == "sell" || verb == "buy") && w.size() == 3) {
    d.kind = verb == "sell" ? Decision::Kind::Sell : Decision::Kind::Buy;
    // A firm is a number of one digit or more; its range is a rule of the game, checked by the host.
    if (!NumberAs(w[1], 0, MoneyMax, d.firm) || !NumberAs(w[2], 0, MoneyMax, d.count)) {
      out.why = "a firm and a count of 0 to 2147483647 expected";
      return out;
    }
    out.kind = SeatLine::Kind::Decision;
    return out;
  }
  if (verb == "done" && w.size() == 1) {
    d.kind = Decision::Kind::Done;
    out.kind = SeatLine::Kind::Decision;
    return out;
  }
  if (verb == "free" && w.size() == 2) {
    // "free none" and "free 0" stay different: the second is a Free decision with firm 0, passed
    // on for the rules to judge.
    if (w[1] == "none") {
      d.kind = Decision::Kind::FreeNone;
    } else if (NumberAs(w[1], 0, MoneyMax, d.firm)) {
      d.kind = Decision::Kind::Free;
    } else {
      out.why = "free takes a firm or none";
      return out;
    }
    out.kind = SeatLine::Kind::Decision;
    return out;
  }
  out.why = "not a decision: sell F N, buy F N, done, free F or free none";
  return out;
}

HostLine ReadHostLine(std::string_view line) {
  // Only a player's name, a refusal's and a fault's text may hold UTF-8 and spaces of their own.
  const std::string_view verb = line.substr(0, line.find(' '));
  // The verb is needed before splitting, because it decides where free text starts. The number
  // counts the words before that text, the verb included.
  const std::size_t tailFrom = verb == "player" ? 3 : verb == "refused" ? 2 : verb == "fault" ? 1 : 0;
  const Words w(line, tailFrom != 0, tailFrom);
  if (!w.ok()) return Broken(w.why());
  HostLine m;
  const std::size_t n = w.size();
  if (verb == "torvik" && n == 2) {
    m.type = HostLine::Type::Hello;
    if (!NumberAs(w[1], 1, 999, m.version)) return Broken("torvik takes a version number");
    return m;
  }
  if (verb == "game" && n == 5) {
    m.type = HostLine::Type::Game;
    // The players must be read first, since they bound the seat: with 4 players, seat 3 passes and
    // seat 4 does not.
    if (!NumberAs(w[1], MinPlayers, MaxPlayers, m.players) || !NumberAs(w[2], 0, m.players - 1, m.seat) ||
        !NumberAs(w[3], 1, 31, m.turns) || !NumberAs(w[4], 1, 3'600'000, m.timeoutMs)) {
      return Broken("game: players 2..8, seat, turns 1..31, milliseconds expected");
    }
    return m;
  }
  if (verb == "limits") {
    // Nothing is stored from this line: it either equals our own limits byte for byte or is
    // broken.
    if (line != WriteLimits()) return Broken("limits: not this game's limits");
    m.type = HostLine::Type::Limits;
    return m;
  }
  // The tail is not counted in n, so a name of several words still gives 3.
  if (verb == "player" && n == 3 && !w.tail().empty()) {
    m.type = HostLine::Type::Player;
    if (!NumberAs(w[1], 0, MaxPlayers - 1, m.seat)) return Broken("player: seat 0..7 expected");
    const std::string_view k = w[2];
    if (k == "person") {
      m.kind = Kind::Person;
    } else if (k == "computer") {
      m.kind = Kind::Computer;
    } else if (k == "strong") {
      m.kind = Kind::Strong;
    } else if (k == "program") {
      m.kind = Kind::Program;
    } else {
      return Broken("player: kind person, computer, strong or program expected");
    }
    if (w.tail().size() > 64) return Broken("player: a name longer than 64 bytes");
    m.name = std::string(w.tail());
    return m;
  }
  if (verb == "event" && n >= 3) {
    m.type = HostLine::Type::Event;
    if (!NumberAs(w[1], 0, MaxPlayers - 1, m.seat)) return Broken("event: seat 0..7 expected");
    const std::string_view what = w[2];
    // A number that fails here may already have changed m.a, but the way then leads to Broken,
    // which drops m.
    if (what == "turn" && n == 4 && Number(w[3], 1, 255, m.a)) {
      m.event = HostLine::EventKind::Turn;
      return m;
    }
    if ((what == "sell" || what == "buy") && n == 6 && Number(w[3], 1, FirmCount, m.a) && Number(w[4], 1, ShareCap, m.b) &&
        Number(w[5], PriceStep, int64_t{PriceStep} * MaxLevel, m.c)) {
      m.event = what == "sell" ? HostLine::EventKind::Sell : HostLine::EventKind::Buy;
      return m;
    }
    if (what == "roll" && n == 8 && ReadRoll(w, 3, m.roll)) {
      m.event = HostLine::EventKind::Roll;
      return m;
    }
    if (what == "free" && n == 4) {
      if (w[3] == "none") {
        m.event = HostLine::EventKind::FreeNone;
        return m;
      }
      if (Number(w[3], 1, FirmCount, m.a)) {
        m.event = HostLine::EventKind::Free;
        return m;
      }
    }
    return Broken("event: turn, sell, buy, roll or free with their numbers expected");
  }
  // No word count is tested here, as it depends on the seats; ReadPosition finds missing and extra
  // words itself.
  if (verb == "position") return ReadPosition(w);
  if (verb == "ask" && n == 2) {
    m.type = HostLine::Type::Ask;
    if (w[1] == "sell") {
      m.question = Question::Sell;
    } else if (w[1] == "buy") {
      m.question = Question::Buy;
    } else if (w[1] == "free") {
      m.question = Question::Free;
    } else {
      return Broken("ask: sell, buy or free expected");
    }
    return m;
  }
  if (verb == "refused" && n == 2 && !w.tail().empty()) {
    m.type = HostLine::Type::Refused;
    bool known = false;
    for (std::string_view word : kRefusalWords) known = known || w[1] == word;
    if (!known) return Broken("refused: an unknown rule");
    m.reason = std::string(w[1]);
    m.name = std::string(w.tail());
    return m;
  }
  // A line with r results has r + 3 words, so 8 results give 11, the upper bound. A single result
  // gives 4 and gets through; the size test after the loop refuses it.
  if (verb == "end" && n >= 2 + MinPlayers && n <= 2 + MaxPlayers + 1 && w[n - 2] == "winner") {
    m.type = HostLine::Type::End;
    // Stops before the last two words: in "end 500 700 winner 1" n is 5, so i takes 1 and 2.
    for (std::size_t i = 1; i + 2 < n; ++i) {
      int64_t r = 0;
      if (!Number(w[i], 0, MoneyMax, r)) return Broken("end: results 0..2147483647 expected");
      m.results.push_back(r);
    }
    if (m.results.size() < static_cast<std::size_t>(MinPlayers) ||
        !NumberAs(w[n - 1], 0, static_cast<int64_t>(m.results.size()) - 1, m.winner)) {
      return Broken("end: 2 to 8 results and the winner's seat expected");
    }
    return m;
  }
  if (verb == "fault" && n == 1 && !w.tail().empty()) {
    m.type = HostLine::Type::Fault;
    m.name = std::string(w.tail());
    return m;
  }
  if (verb == "quit" && n == 1) {
    m.type = HostLine::Type::Quit;
    return m;
  }
  return Broken("not a host message");
}

// Goes through the text once with two states: quote holds the open quote character or 0, and
// inWord tells that a word has begun even if it is still empty. So a "" b gives three words, the
// middle one empty.
bool SplitCommand(std::string_view text, std::vector<std::string>& argv) {
  argv.clear();
  std::string word;
  bool inWord = false;
  char quote = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Comes before the backslash test, so that a backslash within single quotes is an ordinary
    // character.
    if (quote == '\'') {
      if (c == '\'') {
        quote = 0;
      } else {
        word += c;
      }
      continue;
    }
    if (c == '\\' && quote != '\'') {
      // A backslash at the very end has nothing to take, so it fails like an unfinished quote.
      if (i + 1 >= text.size()) {
        argv.clear();
        return false;
      }
      word += text[++i];
      inWord = true;
      continue;
    }
    if (quote == '"') {
      // Closing a quote does not end the word: ab"c d"e gives the one word "abc de".
      if (c == '"') {
        quote = 0;
      } else {
        word += c;
      }
      continue;
    }
    if (c == '\'' || c == '"') {
      quote = c;
      inWord = true;
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\n') {
      if (inWord) argv.push_back(std::move(word));
      // After the move the string's content is unspecified, so it is cleared before the next word.
      word.clear();
      inWord = false;
      continue;
    }
    word += c;
    inWord = true;
  }
  if (quote != 0) {
    argv.clear();
    return false;
  }
  if (inWord) argv.push_back(std::move(word));
  // Text made of blanks alone gives no words and so returns false.
  return !argv.empty();
}

}  // namespace torvik::engines
