// Folders the fetch, the walk and the export write into: made or checked
// as real folders, never through a symbolic link.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/folder.h"
#include "support/run_citewalk.h"

namespace citewalk::platform {
namespace {

TEST(OwnFolderTest, MakesAndChecksOnlyRealFolders) {
  testing::ScratchDir dir;
  testing::ScratchDir elsewhere;
  dir.Write("list2.txt", "x");
  ASSERT_EQ(mkdir(dir.PathOf("round1").c_str(), 0777), 0);
  ASSERT_EQ(symlink(elsewhere.path().c_str(), dir.PathOf("round2").c_str()), 0);
  ASSERT_EQ(symlink(dir.PathOf("list2.txt").c_str(), dir.PathOf("round3").c_str()), 0);
  ASSERT_EQ(symlink(elsewhere.PathOf("missing").c_str(), dir.PathOf("round4").c_str()), 0);
  const std::string link_message = "is a symbolic link; citewalk does not write through links";
  struct Case {
    std::string name;
    bool ok;
    std::string message;  // the end of it
  } cases[] = {
      {"round1", true, ""},
      {"round1/", true, ""},
      {"round2", false, "round2 " + link_message},   // a link to a folder
      {"round2/", false, "round2 " + link_message},  // not followed for its slash
      {"round3", false, "round3 " + link_message},   // a link to a file
      {"round4", false, "round4 " + link_message},   // a link to nothing
      {"list2.txt", false, "list2.txt is not a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool make : {false, true}) {
      const Failure failure =
          make ? MakeOwnFolder(dir.PathOf(c.name)) : CheckOwnFolder(dir.PathOf(c.name));
      EXPECT_EQ(failure.ok(), c.ok);
      if (!c.ok) {
        ASSERT_GE(failure.message().size(), c.message.size());
        EXPECT_EQ(failure.message().substr(failure.message().size() - c.message.size()), c.message);
        EXPECT_NE(failure.os_code(), 0);
      }
    }
  }
  EXPECT_FALSE(elsewhere.Exists("missing"));  // nothing made through round4
}

TEST(OwnFolderTest, MakesAMissingFolderWithTheFilesMode) {
  testing::ScratchDir dir;
  const mode_t old_mask = umask(027);
  const Failure made = MakeOwnFolder(dir.PathOf("round2"));
  umask(old_mask);
  ASSERT_TRUE(made.ok()) << made.message();
  struct stat info {};
  ASSERT_EQ(lstat(dir.PathOf("round2").c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_EQ(info.st_mode & 0777, 0750u);
  EXPECT_TRUE(MakeOwnFolder(dir.PathOf("round2")).ok());  // there already

  const Failure missing = CheckOwnFolder(dir.PathOf("round3"));
  EXPECT_EQ(missing.message(),
            "cannot use the folder " + dir.PathOf("round3") + ": no such folder");
  const Failure no_parent = MakeOwnFolder(dir.PathOf("none/documents"));
  EXPECT_EQ(no_parent.message(),
            "cannot make the folder " + dir.PathOf("none/documents") + ": no such folder");
}

TEST(OwnFolderTest, ALinkOnTheWayFromTheBaseIsRefused) {
  testing::ScratchDir dir;
  testing::ScratchDir elsewhere;
  ASSERT_EQ(symlink(elsewhere.path().c_str(), dir.PathOf("round2").c_str()), 0);
  ASSERT_EQ(mkdir(elsewhere.PathOf("documents").c_str(), 0777), 0);
  const std::string inner = dir.PathOf("round2/documents");
  // Without the base only the last name is looked at.
  EXPECT_TRUE(CheckOwnFolder(inner).ok());
  for (bool make : {false, true}) {
    const Failure failure =
        make ? MakeOwnFolder(inner, dir.path()) : CheckOwnFolder(inner, dir.path());
    EXPECT_EQ(failure.message(),
              dir.PathOf("round2") + " is a symbolic link; citewalk does not write through links");
  }
  EXPECT_FALSE(MakeOwnFolder(dir.PathOf("round2/new"), dir.path()).ok());
  EXPECT_FALSE(elsewhere.Exists("new"));
  // The base itself is the user's: a link there is taken as it is.
  ASSERT_EQ(mkdir(dir.PathOf("round1").c_str(), 0777), 0);
  EXPECT_TRUE(MakeOwnFolder(dir.PathOf("round2/more"), dir.PathOf("round2")).ok());
  EXPECT_TRUE(MakeOwnFolder(dir.PathOf("round1/documents"), dir.path()).ok());
}

}  // namespace
}  // namespace citewalk::platform
