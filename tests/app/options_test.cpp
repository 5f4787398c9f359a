// The command line: the few options of our own, the toolkit's passed on, everything else refused
// with one line; and where --user-data leads.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/options.h"

namespace {

using torvik::Options;
using Action = Options::Action;

// One command line with everything the parser should make of it. The rows below fill it by
// position, so a field added or moved here shifts the meaning of every row.
struct Case {
  // The words after the program's name; an empty list is a bare start, which means Play.
  std::vector<std::string> arguments;
  Action action;
  bool userData;
  // Kept word for word, in order: one dash or two stay as typed, and a separate value stays a
  // separate element.
  std::vector<std::string> toolkit;
  // The complete message, compared exactly; empty when the line is accepted.
  std::string error;
};

// The test's name shows its command line.
void PrintTo(const Case& c, std::ostream* os) {
  *os << "torvik";
  // GoogleTest finds this printer by argument-dependent lookup, so it has to stay in the namespace
  // of Case.
  for (const std::string& a : c.arguments) *os << ' ' << a;
}

class ParseOptionsTest : public testing::TestWithParam<Case> {};

// EXPECT rather than ASSERT throughout, so a failing row reports each field that differs.
TEST_P(ParseOptionsTest, ReadsTheLine) {
  const Case& c = GetParam();
  const Options options = torvik::ParseOptions(c.arguments);
  EXPECT_EQ(options.action, c.action);
  EXPECT_EQ(options.userData, c.userData);
  EXPECT_EQ(options.toolkit, c.toolkit);
  EXPECT_EQ(options.error, c.error);
  // The comparison above would accept a line break that the row's own text also had; this one
  // refuses it.
  EXPECT_EQ(options.error.find('\n'), std::string::npos);
}

// GoogleTest numbers the rows by position, so a row put in the middle renumbers the tests after
// it.
INSTANTIATE_TEST_SUITE_P(
    Lines, ParseOptionsTest,
    testing::Values(
        Case{{}, Action::Play, false, {}, ""},
        Case{{"--user-data"}, Action::Play, true, {}, ""},
        Case{{"--help"}, Action::Help, false, {}, ""},
        Case{{"-h", "--user-data"}, Action::Help, true, {}, ""},
        Case{{"--version"}, Action::Version, false, {}, ""},
        // The first of --help and --version wins; a bad option anywhere still fails.
        Case{{"--version", "--help"}, Action::Version, false, {}, ""},
        Case{{"--help", "--bogus"}, Action::Error, false, {}, "unknown option '--bogus'"},
        Case{{"-x"}, Action::Error, false, {}, "unknown option '-x'"},
        Case{{"-"}, Action::Error, false, {}, "unknown option '-'"},
        Case{{"Save1.tvk"}, Action::Error, false, {}, "unexpected argument 'Save1.tvk'"},
        Case{{"--user-data=yes"}, Action::Error, false, {}, "unknown option '--user-data=yes'"},
        // The toolkit's own options, with one dash or two, with their values.
        Case{{"-platform", "wayland", "--user-data"}, Action::Play, true, {"-platform", "wayland"}, ""},
        Case{{"--platform", "xcb"}, Action::Play, false, {"--platform", "xcb"}, ""},
        Case{{"-style=fusion", "-reverse"}, Action::Play, false, {"-style=fusion", "-reverse"}, ""},
        Case{{"-platform"}, Action::Error, false, {}, "option '-platform' needs a value"},
        Case{{"-platforms", "x"}, Action::Error, false, {}, "unknown option '-platforms'"},
        Case{{"--port", "80"}, Action::Error, false, {}, "--port takes 1024 to 65535"},
        Case{{"--port", "47x"}, Action::Error, false, {}, "--port takes 1024 to 65535"},
        Case{{"--join", "h:1", "--code", "ABCD2345"}, Action::Error, false, {}, "--join HOST:PORT needs --code CODE and --seat N, and they need it"},
        Case{{"--seat", "2"}, Action::Error, false, {}, "--join HOST:PORT needs --code CODE and --seat N, and they need it"},
        Case{{"--join", "h:1", "--code", "ABCD2345", "--seat", "9"}, Action::Error, false, {}, "--seat takes the player's number, 1 to 8"},
        Case{{"--seat"}, Action::Error, false, {}, "option '--seat' needs a value"}));

TEST(Options, HelpAndVersionHaveTheUsualForm) {
  const std::string help = torvik::HelpText("torvik");
  // rfind with position 0 can match only at the very start, so this is a "starts with" check.
  EXPECT_EQ(help.rfind("Usage: torvik [OPTION]...\n", 0), 0u);
  for (const char* option : {"--user-data", "--help", "--version", "--port", "--join"}) EXPECT_NE(help.find(option), std::string::npos);
  const std::string version = torvik::VersionText();
  // The newline belongs to the match: without it a longer number that merely begins with this
  // version would pass too.
  EXPECT_EQ(version.rfind("torvik " TORVIK_VERSION "\n", 0), 0u);
}

// The first argument is the value of XDG_DATA_HOME, the second the home folder; null stands for an
// unset variable.
TEST(Options, UserDataFolderFollowsTheXdgRules) {
  EXPECT_EQ(torvik::UserDataFolder("/data/me", "/home/me"), "/data/me/torvik");
  EXPECT_EQ(torvik::UserDataFolder(nullptr, "/home/me"), "/home/me/.local/share/torvik");
  // An empty value counts as unset; joined as it is, it would give "/torvik".
  EXPECT_EQ(torvik::UserDataFolder("", "/home/me"), "/home/me/.local/share/torvik");
  // A relative XDG_DATA_HOME is invalid and ignored.
  EXPECT_EQ(torvik::UserDataFolder("data", "/home/me"), "/home/me/.local/share/torvik");
  // With neither folder to build on the result is empty, not a path such as "/.local/share/torvik"
  // at the root.
  EXPECT_EQ(torvik::UserDataFolder(nullptr, nullptr), "");
  EXPECT_EQ(torvik::UserDataFolder("", ""), "");
  // An absolute data folder is enough by itself; the home folder is needed only for the fallback.
  EXPECT_EQ(torvik::UserDataFolder("/x", nullptr), "/x/torvik");
}

}  // namespace

TEST(Options, NetworkPlayIsReadFromTheLine) {
  // --join, --code and --seat must come together; seat 3 lies within 1 to 8 and port 50000 within
  // 1024 to 65535.
  const Options join = torvik::ParseOptions({"--join", "192.168.1.5:47319", "--code", "ABCD2345", "--seat", "3", "--port", "50000"});
  EXPECT_EQ(join.action, Action::Play);
  EXPECT_EQ(join.join, "192.168.1.5:47319");
  EXPECT_EQ(join.code, "ABCD2345");
  EXPECT_EQ(join.seat, 3);
  // Taken from --port alone; the 47319 after the colon stays part of the join text.
  EXPECT_EQ(join.port, 50000);
  // --help still answers whatever else the line holds.
  EXPECT_EQ(torvik::ParseOptions({"--seat", "2", "--help"}).action, Action::Help);
}
