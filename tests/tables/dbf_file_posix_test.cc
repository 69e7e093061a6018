// Table files as another program reads them while the table is still open.
// On POSIX a reader may look in at any time; on Windows the open table is
// held and nobody else can read it until it is closed.
#include <string>

#include "tables_fixture.h"

namespace citewalk::testing {
namespace {

using DbfFilePosixTest = TablesTest;

TEST_F(DbfFilePosixTest, AppendedRowsReachTheFileBeforeTheHeader) {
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

TEST_F(DbfFilePosixTest, EachCitationRowReachesTheFileWhenTheNextIsAppended) {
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

TEST_F(DbfFilePosixTest, PackWritesTheEmptiedFileAtOnce) {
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

}  // namespace
}  // namespace citewalk::testing
