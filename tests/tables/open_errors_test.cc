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

using OpenErrorsTest = TablesTest;

TEST_F(OpenErrorsTest, FailuresCarryTheirValuesAndLevels) {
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
    // The 46 passed here becomes the outermost CITEWALK level of the report; the levels before it
    // come with the error.
    EXPECT_EQ(ErrorReport(s.error(), 46), c.report);
    EXPECT_TRUE(s.error().can_retry);
    EXPECT_TRUE(s.error().can_default);
    // A failed open leaves no table in the current area, so the next case starts from the same
    // state.
    EXPECT_FALSE(tables_.Used());
  }
}

TEST_F(OpenErrorsTest, ATableHeldElsewhereCannotBeCreatedAndFailsToOpenQuietly) {
  MakeData();
  // The area must let go of data.dbf first, or the hold taken next would compete with the test's
  // own open table.
  ASSERT_TRUE(tables_.CloseAll().ok());
  HeldFile held("data.dbf");
  ASSERT_TRUE(held.held());
  Status created = CreateStructureTable(tables_, "data");
  ASSERT_TRUE(created.is_error());
  EXPECT_EQ(ErrorMessage(created.error()), "Error DBFNTX/1004  Create error: data.dbf");
  EXPECT_EQ(created.error().os_code, 32);
  // Not cut by the refused creation (the size, since a held file cannot be
  // read everywhere).
  EXPECT_EQ(std::filesystem::file_size("data.dbf"), 67u);

  platform::ScriptedConsole console;
  BatchRun run(console, "http://search.test");
  // Do returns true and shows no alert although the open fails, so only Used() tells that the area
  // has no table.
  EXPECT_TRUE(run.steps().Do(46, [&] { return run.tables().Use("data"); }));
  EXPECT_TRUE(console.alerts().empty());
  EXPECT_FALSE(run.tables().Used());
  // The same open made directly returns the Status, which shows the error that the step passed
  // over.
  Status s = run.tables().Use("data");
  EXPECT_EQ(ErrorMessage(s.error()), "Error DBFNTX/1001  Open error: data.dbf");
  EXPECT_EQ(s.error().os_code, 32);
}

TEST_F(OpenErrorsTest, StructureRowsBecomeFields) {
  struct Case {
    const char* name;
    const char* field_name;
    const char* type;
    int width;
    // For type C the decimals are the high byte of the width: 15 with 2 decimals is 15 + 2 * 256 =
    // 527, stored low byte first as 0F 02, just as 999 is stored as E7 03. For type N the two
    // bytes stay separate, so 255 is the widest that fits and 256 is refused.
    int decimals;
    // The descriptor bytes 0-11 and 16-17, or empty when creation fails.
    std::string descriptor;
  } cases[] = {
      {"names and types are upper-cased", "line", "c", 999, 0,
       std::string("LINE\0\0\0\0\0\0\0C\xE7\x03", 14)},
      {"leading space and tabs are skipped", "\t \r\nab", "n", 5, 0,
       std::string("AB\0\0\0\0\0\0\0\0\0N\x05\x00", 14)},
      {"character decimals add 256 each", "x", "C", 15, 2,
       std::string("X\0\0\0\0\0\0\0\0\0\0C\x0F\x02", 14)},
      {"numeric decimals are kept", "x", "N", 8, 2,
       std::string("X\0\0\0\0\0\0\0\0\0\0N\x08\x02", 14)},
      {"numeric width 255", "x", "n", 255, 0, std::string("X\0\0\0\0\0\0\0\0\0\0N\xFF\x00", 14)},
      {"numeric width 256", "x", "n", 256, 0, ""},
      {"unknown type", "x", "d", 8, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(CreateStructureTable(tables_, "temp").ok());
    // Replace writes into the current record, so the row has to be appended before its fields are
    // filled.
    ASSERT_TRUE(tables_.Append().ok());
    ASSERT_TRUE(tables_.Replace("FIELD_NAME", Text(c.field_name)).ok());
    ASSERT_TRUE(tables_.Replace("FIELD_TYPE", Text(c.type)).ok());
    ASSERT_TRUE(tables_.Replace("FIELD_LEN", Number::Whole(c.width)).ok());
    ASSERT_TRUE(tables_.Replace("FIELD_DEC", Number::Whole(c.decimals)).ok());
    Status s = CreateFromStructure(tables_, "made", "temp");
    if (c.descriptor.empty()) {
      ASSERT_TRUE(s.is_error());
      EXPECT_EQ(ErrorMessage(s.error()), "Error DBFNTX/1004  Create error: made.dbf");
      // The structure table itself opened, so no DBUSEAREA level stands inside __DBCREATE here.
      EXPECT_EQ(Levels(s), "__DBCREATE(0)");
      continue;
    }
    ASSERT_TRUE(s.ok());
    ASSERT_TRUE(tables_.CloseAll().ok());
    std::string bytes = Bytes("made.dbf");
    // The first field descriptor follows the 32-byte file header. Its bytes 0-11 are the
    // zero-padded name and the type letter, and its bytes 16-17, at 48 in the file, are the width
    // and decimals.
    EXPECT_EQ(bytes.substr(32, 12) + bytes.substr(48, 2), c.descriptor);
  }
}

}  // namespace
}  // namespace citewalk::testing
