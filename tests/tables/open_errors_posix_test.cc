// A table that cannot be opened because of the POSIX file modes.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tables_fixture.h"

namespace citewalk::testing {
namespace {

using OpenErrorsPosixTest = TablesTest;

TEST_F(OpenErrorsPosixTest, AReadOnlyTableCountsAsHeld) {
  MakeData();
  ASSERT_TRUE(tables_.CloseAll().ok());
  ASSERT_EQ(::chmod("data.dbf", 0444), 0);
  ASSERT_EQ(::chmod(".", 0755), 0);
  // Root may write any file: the open is tried by an ordinary user.
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(100);
    WorkAreas tables;
    Status s = tables.Use("data");
    ::_exit(s.is_error() ? s.error().os_code : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 32);
}

}  // namespace
}  // namespace citewalk::testing
