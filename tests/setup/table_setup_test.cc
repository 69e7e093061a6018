// The set-up phase: the four tables it leaves, byte by byte, and the
// area it ends in.
#include <string>

#include "batch/batch_run.h"
#include "platform/scripted_console.h"
#include "setup/table_setup.h"
#include "tables/tables_fixture.h"

namespace citewalk::testing {
namespace {

using TableSetupTest = TablesTest;

TEST_F(TableSetupTest, SetUpLeavesTheFourTablesAndAreaThree) {
  Write("list.txt", "1234567\r\n7654321\r\n");
  platform::ScriptedConsole console;
  {
    BatchRun run(console, "http://search.test");
    ASSERT_TRUE(SetUpTables(run.steps(), run.tables(), run.files()));
    // Area 3 is left on the row of the last number in list.txt, not at the end of the table.
    EXPECT_EQ(run.tables().current_area(), 3);
    EXPECT_EQ(Trim(run.tables().FieldText("PATNR")), "7654321");
    run.tables().Select("1");
    EXPECT_TRUE(run.tables().Used());
    EXPECT_TRUE(run.tables().Eof());
    ASSERT_TRUE(run.tables().CloseAll().ok());
  }
  EXPECT_EQ(console.err(), "");
  std::string temp = Bytes("temp.dbf");
  // 181 = 32 header + 4 * 32 descriptors + 2 closing bytes + one 18-byte record + the end mark.
  ASSERT_EQ(temp.size(), 181u);
  EXPECT_EQ(Le(temp, 4, 4), 1u);
  EXPECT_EQ(temp.substr(162), " patnr     c 15   \x1A");
  // No rows yet: 32 + 32 + 2 + 1 = 67 for one field, and 32 + 3 * 32 + 2 + 1 = 131 for three.
  EXPECT_EQ(Bytes("data.dbf").size(), 67u);
  EXPECT_EQ(Bytes("citing.dbf").size(), 131u);
  std::string cited = Bytes("cited.dbf");
  EXPECT_EQ(Le(cited, 4, 4), 2u);
  // Each record is a blank deletion flag and 15 bytes of number.
  EXPECT_EQ(cited.substr(66), " 1234567         7654321        \x1A");
}

}  // namespace
}  // namespace citewalk::testing
