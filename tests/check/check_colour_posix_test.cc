// citewalk --check on a real terminal: warnings are marked there, and drawn
// in colour only where the terminal shows colour and NO_COLOR does not ask
// for none.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "platform/pty_session.h"
#include "support/run_citewalk.h"

namespace citewalk::testing {
namespace {

// A variable that is unset and one set to an empty string are different cases here, so nullopt
// removes the name.
void SetOrUnset(const char* name, const std::optional<std::string>& value) {
  if (value) {
    ::setenv(name, value->c_str(), 1);
  } else {
    ::unsetenv(name);
  }
}

TEST(CheckColourTest, ColourOnlyWhereTheTerminalShowsItAndNoColorIsUnset) {
  ScratchDir dir;
  dir.Write("list.txt", "5123456\r\n");  // no p1.htm: one warning
  // The second case shows that an empty NO_COLOR asks for nothing, while any of the non-empty
  // values here, "yes" as well as "1", turns colour off.
  struct Case {
    std::optional<std::string> term;
    std::optional<std::string> no_color;
    bool colour;
  } cases[] = {
      {"xterm", std::nullopt, true},       {"xterm", "", true},           {"xterm", "1", false},
      {"xterm-256color", "yes", false},    {"dumb", std::nullopt, false}, {"", std::nullopt, false},
      {std::nullopt, std::nullopt, false},
  };
  std::string binary = CitewalkBinaryPath();
  for (const Case& c : cases) {
    SCOPED_TRACE("TERM=" + c.term.value_or("(unset)") +
                 " NO_COLOR=" + c.no_color.value_or("(unset)"));
    PtySession session(80, 24, dir.PathOf("err"));
    session.Start(
        [&] {
          // Set in the child just before it becomes the program, so the environment of the test
          // and of the next case stays untouched.
          SetOrUnset("TERM", c.term);
          SetOrUnset("NO_COLOR", c.no_color);
          ::execl(binary.c_str(), binary.c_str(), "--check", static_cast<char*>(nullptr));
          // Reached only when execl fails; 121 differs from the expected 3, so a program that
          // cannot be started fails the test.
          return 121;
        },
        dir.path());
    int status = session.Finish();
    // WEXITSTATUS has a meaning only for a child that exited by itself.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
    const std::string& out = session.output();
    EXPECT_NE(out.find("!! warning: p1.htm is not in the folder"), std::string::npos) << out;
    EXPECT_EQ(out.find("\x1b[1;33m!! warning") != std::string::npos, c.colour) << out;
    // Without colour no escape byte may appear anywhere, not merely none before the warning.
    if (!c.colour) {
      EXPECT_EQ(out.find('\x1b'), std::string::npos) << out;
    }
  }
}

}  // namespace
}  // namespace citewalk::testing
