// The seat protocol's reader and writer: every line a seat or the host may send reads back to
// itself, and every kind of broken line is refused with its reason.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engines/protocol.h"

namespace torvik::engines {
namespace {

using K = Decision::Kind;

// ---- The reader of a seat's lines -------------------------------------------------------------

struct SeatLineCase {
  std::string line;
  SeatLine::Kind kind;
  // Compared only when the line reads back as a decision, so the rows for greetings and broken
  // lines leave it as {}.
  Decision decision;
};

// Each row goes through ReadSeatLine, and whatever comes back as a decision is written again with
// WriteDecision. That round trip needs one spelling per decision: if "sell 03 5" were read as firm
// 3, it would come back as "sell 3 5".
TEST(SeatProtocol, ReadsDecisionsAndRefusesEveryKindOfBrokenLine) {
  // The amounts sit on both sides of the 32-bit limit: 2147483647 is read and 2147483648 is
  // refused. The "done" row with a zero byte gives its length, 5, because a plain literal would
  // end at that byte and become the valid "done".
  const std::vector<SeatLineCase> cases = {
      {"sell 3 10", SeatLine::Kind::Decision, {K::Sell, 3, 10}},
      {"buy 8 0", SeatLine::Kind::Decision, {K::Buy, 8, 0}},
      {"buy 1 2147483647", SeatLine::Kind::Decision, {K::Buy, 1, 2147483647}},
      {"done", SeatLine::Kind::Decision, {K::Done, 0, 0}},
      {"free 5", SeatLine::Kind::Decision, {K::Free, 5, 0}},
      {"free none", SeatLine::Kind::Decision, {K::FreeNone, 0, 0}},
      // A firm out of the game's range is a decision the rules refuse, not a broken line.
      {"sell 9 1", SeatLine::Kind::Decision, {K::Sell, 9, 1}},
      {"torvik 1", SeatLine::Kind::Hello, {}},
      {"torvik 2", SeatLine::Kind::Hello, {}},  // read; the host refuses the version
      // nothing at all
      {"", SeatLine::Kind::Broken, {}},
      // overlong
      {std::string(MaxLineBytes + 1, 'd'), SeatLine::Kind::Broken, {}},
      {"sell 3 " + std::string(MaxLineBytes, '1'), SeatLine::Kind::Broken, {}},
      // numbers out of range or not in their one written form
      {"sell 3 2147483648", SeatLine::Kind::Broken, {}},
      {"buy 3 99999999999999999999999", SeatLine::Kind::Broken, {}},
      {"sell -1 5", SeatLine::Kind::Broken, {}},
      {"sell +1 5", SeatLine::Kind::Broken, {}},
      {"sell 03 5", SeatLine::Kind::Broken, {}},
      {"sell 3 1e3", SeatLine::Kind::Broken, {}},
      {"torvik 0", SeatLine::Kind::Broken, {}},
      // another seat's move, or the host's own words
      {"event 1 sell 3 10 120", SeatLine::Kind::Broken, {}},
      {"sell 3 10 1", SeatLine::Kind::Broken, {}},
      {"ask sell", SeatLine::Kind::Broken, {}},
      {"position 1 50 0 before", SeatLine::Kind::Broken, {}},
      // layout
      {"sell 3 10 ", SeatLine::Kind::Broken, {}},
      {" done", SeatLine::Kind::Broken, {}},
      {"sell  3 10", SeatLine::Kind::Broken, {}},
      {"sell\t3 10", SeatLine::Kind::Broken, {}},
      {"DONE", SeatLine::Kind::Broken, {}},
      {"done now", SeatLine::Kind::Broken, {}},
      {"free", SeatLine::Kind::Broken, {}},
      // binary
      {std::string("done\0", 5), SeatLine::Kind::Broken, {}},
      {"\xff\xfe sell \x01", SeatLine::Kind::Broken, {}},
      {"sell 3 1\x7f", SeatLine::Kind::Broken, {}},
  };
  for (const SeatLineCase& c : cases) {
    const SeatLine got = ReadSeatLine(c.line);
    // The text is cut to 40 characters so that a failing overlong row does not flood the report.
    EXPECT_EQ(got.kind, c.kind) << "line: " << c.line.substr(0, 40);
    // Follows the kind that was read, not the one expected: the check above does not stop the
    // test, so after a mismatch the fields are still judged by what the reader returned.
    if (got.kind == SeatLine::Kind::Decision) {
      EXPECT_EQ(got.decision, c.decision) << c.line;
      EXPECT_EQ(WriteDecision(got.decision), c.line);
    }
    if (got.kind == SeatLine::Kind::Broken) {
      EXPECT_FALSE(got.why.empty()) << c.line.substr(0, 40);
    }
  }
  // The loop compares only the kind of a greeting, so the version number it carries is checked
  // here.
  EXPECT_EQ(ReadSeatLine("torvik 2").version, 2);
}

// Builds the same position on every call for a given number of seats, which lets a test compare a
// parsed table with a fresh one. Seats count from 0, so SampleTable(2) has a limit of 50 moves and
// seat 1 as the mover.
TableView SampleTable(int seats) {
  TableView t;
  t.move = 7;
  t.limit = 25 * seats;
  t.mover = seats - 1;
  t.phase = Phase::After;
  // Firms count from 1. Firm 1 gets level 4, and RefusesBrokenHostLines searches the written line
  // for exactly that text, so change the two together.
  for (int f = 1; f <= FirmCount; ++f) t.levels[static_cast<std::size_t>(f)] = f * 4;
  // Puts one firm at 33, the highest level a position may hold.
  t.levels[8] = 33;
  t.chosen = 4;
  t.roll = {2, 5, true, 1, false};
  for (int k = 0; k < seats; ++k) {
    SeatView v;
    // Seat 0 carries the largest sum and the others 5001, 5002 and so on, so two seats swapped in
    // reading would show.
    v.money = k == 0 ? MoneyMax : 5000 + k;
    for (int f = 1; f <= FirmCount; ++f) {
      v.shares[static_cast<std::size_t>(f)] = k == 1 ? ShareCap : f;
      v.low[static_cast<std::size_t>(f)] = 330;
      v.high[static_cast<std::size_t>(f)] = static_cast<int64_t>(f * 10);
    }
    t.seats.push_back(v);
  }
  return t;
}

TEST(SeatProtocol, EveryHostMessageReadsBackToTheSameLine) {
  const std::vector<std::string> lines = {
      WriteHello(),
      WriteGame(8, 7, 25, 2000),
      WriteLimits(),
      WritePlayer(0, Kind::Computer, "Компьютер"),
      WritePlayer(3, Kind::Program, "Программа с пробелом"),
      WriteTurnEvent(1, 200),
      WriteTradeEvent(1, true, 3, 900000, 330),
      WriteTradeEvent(7, false, 8, 1, 10),
      WriteRollEvent(2, {8, 5, true, 1, false}),
      WriteFreeEvent(2, 0),
      WriteFreeEvent(2, 6),
      WritePosition(SampleTable(2)),
      WritePosition(SampleTable(8)),
      WriteAsk(Question::Sell),
      WriteAsk(Question::Buy),
      WriteAsk(Question::Free),
      WriteRefused("cash", "not enough cash"),
      WriteEnd({0, 2147483647, 5}, 1),
      WriteFault("no decision within 2000 ms"),
      WriteQuit(),
  };
  for (const std::string& line : lines) {
    const HostLine m = ReadHostLine(line);
    // Stops the test at the first line that is not read, so only a message that was understood is
    // written back below.
    ASSERT_NE(m.type, HostLine::Type::Broken) << line << ": " << m.why;
    EXPECT_EQ(WriteHostLine(m), line);
    EXPECT_LE(line.size(), MaxLineBytes);
  }
  // Comparing text alone would miss a value the writer leaves out, since the shorter line still
  // matches itself. Here the parsed table is held against the one it was made from.
  EXPECT_EQ(ReadHostLine(WritePosition(SampleTable(8))).table, SampleTable(8));
}

TEST(SeatProtocol, RefusesBrokenHostLines) {
  // A valid line, from which the cut, the extended and the out-of-range positions below are made.
  std::string position = WritePosition(SampleTable(2));
  const std::vector<std::string> broken = {
      "",
      "game 9 0 25 2000",        // nine players
      "game 2 2 25 2000",        // a seat beyond the table
      "limits firms 9",          // not this game
      "player 0 robot X",        // no such kind
      "player 0 person",         // no name
      "player 0 person a\x01b",  // a control character in the name
      "player 0 person \xc3",    // not UTF-8
      "event 1 sell 9 1 100",    // no firm 9
      "event 1 roll 1 6 up 1 up",
      "ask later",
      "refused because no",
      "end 5 winner 0",  // one result
      "end 1 2 winner 2",
      position.substr(0, position.size() - 2),  // cut short
      position + " seat 5 money 1",
      std::string(MaxLineBytes + 1, 'q'),
  };
  for (const std::string& line : broken) {
    const HostLine m = ReadHostLine(line);
    EXPECT_EQ(m.type, HostLine::Type::Broken) << line.substr(0, 60);
  }
  // A level out of 1..33 in the position.
  std::string high = position;
  // Swaps the eight characters "levels 4" for "levels 34", so only firm 1's level changes, to one
  // above the top. If the text were not found, replace would throw instead of testing the reader.
  high.replace(high.find("levels 4"), 8, "levels 34");
  EXPECT_EQ(ReadHostLine(high).type, HostLine::Type::Broken);
}

TEST(SeatProtocol, SplitsACommandLineWithoutAShell) {
  struct Case {
    std::string text;
    std::vector<std::string> argv;
  };
  // Runs of spaces separate words, while quotes or a backslash keep a space inside one. The
  // characters $, ; and | stay ordinary text, and an empty pair of quotes vanishes inside a word
  // but makes an empty argument when it stands alone.
  const std::vector<Case> cases = {
      {"selfplay --engine-serve S", {"selfplay", "--engine-serve", "S"}},
      {"  python3   engine.py  ", {"python3", "engine.py"}},
      {"'my engine' \"a b\" c\\ d", {"my engine", "a b", "c d"}},
      {"echo $HOME;rm -rf x|y", {"echo", "$HOME;rm", "-rf", "x|y"}},
      {"a''b \"\"", {"ab", ""}},
  };
  for (const Case& c : cases) {
    // A new list for each row, so words from the row before cannot affect the comparison.
    std::vector<std::string> argv;
    EXPECT_TRUE(SplitCommand(c.text, argv)) << c.text;
    EXPECT_EQ(argv, c.argv) << c.text;
  }
  // Shared by the three refusals, where only the returned false matters and the contents are not
  // checked.
  std::vector<std::string> argv;
  EXPECT_FALSE(SplitCommand("'unfinished", argv));
  // The text ends in a single backslash with no character after it to escape.
  EXPECT_FALSE(SplitCommand("trailing\\", argv));
  // Spaces alone give no word, so there is no program to name and the split is refused.
  EXPECT_FALSE(SplitCommand("   ", argv));
}

}  // namespace
}  // namespace torvik::engines
