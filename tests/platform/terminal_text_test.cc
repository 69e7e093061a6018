// The one rule for control bytes on a terminal, with and without the 8-bit
// controls, at the edges of each range.
#include "platform/terminal_text.h"

#include <gtest/gtest.h>

namespace citewalk::platform {
namespace {

TEST(TerminalTextTest, ControlBytesBecomeQuestionMarks) {
  const struct {
    std::string text;
    std::string kept;
    std::string masked;
  } cases[] = {
      {"plain text", "plain text", "plain text"},
      {std::string("\x00\x1f\x20~", 4), "?? ~", "?? ~"},
      {"a\x1b[2Jb", "a?[2Jb", "a?[2Jb"},
      {"\x7f\x80\x9b\x9f\xa0\xff", "?\x80\x9b\x9f\xa0\xff", "????\xa0\xff"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ForTerminal(c.text, EightBit::kKept), c.kept);
    EXPECT_EQ(ForTerminal(c.text, EightBit::kMasked), c.masked);
  }
  std::string line = "\r\n";
  AppendForTerminal(line, "x\x85", EightBit::kMasked);
  EXPECT_EQ(line, "\r\nx?");
}

}  // namespace
}  // namespace citewalk::platform
