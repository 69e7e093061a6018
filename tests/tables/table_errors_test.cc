// Creating and opening tables that cannot be created or opened.
#include <filesystem>
#include <functional>
#include <string>

#include "batch/batch_run.h"
#include "platform/scripted_console.h"
#include "support/held_file.h"
#include "tables_fixture.h"

namespace citewalk::testing {
namespace {

using TableErrorsTest = TablesTest;

// A missing file is reported with its DOS code and the chain of levels, innermost first. The
// structure table is opened within the creation, which is why the second report has one level more
// than the first.
TEST_F(TableErrorsTest, FailuresCarryTheirValuesAndLevels) {
  struct Case {
    const char* name;
    std::function<Status(WorkAreas&)> op;
    const char* report;
  } cases[] = {
      {"open of a missing table", [](WorkAreas& t) { return t.Use("data"); },
       "\r\nError DBFNTX/1001  Open error: data.dbf (DOS Error 2)\r\n"
       "Called from DBUSEAREA(0)  \r\nCalled from CITEWALK(46)  "},
      {"creation from a missing structure table",
       [](WorkAreas& t) { return CreateFromStructure(t, "data", "temp"); },
       "\r\nError DBFNTX/1001  Open error: temp.dbf (DOS Error 2)\r\n"
       "Called from DBUSEAREA(0)  \r\nCalled from __DBCREATE(0)  \r\nCalled from CITEWALK(46)  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Status s = c.op(tables_);
    ASSERT_TRUE(s.is_error());
    EXPECT_EQ(ErrorReport(s.error(), 46), c.report);
    // Both flags are set on the error whether the open was asked for directly or from within a
    // creation.
    EXPECT_TRUE(s.error().can_retry);
    EXPECT_TRUE(s.error().can_default);
    EXPECT_FALSE(tables_.Used());
  }
}

TEST_F(TableErrorsTest, ATableHeldElsewhereCannotBeCreatedAndFailsToOpenQuietly) {
  MakeData();
  ASSERT_TRUE(tables_.CloseAll().ok());
  // The hold lasts until the end of the test, so the creation and both opens below all meet a held
  // file.
  HeldFile held("data.dbf");
  ASSERT_TRUE(held.held());
  Status created = CreateStructureTable(tables_, "data");
  ASSERT_TRUE(created.is_error());
  EXPECT_EQ(ErrorMessage(created.error()), "Error DBFNTX/1004  Create error: data.dbf");
  // ErrorMessage leaves the DOS code out of its text, so the code is compared on its own.
  EXPECT_EQ(created.error().os_code, 32);
  // Not cut by the refused creation (the size, since a held file cannot be
  // read everywhere).
  EXPECT_EQ(std::filesystem::file_size("data.dbf"), 67u);

  platform::ScriptedConsole console;
  BatchRun run(console, "http://search.test");
  // Run as a step, the failed open counts as done: the result is true, no alert appears and the
  // area stays without a table.
  EXPECT_TRUE(run.steps().Do(46, [&] { return run.tables().Use("data"); }));
  EXPECT_TRUE(console.alerts().empty());
  EXPECT_FALSE(run.tables().Used());
  // Called outside Do, the open gives its error back to the caller.
  Status s = run.tables().Use("data");
  EXPECT_EQ(ErrorMessage(s.error()), "Error DBFNTX/1001  Open error: data.dbf");
  EXPECT_EQ(s.error().os_code, 32);
}

}  // namespace
}  // namespace citewalk::testing
