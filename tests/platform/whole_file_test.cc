// A file written whole: the name shows the old file or the whole new one,
// and no temporary file outlives its writer.
#include "platform/whole_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/run_citewalk.h"

namespace citewalk::platform {
namespace {

TEST(WholeFileTest, ReplacesTheFileOrLeavesItAsItWas) {
  citewalk::testing::ScratchDir dir;
  const std::string name = dir.PathOf("walk.csv");
  dir.Write("walk.csv", "old");
  EXPECT_TRUE(WriteWholeFile(name, "a,b\r\n").ok());
  EXPECT_EQ(dir.Read("walk.csv"), "a,b\r\n");
  EXPECT_FALSE(dir.Exists("walk.csv.part"));

  // In pieces, without a flush; until the commit the old file stands.
  {
    WholeFile file(name);
    ASSERT_TRUE(file.Open().ok());
    EXPECT_EQ(file.temporary_name(), name + ".part");
    EXPECT_TRUE(file.Write("one,").ok());
    EXPECT_TRUE(file.Write("two").ok());
    EXPECT_EQ(dir.Read("walk.csv"), "a,b\r\n");
    EXPECT_TRUE(file.Commit(false).ok());
  }
  EXPECT_EQ(dir.Read("walk.csv"), "one,two");
  EXPECT_FALSE(dir.Exists("walk.csv.part"));

  // Abandoned, or destroyed uncommitted: the temporary file goes.
  {
    WholeFile file(name);
    ASSERT_TRUE(file.Open().ok());
    EXPECT_TRUE(file.Write("lost").ok());
  }
  EXPECT_FALSE(dir.Exists("walk.csv.part"));
  EXPECT_EQ(dir.Read("walk.csv"), "one,two");
}

TEST(WholeFileTest, AFailureNamesTheFileAndKeepsItsCode) {
  citewalk::testing::ScratchDir dir;
  const Failure missing = WriteWholeFile(dir.PathOf("no-such-folder/walk.dot"), "digraph");
  ASSERT_FALSE(missing.ok());
  const std::string code = " (DOS Error " + std::to_string(missing.os_code()) + ")";
  EXPECT_NE(missing.os_code(), 0);
  EXPECT_NE(missing.message().find("cannot create "), std::string::npos) << missing.message();
  EXPECT_NE(missing.message().find("walk.dot.part" + code), std::string::npos);

  // A folder under the name: the rename is refused, and nothing is left.
  ASSERT_TRUE(std::filesystem::create_directory(dir.PathOf("walk.svg")));
  const Failure folder = WriteWholeFile(dir.PathOf("walk.svg"), "x");
  EXPECT_FALSE(folder.ok());
  EXPECT_NE(folder.message().find("cannot rename "), std::string::npos) << folder.message();
  EXPECT_FALSE(dir.Exists("walk.svg.part"));
  EXPECT_TRUE(std::filesystem::is_directory(dir.PathOf("walk.svg")));

  // Written or committed before it is opened: a failure, not a crash.
  WholeFile unopened(dir.PathOf("walk.csv"));
  EXPECT_FALSE(unopened.Write("x").ok());
  EXPECT_FALSE(unopened.Commit(true).ok());
  EXPECT_FALSE(dir.Exists("walk.csv"));
}

TEST(DosCodesTest, EachNamedCodeHasItsDescription) {
  const struct {
    int code;
    const char* text;
  } cases[] = {
      {kFileNotFound, "no such file"},
      {kPathNotFound, "no such folder"},
      {kTooManyOpenFiles, "too many open files"},
      {kAccessDenied, "access denied"},
      {kSharingViolation, "in use by another program"},
      {kFileExists, "a file of that name exists"},
      {kDiskFull, "disk full"},
      {kOtherError, "error 31"},
      {6, "error 6"},
  };
  for (const auto& c : cases) EXPECT_EQ(DescribeDosCode(c.code), c.text) << c.code;
}

}  // namespace
}  // namespace citewalk::platform
