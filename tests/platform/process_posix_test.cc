// Child processes: the folder, the input, the exit status or signal, and a
// program that cannot be started.
#include "platform/process.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>

#include "support/run_citewalk.h"

namespace citewalk::platform {
namespace {

// A table of one-line shell scripts goes through RunChild, and each script checks its own folder
// or input and answers through its exit status or a signal. The second test takes the path where
// no program starts and reads the reason from the Failure instead.
TEST(ProcessTest, RunsAChildInItsFolderWithItsInput) {
  testing::ScratchDir dir;
  // pwd -P prints the path with symbolic links resolved, so the expected folder must be canonical
  // too; a scratch folder reached through a link would otherwise not match.
  std::string folder = std::filesystem::canonical(dir.path()).string();
  std::string sh = FindOnPath("sh");
  ASSERT_FALSE(sh.empty());
  struct Case {
    std::string script;
    std::string input;
    // Is -1 when a signal ended the child, as with kill -TERM; after a normal exit, signal is 0
    // instead.
    int exit_status;
    int signal;
  } cases[] = {
      {"test \"$(pwd -P)\" = '" + folder + "' && read x && test \"$x\" = hello && exit 7",
       "hello\n", 7, 0},
      {"read x; test -z \"$x\"", "", 0, 0},
      {"kill -TERM $$", "", -1, SIGTERM},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    ChildCommand command;
    command.program = sh;
    command.arguments = {"-c", c.script};
    command.directory = dir.path();
    command.input = c.input;
    ChildResult result = RunChild(command);
    EXPECT_TRUE(result.failure.ok()) << result.failure.message();
    EXPECT_EQ(result.exit_status, c.exit_status);
    EXPECT_EQ(result.signal, c.signal);
    EXPECT_FALSE(result.interrupted);
  }
}

TEST(ProcessTest, SaysWhyAChildCannotStart) {
  testing::ScratchDir dir;
  ChildCommand missing;
  missing.program = dir.PathOf("no-such-program");
  EXPECT_NE(RunChild(missing).failure.message().find("cannot start"), std::string::npos);
  ChildCommand elsewhere;
  elsewhere.program = FindOnPath("sh");
  // Here the folder is missing, not the program.
  elsewhere.directory = dir.PathOf("no-such-folder");
  const Failure moved = RunChild(elsewhere).failure;
  EXPECT_NE(moved.message().find("No such file"), std::string::npos);
  EXPECT_EQ(moved.os_code(), ENOENT);
  EXPECT_EQ(FindOnPath("citewalk-no-such-program"), "");
  EXPECT_EQ(FindOnPath("a/b"), "");
  EXPECT_FALSE(RunningProgram().empty());
}

}  // namespace
}  // namespace citewalk::platform
