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

}  // namespace
}  // namespace citewalk::testing
