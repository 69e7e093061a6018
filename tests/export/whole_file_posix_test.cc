// A file written whole: replaced by rename, never written through a link.
#include "export/whole_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "support/run_citewalk.h"

namespace citewalk {
namespace {

namespace fs = std::filesystem;

TEST(WholeFileTest, ReplacesTheNameAndNeverFollowsALink) {
  testing::ScratchDir dir;
  testing::ScratchDir outside;
  outside.Write("target", "keep");
  ASSERT_EQ(::symlink(outside.PathOf("target").c_str(), dir.PathOf("walk.csv").c_str()), 0);
  EXPECT_EQ(WriteWholeFile(dir.PathOf("walk.csv"), "a,b\r\n"), "");
  EXPECT_EQ(dir.Read("walk.csv"), "a,b\r\n");
  EXPECT_FALSE(fs::is_symlink(dir.PathOf("walk.csv")));
  EXPECT_EQ(outside.Read("target"), "keep");
  EXPECT_FALSE(dir.Exists("walk.csv.part"));

  // A link where the part file goes is refused, and nothing changes.
  ASSERT_EQ(::symlink(outside.PathOf("target").c_str(), dir.PathOf("walk.dot.part").c_str()), 0);
  EXPECT_NE(WriteWholeFile(dir.PathOf("walk.dot"), "digraph"), "");
  EXPECT_FALSE(dir.Exists("walk.dot"));
  EXPECT_EQ(outside.Read("target"), "keep");
}

}  // namespace
}  // namespace citewalk
