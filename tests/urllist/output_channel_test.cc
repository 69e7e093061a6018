/*
 * Drives OutputChannel against a scripted console and a scratch directory and compares the exact
 * bytes that reach each. The console gets every line, while the alternate file gets a line only
 * when a file is open and the flag is on. A line is CR LF followed by its text, and closing a file
 * adds one 0x1A byte. A file closes through SetAlternateFile(""), through opening another, or when
 * the channel goes out of scope, and the tests read contents only after one of these, which is why
 * many keep the channel in an inner block.
 */
#include "urllist/output_channel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/scripted_console.h"
#include "support/run_citewalk.h"

namespace citewalk {
namespace {

using testing::ScratchDir;

// A console that records what is written to standard output, on a terminal
// or not.
platform::ScriptedConsole RecordingConsole(bool terminal) {
  platform::ScriptedConsole console;
  // Only the middle flag, the one for standard output, varies; it decides whether control bytes
  // are replaced on the console.
  console.SetTerminal(false, terminal, false);
  return console;
}

class OutputChannelTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) { return dir_.PathOf(name); }
  // GoogleTest builds a new fixture for each test, so files left by one test do not meet
  // another's.
  ScratchDir dir_;
};

TEST_F(OutputChannelTest, EachLineIsOneConsoleWriteAndGoesToTheFile) {
  platform::ScriptedConsole console = RecordingConsole(false);
  {
    OutputChannel channel(console);
    channel.SetAlternate("on");
    ASSERT_TRUE(channel.SetAlternateFile(Path("list0.txt")).ok());
    channel.QOut("first");
    channel.QOut("");
    channel.QOut();
    ASSERT_TRUE(channel.SetAlternateFile("").ok());
    EXPECT_FALSE(channel.alternate_open());
    channel.QOut("after close");
  }
  // The break and its text arrive joined in one write, and QOut("") and QOut() both give a bare CR
  // LF.
  EXPECT_EQ(console.writes(),
            (std::vector<std::string>{"\r\nfirst", "\r\n", "\r\n", "\r\nafter close"}));
  EXPECT_EQ(dir_.Read("list0.txt"), "\r\nfirst\r\n\r\n\x1A");
}

TEST_F(OutputChannelTest, ManyLinesReachTheFileInOrderWhenItCloses) {
  platform::ScriptedConsole console = RecordingConsole(false);
  std::string expected;
  {
    OutputChannel channel(console);
    channel.SetAlternate("on");
    ASSERT_TRUE(channel.SetAlternateFile(Path("list0.txt")).ok());
    for (int i = 0; i < 5000; ++i) {
      std::string line = std::to_string(i) + std::string(static_cast<size_t>(i % 97), 'u');
      // The flag changes before the line is written, so 2500 is the first line left out of the
      // file and 3000 the first one back in.
      if (i == 2500) channel.SetAlternate("off");
      if (i == 3000) channel.SetAlternate("on");
      channel.QOut(line);
      if (i < 2500 || i >= 3000) expected += "\r\n" + line;
    }
    ASSERT_TRUE(channel.SetAlternateFile("").ok());
  }
  EXPECT_EQ(dir_.Read("list0.txt"), expected + "\x1A");
  // The 500 lines kept out of the file still reach the console, one write each.
  EXPECT_EQ(console.writes().size(), 5000u);
}

// Lines longer than the file's collecting buffer, between short ones and
// one right after another, reach the file whole and in order.
TEST_F(OutputChannelTest, LinesLongerThanTheBufferReachTheFileWhole) {
  platform::ScriptedConsole console = RecordingConsole(false);
  // With its CR LF the line of 65534 bytes comes to exactly 65536, and the two longest stand next
  // to each other.
  const std::string lines[] = {"short",   std::string(70000, 'a'), std::string(150000, 'b'),
                               "between", std::string(65534, 'c'), "last"};
  std::string expected;
  {
    OutputChannel channel(console);
    channel.SetAlternate("on");
    ASSERT_TRUE(channel.SetAlternateFile(Path("list0.txt")).ok());
    for (const std::string& line : lines) {
      ASSERT_TRUE(channel.QOutLine("\r\n" + line).ok());
      expected += "\r\n" + line;
    }
    ASSERT_TRUE(channel.SetAlternateFile("").ok());
  }
  EXPECT_EQ(dir_.Read("list0.txt"), expected + "\x1A");
  // Compares the joined output, so the number of console writes a long line takes is left open
  // here.
  EXPECT_EQ(console.out(), expected);
}

