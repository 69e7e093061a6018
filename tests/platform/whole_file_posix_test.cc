// The whole-file writer's no-link rule and a write that meets the end of
// the room.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "platform/whole_file.h"
#include "support/run_citewalk.h"

namespace citewalk::platform {
namespace {

namespace fs = std::filesystem;

TEST(WholeFilePosixTest, NoByteGoesThroughALink) {
  citewalk::testing::ScratchDir dir;
  citewalk::testing::ScratchDir outside;
  outside.Write("target", "keep");
  const std::string target = outside.PathOf("target");

  // A link at the name is replaced, not followed.
  ASSERT_EQ(::symlink(target.c_str(), dir.PathOf("walk.csv").c_str()), 0);
  EXPECT_TRUE(WriteWholeFile(dir.PathOf("walk.csv"), "a,b\r\n").ok());
  EXPECT_EQ(dir.Read("walk.csv"), "a,b\r\n");
  EXPECT_FALSE(fs::is_symlink(dir.PathOf("walk.csv")));

  // A link under the temporary name is refused and left alone.
  ASSERT_EQ(::symlink(target.c_str(), dir.PathOf("walk.dot.part").c_str()), 0);
  const Failure refused = WriteWholeFile(dir.PathOf("walk.dot"), "digraph");
  EXPECT_EQ(refused.os_code(), kAccessDenied) << refused.message();
  EXPECT_FALSE(dir.Exists("walk.dot"));
  EXPECT_TRUE(fs::is_symlink(dir.PathOf("walk.dot.part")));
  EXPECT_EQ(outside.Read("target"), "keep");
}

// In a child that lowers its own file-size limit: the write fails as a
// full disk, the old file stands and no temporary file is left.
TEST(WholeFilePosixTest, AFullDiskLeavesTheOldFile) {
  citewalk::testing::ScratchDir dir;
  dir.Write("walk.csv", "old");
  const std::string name = dir.PathOf("walk.csv");
  pid_t child = fork();
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit {
      4096, RLIM_INFINITY
    };
    const bool limited = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    const Failure full = WriteWholeFile(name, std::string(8192, 'x'));
    _exit(limited && full.os_code() == kDiskFull ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(dir.Read("walk.csv"), "old");
  EXPECT_FALSE(dir.Exists("walk.csv.part"));
}

}  // namespace
}  // namespace citewalk::platform
