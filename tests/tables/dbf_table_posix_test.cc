// Table files as another program reads them while the table is still open.
// On POSIX a reader may look in at any time; on Windows the open table is
// held and nobody else can read it until it is closed.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "tables_fixture.h"

namespace citewalk::testing {
namespace {

using DbfTablePosixTest = TablesTest;

TEST_F(DbfTablePosixTest, AppendedRowsReachTheFileBeforeTheHeader) {
  MakeCiting();
  ReopenWithAnOldDate("citing");

  const int rows = 3;
  for (int i = 1; i <= rows; ++i) {
    ASSERT_TRUE(tables_.Append().ok());
    ASSERT_TRUE(tables_.Replace("PATNR", "5123456").ok());
  }
  // Leaving the last row writes it; the header keeps its count and date
  // until the table is closed.
  ASSERT_TRUE(tables_.GoTop().ok());
  std::string before_close = Bytes("citing.dbf");
  EXPECT_EQ(Le(before_close, 4, 4), 0u);
  EXPECT_EQ(before_close.substr(1, 3), kOldDate);
  EXPECT_EQ(before_close.size(), 130u + 34 * rows);
}

TEST_F(DbfTablePosixTest, EachCitationRowReachesTheFileWhenTheNextIsAppended) {
  MakeCiting();
  for (int i = 1; i <= 3; ++i) {
    ASSERT_TRUE(tables_.Append().ok());
    ASSERT_TRUE(tables_.Replace("PATNR", "51234" + std::to_string(i)).ok());
    // The rows before the current one are in the file, over the old
    // end-of-file byte; the current one is not yet.
    std::string bytes = Bytes("citing.dbf");
    ASSERT_EQ(bytes.size(), i == 1 ? 131u : 130u + 34u * static_cast<size_t>(i - 1)) << i;
    if (i > 1) {
      EXPECT_EQ(bytes.substr(130u + 34u * (i - 2), 7), " 51234" + std::to_string(i - 1));
    }
  }
}

TEST_F(DbfTablePosixTest, PackWritesTheEmptiedFileAtOnce) {
  MakeData();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(tables_.Append().ok());
  ASSERT_TRUE(tables_.DeleteAll().ok());
  ASSERT_TRUE(tables_.Pack().ok());
  std::string packed = Bytes("data.dbf");
  EXPECT_EQ(packed.size(), 67u);
  EXPECT_EQ(Le(packed, 4, 4), 0u);
  ASSERT_TRUE(tables_.CloseAll().ok());
  EXPECT_EQ(Bytes("data.dbf"), packed);
}

// A closing header with no room for the end-of-file byte after the last
// row (a file-size limit reached exactly there): the byte takes that row's
// place, so the file stays a table, and the close still reports the failed
// write. Run in a child that lowers its own file-size limit.
TEST_F(DbfTablePosixTest, ClosingWithoutRoomGivesUpTheLastRowAndReportsIt) {
  MakeCiting();
  for (int i = 1; i <= 2; ++i) {
    ASSERT_TRUE(tables_.Append().ok());
    ASSERT_TRUE(tables_.Replace("PATNR", "51234" + std::to_string(i)).ok());
  }
  ASSERT_TRUE(tables_.GoTop().ok());
  ASSERT_EQ(Bytes("citing.dbf").size(), 130u + 34 * 2);
  pid_t child = fork();
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit {
      130 + 34 * 2, RLIM_INFINITY
    };
    Status closed = setrlimit(RLIMIT_FSIZE, &limit) == 0 ? tables_.CloseAll() : Status::Ok();
    _exit(closed.is_error() && closed.error().gencode == 24 && closed.error().os_code == 112 ? 0
                                                                                             : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  std::string closed = Bytes("citing.dbf");
  EXPECT_EQ(closed.size(), 130u + 34 + 1);
  EXPECT_EQ(Le(closed, 4, 4), 1u);
  EXPECT_EQ(closed.back(), '\x1a');
}

// A row whose write fails (a file-size limit) stays the current row; a run
// that goes on with "Default" stores the next row's values in it, and once
// there is room again the file holds exactly the rows its header counts.
// Run in a child that lowers and then raises its own file-size limit.
TEST_F(DbfTablePosixTest, ARowWhoseWriteFailedIsWrittenOnceWhenThereIsRoom) {
  MakeCiting();
  ASSERT_TRUE(tables_.Append().ok());
  ASSERT_TRUE(tables_.Replace("PATNR", "5100001").ok());
  pid_t child = fork();
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit tight {
      130, RLIM_INFINITY
    };
    struct rlimit open {
      RLIM_INFINITY, RLIM_INFINITY
    };
    bool ok = setrlimit(RLIMIT_FSIZE, &tight) == 0;
    // Leaving row 1 cannot write it: the append fails and row 1 stays.
    Status failed = tables_.Append();
    ok = ok && failed.is_error() && failed.error().os_code == 112;
    ok = ok && tables_.Replace("PATNR", "5100002").ok();
    ok = ok && setrlimit(RLIMIT_FSIZE, &open) == 0;
    ok = ok && tables_.Append().ok() && tables_.Replace("PATNR", "5100003").ok();
    ok = ok && tables_.CloseAll().ok();
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  std::string closed = Bytes("citing.dbf");
  ASSERT_EQ(Le(closed, 4, 4), 2u);
  ASSERT_EQ(closed.size(), 130u + 34 * 2 + 1);
  EXPECT_EQ(closed.substr(130, 8), " 5100002");
  EXPECT_EQ(closed.substr(164, 8), " 5100003");
  EXPECT_EQ(closed.back(), '\x1a');
}

}  // namespace
}  // namespace citewalk::testing
