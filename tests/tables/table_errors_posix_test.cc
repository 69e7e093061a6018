// Tables that cannot be created or opened, where the failure is POSIX's own:
// file modes, and the code of a missing directory (2 here; Windows says 3).
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "runtime/runtime_error.h"
#include "tables_fixture.h"

namespace citewalk::testing {
namespace {

using TableErrorsPosixTest = TablesTest;

TEST_F(TableErrorsPosixTest, CreationInAMissingDirectory) {
  Status s = CreateStructureTable(tables_, "no/temp");
  ASSERT_TRUE(s.is_error());
  EXPECT_EQ(ErrorReport(s.error(), 46),
            "\r\nError DBFNTX/1004  Create error: no/temp.dbf (DOS Error 2)\r\n"
            "Called from __DBCREATE(0)  \r\nCalled from CITEWALK(46)  ");
  EXPECT_TRUE(s.error().can_retry);
  EXPECT_TRUE(s.error().can_default);
  EXPECT_FALSE(tables_.Used());
}

TEST_F(TableErrorsPosixTest, AReadOnlyTableCountsAsHeld) {
  MakeData();
  ASSERT_TRUE(tables_.CloseAll().ok());
  ASSERT_EQ(::chmod("data.dbf", 0444), 0);
  ASSERT_EQ(::chmod(".", 0755), 0);
  char here[4096];
  ASSERT_NE(::getcwd(here, sizeof here), nullptr);
  // In the current folder, and in a round's folder taken through FileFolder
  // while the process stands elsewhere.
  for (bool through_folder : {false, true}) {
    // Root may write any file: the open is tried by an ordinary user.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(100);
      if (through_folder && ::chdir("/") != 0) ::_exit(101);
      platform::FileFolder folder(through_folder ? here : "");
      WorkAreas tables;
      Status s = tables.Use("data");
      ::_exit(s.is_error() ? s.error().os_code : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 32) << (through_folder ? "through FileFolder" : "in place");
  }
}

}  // namespace
}  // namespace citewalk::testing
