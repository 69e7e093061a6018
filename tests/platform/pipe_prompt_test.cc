// The citewalk binary with its standard input a pipe: the answer and the
// cancel keys come from the input bytes, nothing is echoed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/run_citewalk.h"

namespace citewalk::testing {
namespace {

const std::string kPrompt = "\r\n How many patents are to be processed? ";
const std::string kCancelAtPrompt =
    "\r\nCancelled at: __ACCEPT (0)\r\nCITEWALK (4) in citewalk\r\n";

size_t FilesIn(const ScratchDir& dir) {
  size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    ++count;
  }
  return count;
}

TEST(PipePromptTest, AnswerAndCancelKeysFromStandardInput) {
  struct Case {
    const char* name;
    std::string input;
    std::string report;  // the cancel report, empty: the run goes on
  } cases[] = {
      {"Alt+C at the prompt",
       "12\x1b"
       "c",
       kCancelAtPrompt},
      {"Alt+C as ESC C",
       "\x1b"
       "C",
       kCancelAtPrompt},
      {"Ctrl+Break", "3\x03", kCancelAtPrompt},
      {"CR ends the answer, the cancel comes after it",
       "0\r\x1b"
       "c",
       "\r\nCancelled at: CITEWALK (5) in citewalk\r\n"},
      {"CR LF is one Enter", "0\r\n\x03", "\r\nCancelled at: CITEWALK (5) in citewalk\r\n"},
      {"Esc and a byte, then LF", "\x1bx\n\x03", "\r\nCancelled at: CITEWALK (5) in citewalk\r\n"},
      {"end of input ends the answer", "0", ""},
      {"Esc at the end of input", "0\x1b", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    RunResult run = RunCitewalk(dir, RunOptions{c.input});
    EXPECT_NE(run.exit_status, -1);
    EXPECT_EQ(run.out.substr(0, kPrompt.size()), kPrompt);  // no echo of the answer
    if (c.report.empty()) {
      EXPECT_EQ(run.err.find("Cancelled"), std::string::npos) << run.err;
    } else {
      EXPECT_EQ(run.exit_status, 0);
      EXPECT_EQ(run.out, kPrompt);
      EXPECT_EQ(run.err, c.report);
      EXPECT_EQ(FilesIn(dir), 0u);
    }
  }
}

size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// A script writes one answer per line: the count, then a choice letter per
// alert box. temp.dbf is a directory, so its creation fails at every try and
// each "Retry" brings the box back.
TEST(PipePromptTest, OneAnswerPerLine) {
  struct Case {
    const char* name;
    std::string input;
    size_t boxes;
  } cases[] = {
      {"LF", "0\nr\nr\nq\n", 3},
      {"CR LF", "0\r\nr\r\nq\r\n", 2},
      {"CR", "0\rr\rr\rr\rq\r", 4},
      {"letters without line ends", "0\nrrq", 3},
      {"a line end alone still takes the current choice", "0\nr\n\nr\n", 2},
      {"a key that is no choice keeps its line end", "0\nr\nx\nr\n", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    std::filesystem::create_directory(dir.PathOf("temp.dbf"));
    RunResult run = RunCitewalk(dir, RunOptions{c.input});
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(Count(run.err, "[Quit] [Retry] [Default]"), c.boxes) << run.err;
    EXPECT_EQ(run.err.substr(run.err.size() - 2), "  ") << run.err;  // redirected: no line break
  }
}

}  // namespace
}  // namespace citewalk::testing
