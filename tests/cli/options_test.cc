// The command line: options, their order of precedence, and what the
// binary does with them (nothing in the folder for --help, --version and an
// unknown option).
#include "cli/options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/run_citewalk.h"

namespace citewalk {
namespace {

// Each row runs one argument list through ParseOptions and pins the order of precedence. An
// unknown option wins over help, so "--help -" is a usage error; help wins over version and
// --fetch, and version wins over --check. Plain words such as "7" or "x" are ignored, unless they
// follow an option that takes a value.
TEST(OptionsTest, ParsesTheCommandLine) {
  struct Case {
    std::vector<std::string> arguments;
    Command command;
    // Stays -1 when no count was given or the line is refused. A count is read as decimal, so
    // "007" gives 7, and 99999 is the largest accepted.
    long pages;
    // Compared whole, so a change of wording in the parser must be made here too. Empty for every
    // accepted line.
    std::string error;
  } cases[] = {
      {{}, Command::kRun, -1, ""},
      {{"7", "extra"}, Command::kRun, -1, ""},
      {{"--help"}, Command::kHelp, -1, ""},
      {{"-h", "--version"}, Command::kHelp, -1, ""},
      {{"--check", "--version"}, Command::kVersion, -1, ""},
      {{"--check"}, Command::kCheck, -1, ""},
      {{"--check", "12"}, Command::kCheck, 12, ""},
      {{"x", "--check", "007", "y"}, Command::kCheck, 7, ""},
      {{"--check", "99999"}, Command::kCheck, 99999, ""},
      {{"--check", "100000"}, Command::kUsageError, -1, "--check takes a page count up to 99999"},
      {{"--check", "3x"},
       Command::kUsageError,
       -1,
       "--check takes a page count in digits, not '3x'"},
      {{"-x"}, Command::kUsageError, -1, "unknown option '-x'"},
      {{"--help", "-"}, Command::kUsageError, -1, "unknown option '-'"},
      {{"--Check"}, Command::kUsageError, -1, "unknown option '--Check'"},
      {{"--fetch", "round2"}, Command::kFetch, -1, ""},
      {{"--pause", "0.5", "--fetch", "d"}, Command::kFetch, -1, ""},
      {{"--fetch"}, Command::kUsageError, -1, "--fetch takes the folder to fetch into"},
      {{"--fetch", "--pause", "1"},
       Command::kUsageError,
       -1,
       "--fetch takes the folder to fetch into"},
      {{"--fetch", "d", "--pause"},
       Command::kUsageError,
       -1,
       "--pause takes seconds from 0 to 3600, like 1 or 0.5"},
      {{"--fetch", "d", "--pause", "-1"},
       Command::kUsageError,
       -1,
       "--pause takes seconds from 0 to 3600, like 1 or 0.5"},
      {{"--pause", "2"}, Command::kUsageError, -1, "--pause goes with --fetch or --walk"},
      {{"--check", "--fetch", "d"},
       Command::kUsageError,
       -1,
       "--check and --fetch do not go together"},
      {{"--fetch", "d", "--help"}, Command::kHelp, -1, ""},
  };
  for (const Case& c : cases) {
    // Names the arguments in a failure message; the checks below do not stop the loop, so several
    // rows can fail in one run.
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    Options options = ParseOptions(c.arguments);
    EXPECT_EQ(options.command, c.command);
    EXPECT_EQ(options.check_pages, c.pages);
    EXPECT_EQ(options.error, c.error);
  }
}

// The folder is kept as given, blank included, and the order of --fetch and --pause does not
// matter. Without --pause the wait is one second.
TEST(OptionsTest, FetchTakesItsFolderAndPause) {
  Options plain = ParseOptions({"--fetch", "round2"});
  EXPECT_EQ(plain.fetch_folder, "round2");
  EXPECT_EQ(plain.pause_seconds, 1.0);
  Options paused = ParseOptions({"--pause", "0.25", "--fetch", "x y"});
  EXPECT_EQ(paused.fetch_folder, "x y");
  // Exact comparison of doubles is sound here because 1.0, 0.25 and 0.0 have exact binary forms.
  EXPECT_EQ(paused.pause_seconds, 0.25);
  // An explicit 0 must stay apart from a missing --pause, which would give 1.0.
  EXPECT_EQ(ParseOptions({"--fetch", "d", "--pause", "0"}).pause_seconds, 0.0);
}

// Covers the options that the first table leaves out and the clashes between commands. The pair
// --check and --fetch has a message of its own there; the pairs tried here share a general one.
TEST(OptionsTest, ParsesWalkPauseAndExport) {
  struct Case {
    std::vector<std::string> arguments;
    Command command;
    // 0 means no walk was accepted, which cannot be mistaken for a count since the valid range is
    // 1 to 999. "-1" fails as not being digits, while "0" and "1000" are digits outside the range
    // and get the other message.
    int rounds;
    // The pause as typed, not as a number: "0.5" stays "0.5". It is empty when --pause is absent
    // and also when the line is refused, even for a well-formed pause as in "--pause 1 --export".
    std::string pause;
    std::string error;
  } cases[] = {
      {{"--walk", "4"}, Command::kWalk, 4, "", ""},
      {{"--pause", "0.5", "--walk", "2"}, Command::kWalk, 2, "0.5", ""},
      {{"--walk", "999", "--pause", "0"}, Command::kWalk, 999, "0", ""},
      {{"--walk", "3", "--pause", "3600"}, Command::kWalk, 3, "3600", ""},
      {{"--export"}, Command::kExport, 0, "", ""},
      {{"--export", "--help"}, Command::kHelp, 0, "", ""},
      {{"--walk"}, Command::kUsageError, 0, "", "--walk takes a count of rounds in digits"},
      {{"--walk", "x"}, Command::kUsageError, 0, "", "--walk takes a count of rounds in digits"},
      {{"--walk", "-1"}, Command::kUsageError, 0, "", "--walk takes a count of rounds in digits"},
      {{"--walk", "0"},
       Command::kUsageError,
       0,
       "",
       "--walk takes a count of rounds from 1 to 999"},
      {{"--walk", "1000"},
       Command::kUsageError,
       0,
       "",
       "--walk takes a count of rounds from 1 to 999"},
      {{"--walk", "2", "--pause"},
       Command::kUsageError,
       0,
       "",
       "--pause takes seconds from 0 to 3600, like 1 or 0.5"},
      {{"--walk", "2", "--pause", "1.2.3"},
       Command::kUsageError,
       0,
       "",
       "--pause takes seconds from 0 to 3600, like 1 or 0.5"},
      {{"--walk", "2", "--pause", "."},
       Command::kUsageError,
       0,
       "",
       "--pause takes seconds from 0 to 3600, like 1 or 0.5"},
      {{"--walk", "2", "--pause", "3601"},
       Command::kUsageError,
       0,
       "",
       "--pause takes seconds from 0 to 3600, like 1 or 0.5"},
      {{"--pause", "1"}, Command::kUsageError, 0, "", "--pause goes with --fetch or --walk"},
      {{"--pause", "1", "--export"},
       Command::kUsageError,
       0,
       "",
       "--pause goes with --fetch or --walk"},
      {{"--walk", "2", "--export"},
       Command::kUsageError,
       0,
       "",
       "--check, --fetch, --walk and --export go one at a time"},
      {{"--fetch", "d", "--walk", "2"},
       Command::kUsageError,
       0,
       "",
       "--check, --fetch, --walk and --export go one at a time"},
      {{"--check", "--export"},
       Command::kUsageError,
       0,
       "",
       "--check, --fetch, --walk and --export go one at a time"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    Options options = ParseOptions(c.arguments);
    EXPECT_EQ(options.command, c.command);
    EXPECT_EQ(options.walk_rounds, c.rounds);
    EXPECT_EQ(options.pause_text, c.pause);
    EXPECT_EQ(options.error, c.error);
  }
}

// Runs the real binary in a folder that already holds a page, a list and a table, then checks the
// exit status, both output streams and the state of the folder.
TEST(OptionsTest, HelpVersionAndUnknownOptionsTouchNoFile) {
  using testing::RunCitewalk;
  using testing::RunOptions;
  using testing::ScratchDir;
  // One folder serves all the cases, so a file left behind by one case also fails the count in
  // those after it.
  ScratchDir dir;
  dir.Write("p1.htm", "<HTML>No patents have matched</HTML>");
  dir.Write("list.txt", "5123456\r\n");
  // A normal run writes its own citing.dbf, so this text surviving shows that no run was started.
  dir.Write("citing.dbf", "an old table");
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string out;  // a part of standard output
    std::string err;  // all of standard error
  } cases[] = {
      {{"--help"}, 0, "Usage: citewalk", ""},
      {{"-h"}, 0, "  3  --check has warnings\n", ""},
      {{"--version"}, 0, "citewalk " CITEWALK_TEST_VERSION "\n", ""},
      {{"--bogus"},
       2,
       "",
       "citewalk: unknown option '--bogus'\nTry 'citewalk --help' for more information.\n"},
      {{"7", "-x"},
       2,
       "",
       "citewalk: unknown option '-x'\nTry 'citewalk --help' for more information.\n"},
  };
  for (const Case& c : cases) {
    // back() needs at least one argument in each row; the last one is the option under test, so
    // the row "7", "-x" is traced as "-x".
    SCOPED_TRACE(c.arguments.back());
    // Read anew before each run. The time catches a rewrite with the same bytes, which the content
    // check further down would miss.
    auto before = std::filesystem::last_write_time(dir.PathOf("citing.dbf"));
    RunOptions options{"3\r"};
    options.arguments = c.arguments;
    testing::RunResult run = RunCitewalk(dir, options);
    std::erase(run.out, '\r');  // the Windows build writes its text with CR LF
    std::erase(run.err, '\r');
    EXPECT_EQ(run.exit_status, c.status);
    // An empty expected part is found at position 0 of any text, so the usage error rows put no
    // demand on standard output.
    EXPECT_NE(run.out.find(c.out), std::string::npos) << run.out;
    EXPECT_EQ(run.err, c.err);
    size_t files = 0;
    // Only the number of entries matters, so the loop variable is marked as unused on purpose.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      ++files;
    }
    EXPECT_EQ(files, 3u);
    EXPECT_EQ(dir.Read("citing.dbf"), "an old table");
    EXPECT_EQ(std::filesystem::last_write_time(dir.PathOf("citing.dbf")), before);
  }
}

}  // namespace
}  // namespace citewalk
