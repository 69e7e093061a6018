// On a terminal the URL lines must not let page bytes drive the screen:
// control bytes are shown as "?", while list0.txt keeps them exactly.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/pty_session.h"
#include "support/run_citewalk.h"

namespace citewalk::testing {
namespace {

// The number on the page carries ESC [2J, which clears a terminal, and a BEL byte.
TEST(TerminalEchoTest, ControlBytesInAUrlAreShownAsQuestionMarks) {
  ScratchDir run_dir;
  ScratchDir error_dir;
  run_dir.Write("list.txt", "5123456\r\n");
  run_dir.Write("p1.htm",
                "Results of Search REF/5123456</B>: 2 patents\n<TD valign=top>\n"
                "<A HREF=/n>6\x1b[2J\x07</A>\n");
  PtySession session(80, 24, error_dir.PathOf("err"));
  std::string binary = CitewalkBinaryPath();
  session.Start(
      [&binary] {
        ::setenv("CITEWALK_SEARCH_SERVER", "http://search.test", 1);
        ::execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
        // Reached only when execl fails; the exit status is then 121 and the check for 0 below
        // reports it.
        return 121;
      },
      run_dir.path());
  // The answer is sent only once the prompt has appeared.
  ASSERT_TRUE(session.WaitFor("processed? "));
  session.Send("1\r");
  int status = session.Finish();
  ASSERT_TRUE(WIFEXITED(status)) << session.ErrorOutput();
  EXPECT_EQ(WEXITSTATUS(status), 0) << session.ErrorOutput();

  // The number stands three times in a URL, so each copy must show "?" for both ESC and BEL.
  const std::string tail = ".PN.&OS=pn/6?[2J?&RS=PN/6?[2J?";
  EXPECT_NE(session.output().find("S1=6?[2J?" + tail), std::string::npos) << session.output();
  EXPECT_EQ(session.output().find("\x1b[2J"), std::string::npos);
  std::string list0 = run_dir.Read("list0.txt").value_or("");
  // The same URL in the file, with the raw bytes in all three places and the closing CR LF and
  // 0x1A.
  EXPECT_NE(list0.find("S1=6\x1b[2J\x07.PN.&OS=pn/6\x1b[2J\x07&RS=PN/6\x1b[2J\x07\r\n\x1A"),
            std::string::npos);
}

}  // namespace
}  // namespace citewalk::testing
