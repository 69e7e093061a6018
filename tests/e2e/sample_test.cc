// A whole run over the sample working directory, compared byte for byte with
// the files it is known to produce. The header date of citing.dbf (bytes 1
// to 3) is the day of the run and is masked on both sides.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/run_citewalk.h"

namespace citewalk::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = CITEWALK_SOURCE_DIR;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string MaskDate(std::string dbf) {
  for (size_t i = 1; i <= 3 && i < dbf.size(); ++i) dbf[i] = '\0';
  return dbf;
}

TEST(SampleRunTest, WritesTheKnownFiles) {
  ScratchDir dir;
  int pages = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(kSource / "examples/sample")) {
    std::string name = entry.path().filename().string();
    dir.Write(name, ReadFile(entry.path()));
    if (entry.path().extension() == ".htm") ++pages;
  }
  ASSERT_GT(pages, 0);

  RunResult run = RunCitewalk(dir, RunOptions{std::to_string(pages) + "\r", "http://localhost"});
  ASSERT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.err, "");

  const fs::path expected = kSource / "tests/e2e/expected/sample";
  std::string list0 = ReadFile(expected / "list0.txt");
  EXPECT_EQ(dir.Read("list0.txt"), list0);
  EXPECT_EQ(dir.Read("list2.txt"), ReadFile(expected / "list2.txt"));
  EXPECT_EQ(MaskDate(dir.Read("citing.dbf").value_or("")),
            MaskDate(ReadFile(expected / "citing.dbf")));
  // The console shows what list0.txt holds, without its end-of-file byte.
  std::string console = list0.substr(0, list0.size() - 1);
  ASSERT_GE(run.out.size(), console.size());
  EXPECT_EQ(run.out.substr(run.out.size() - console.size()), console);
  EXPECT_FALSE(dir.Exists("data.dbf"));
}

}  // namespace
}  // namespace citewalk::testing
