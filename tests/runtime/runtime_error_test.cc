/*
 * Pins the exact text of the error message, the error report and the cancel report, down to blanks
 * and line breaks. OpenError supplies a filled-in error that the report tests use as it is or
 * extend, while the message test builds its own from a table. The number passed beside the error
 * or the levels is printed with the CITEWALK level, which closes the list.
 */
#include "runtime/runtime_error.h"

#include <gtest/gtest.h>

namespace citewalk {
namespace {

RuntimeError OpenError() {
  // os_code keeps its default here, and the report of this error carries no DOS note.
  RuntimeError e;
  e.subsystem = "DBFNTX";
  e.subcode = 1001;
  e.gencode = 21;
  e.description = "Open error";
  e.filename = "data.dbf";
  e.levels = {CallLevel{"DBUSEAREA", 0}};
  return e;
}

TEST(ErrorMessageTest, BuildsFromTheFieldsThatArePresent) {
  struct Case {
    const char* subsystem;
    int subcode;
    const char* description;
    const char* file;
    const char* operation;
    Severity severity;
    const char* expected;
  } cases[] = {
      {"DBFNTX", 1001, "Open error", "data.dbf", "", Severity::kError,
       "Error DBFNTX/1001  Open error: data.dbf"},
      {"DBFNTX", 1021, "Data width error", "", "TC", Severity::kError,
       "Error DBFNTX/1021  Data width error: TC"},
      {"BASE", 1003, "Variable does not exist", "x.dbf", "PATNR", Severity::kError,
       "Error BASE/1003  Variable does not exist: x.dbf"},
      {"", 0, "", "", "", Severity::kWarning, "Warning ?\?\?/?\?\?"},
      {"TERM", 2013, "", "", "", Severity::kError, "Error TERM/2013"},
  };
  for (const Case& c : cases) {
    RuntimeError e;
    e.subsystem = c.subsystem;
    e.subcode = c.subcode;
    e.description = c.description;
    e.filename = c.file;
    e.operation = c.operation;
    e.severity = c.severity;
    EXPECT_EQ(ErrorMessage(e), c.expected);
  }
}

TEST(ErrorReportTest, EndsEachLevelWithTwoBlanksAndNoFinalLineBreak) {
  EXPECT_EQ(ErrorReport(OpenError(), 46),
            "\r\nError DBFNTX/1001  Open error: data.dbf"
            "\r\nCalled from DBUSEAREA(0)  "
            "\r\nCalled from CITEWALK(46)  ");
}

TEST(ErrorReportTest, PutsTheOsNoteOnTheMessageLine) {
  RuntimeError e = OpenError();
  e.os_code = 2;
  // Added at the back, so it is printed after DBUSEAREA and before CITEWALK.
  e.levels.push_back(CallLevel{"__DBCREATE", 0});
  EXPECT_EQ(OsNote(e), "(DOS Error 2)");
  EXPECT_EQ(ErrorReport(e, 45),
            "\r\nError DBFNTX/1001  Open error: data.dbf (DOS Error 2)"
            "\r\nCalled from DBUSEAREA(0)  "
            "\r\nCalled from __DBCREATE(0)  "
            "\r\nCalled from CITEWALK(45)  ");
}

TEST(CancelReportTest, PutsTheInnermostLevelOnTheFirstLine) {
  EXPECT_EQ(CancelReport({CallLevel{"__ACCEPT", 0}}, 4),
            "\r\nCancelled at: __ACCEPT (0)\r\nCITEWALK (4) in citewalk\r\n");
  // With no levels, CITEWALK itself moves up to the "Cancelled at" line.
  EXPECT_EQ(CancelReport({}, 22), "\r\nCancelled at: CITEWALK (22) in citewalk\r\n");
}

}  // namespace
}  // namespace citewalk
