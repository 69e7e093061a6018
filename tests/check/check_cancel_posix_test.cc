// A check stopped by a cancel key winds its run down and removes its
// scratch folder; the working folder stays as it was.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "support/run_citewalk.h"

namespace citewalk::testing {
namespace {

TEST(CheckCancelTest, ACancelLeavesNoScratchFolder) {
  ScratchDir dir;
  ScratchDir temporary;
  std::string page = "<HTML>\r\n" + std::string(200000, 'x') + "\r\n</HTML>\r\n";
  for (int n = 1; n <= 20; ++n) dir.Write("p" + std::to_string(n) + ".htm", page);
  dir.Write("list.txt", "5123456\r\n");
  const char* saved = ::getenv("TMPDIR");
  std::string restore = saved != nullptr ? saved : "";
  ::setenv("TMPDIR", temporary.path().c_str(), 1);
  RunOptions options{"\x03"};
  options.arguments = {"--check"};
  RunResult run = RunCitewalk(dir, options);
  if (saved != nullptr) {
    ::setenv("TMPDIR", restore.c_str(), 1);
  } else {
    ::unsetenv("TMPDIR");
  }
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.err, "citewalk: --check cancelled; nothing was written\n");
  EXPECT_EQ(run.out, "");
  EXPECT_TRUE(std::filesystem::is_empty(temporary.path()));
  size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    ++files;
  }
  EXPECT_EQ(files, 21u);
}

}  // namespace
}  // namespace citewalk::testing