// The start of the text decides, in either case of letters: "on..." switches on, "off..." switches
// off, and anything else leaves the flag alone. So "online" switches on, while "of" is too short
// and " on" starts with a blank.
TEST_F(OutputChannelTest, AlternateFlagFollowsTheText) {
  struct Case {
    const char* text;
    bool on_before;
    bool on_after;
  } cases[] = {
      {"on", false, true},  {"ON", false, true},  {"oN", false, true},     {"online", false, true},
      {"off", true, false}, {"OFF", true, false}, {"Offset", true, false}, {"of", true, true},
      {"o", false, false},  {"", true, true},     {"yes", false, false},   {" on", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    platform::ScriptedConsole console = RecordingConsole(false);
    {
      OutputChannel channel(console);
      channel.SetAlternate(c.on_before ? "on" : "off");
      // The file opens whatever the flag says, and every case reuses the name because creating it
      // drops the old content.
      ASSERT_TRUE(channel.SetAlternateFile(Path("alt.txt")).ok());
      channel.SetAlternate(c.text);
      channel.QOut("x");
    }
    // With the flag off the file still gets its closing 0x1A, so it holds one byte and not none.
    EXPECT_EQ(dir_.Read("alt.txt"), c.on_after ? "\r\nx\x1A" : "\x1A");
    EXPECT_EQ(console.out(), "\r\nx");
  }
}

// Lines are collected without a check while the file has room for them;
// switching the flag off, or closing or replacing the file, ends that at once.
TEST_F(OutputChannelTest, LinesFollowTheFlagAndTheFileFromLineToLine) {
  platform::ScriptedConsole console = RecordingConsole(false);
  OutputChannel channel(console);
  channel.SetAlternate("on");
  ASSERT_TRUE(channel.SetAlternateFile(Path("a.txt")).ok());
  channel.QOut("1");
  channel.SetAlternate("off");
  channel.QOut("2");
  channel.SetAlternate("on");
  channel.QOut("3");
  // Opening b.txt first closes a.txt with its 0x1A. The flag outlives the change of file, so "4"
  // goes to b.txt without another SetAlternate("on").
  ASSERT_TRUE(channel.SetAlternateFile(Path("b.txt")).ok());
  channel.QOut("4");
  ASSERT_TRUE(channel.SetAlternateFile("").ok());
  channel.QOut("5");
  EXPECT_EQ(dir_.Read("a.txt"), "\r\n1\r\n3\x1A");
  EXPECT_EQ(dir_.Read("b.txt"), "\r\n4\x1A");
  EXPECT_EQ(console.out(), "\r\n1\r\n2\r\n3\r\n4\r\n5");
}

TEST_F(OutputChannelTest, NameWithoutExtensionGetsTxtAndOldContentGoes) {
  // The old content is longer than the 4 bytes written later, so any of it left behind would show
  // in the comparison.
  dir_.Write("urls.txt", std::string(100, 'z'));
  platform::ScriptedConsole console = RecordingConsole(false);
  OutputChannel channel(console);
  channel.SetAlternate("on");
  ASSERT_TRUE(channel.SetAlternateFile(Path("urls")).ok());
  // An open file is held and cannot be read everywhere: its size tells.
  EXPECT_EQ(std::filesystem::file_size(dir_.PathOf("urls.txt")), 0u);
  channel.QOut("a");
  // A name that has an extension keeps it. Opening this file also closes urls.txt, which can then
  // be read.
  ASSERT_TRUE(channel.SetAlternateFile(Path("second.lst")).ok());
  EXPECT_EQ(dir_.Read("urls.txt"), "\r\na\x1A");
  EXPECT_FALSE(dir_.Exists("urls"));
  EXPECT_EQ(std::filesystem::file_size(dir_.PathOf("second.lst")), 0u);
}

TEST_F(OutputChannelTest, FileIsHeldExclusivelyWhileOpen) {
  platform::ScriptedConsole console = RecordingConsole(false);
  OutputChannel channel(console);
  // No SetAlternate call and no line comes first: the hold begins with opening the file, not with
  // writing to it.
  ASSERT_TRUE(channel.SetAlternateFile(Path("list0.txt")).ok());
  platform::OpenResult other = platform::CreateExclusive(Path("list0.txt"));
  EXPECT_EQ(other.file, platform::kNoFile);
  EXPECT_EQ(other.os_code, 32);
}

TEST_F(OutputChannelTest, CreateFailureIsTheTermCreateError) {
  platform::ScriptedConsole console = RecordingConsole(false);
  OutputChannel channel(console);
  channel.SetAlternate("on");
  std::string name = Path("list0.txt");
  std::filesystem::create_directory(name);  // a directory cannot be created as a file
  Status status = channel.SetAlternateFile(name);
  ASSERT_TRUE(status.is_error());
  const RuntimeError& error = status.error();
  EXPECT_EQ(error.subsystem, "TERM");
  EXPECT_EQ(error.subcode, 2013);
  EXPECT_EQ(error.gencode, 20);
  EXPECT_EQ(error.description, "Create error");
  EXPECT_EQ(error.filename, name);
  EXPECT_EQ(error.os_code, 5);
  EXPECT_TRUE(error.can_retry);
  EXPECT_TRUE(error.can_default);
  // After the failure the flag is still on but no file is open, so lines go to the console alone
  // and the channel stays usable.
  EXPECT_FALSE(channel.alternate_open());
  channel.QOut("console only");
  EXPECT_EQ(console.out(), "\r\nconsole only");
}

TEST_F(OutputChannelTest, TerminalShowsControlBytesAsQuestionMarks) {
  platform::ScriptedConsole console = RecordingConsole(true);
  {
    OutputChannel channel(console);
    channel.SetAlternate("on");
    ASSERT_TRUE(channel.SetAlternateFile(Path("list0.txt")).ok());
    // The length is given because the text ends in a NUL, which would end a plain C string one
    // byte early.
    channel.QOut(std::string("a\tb\x1b[2J\x7f\x80z\0", 11));
  }
  // Tab, ESC, 0x7F, 0x80 and NUL each become one "?", but the CR LF that starts the line is kept.
  EXPECT_EQ(console.writes(), (std::vector<std::string>{std::string("\r\na?b?[2J??z?")}));
  // The file keeps the raw bytes: 2 for the break, 11 of text and the closing 0x1A make 14.
  EXPECT_EQ(dir_.Read("list0.txt"), std::string("\r\na\tb\x1b[2J\x7f\x80z\0\x1A", 14));
}

// A line handed over with its line break gives the same console writes and
// file bytes as QOut() of its text, on a terminal and off one.
TEST_F(OutputChannelTest, PreparedLineWritesAsQOutOfItsText) {
  const std::string texts[] = {"http://host/a?b=1", "", std::string("a\tb\x1b[2J\x7f\x80z\0", 11)};
  for (bool terminal : {false, true}) {
    SCOPED_TRACE(terminal ? "terminal" : "not a terminal");
    platform::ScriptedConsole by_text = RecordingConsole(terminal);
    platform::ScriptedConsole by_line = RecordingConsole(terminal);
    {
      OutputChannel text_channel(by_text);
      OutputChannel line_channel(by_line);
      text_channel.SetAlternate("on");
      line_channel.SetAlternate("on");
      ASSERT_TRUE(text_channel.SetAlternateFile(Path("text.txt")).ok());
      ASSERT_TRUE(line_channel.SetAlternateFile(Path("line.txt")).ok());
      for (const std::string& text : texts) {
        EXPECT_TRUE(text_channel.QOut(text).ok());
        EXPECT_TRUE(line_channel.QOutLine("\r\n" + text).ok());
      }
    }
    EXPECT_EQ(by_line.writes(), by_text.writes());
    EXPECT_EQ(dir_.Read("line.txt"), dir_.Read("text.txt"));
    // Two missing files would compare equal above, so the size is checked too: three breaks of 2
    // bytes, texts of 17, 0 and 11 bytes, and the 0x1A, 35 in all.
    EXPECT_EQ(dir_.Read("line.txt").value_or("").size(), 2 * 3 + 17 + 11 + 1);
  }
}

}  // namespace
}  // namespace citewalk
