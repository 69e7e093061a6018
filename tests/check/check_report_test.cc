// How the check's warnings look: marked (and coloured) for a terminal, plain
// text otherwise, with page content shown exactly only in plain text.
#include "check/check_report.h"

#include <gtest/gtest.h>

namespace citewalk {
namespace {

TEST(CheckReportTest, WarningsStandOutOnlyOnATerminal) {
  FolderSurvey survey;
  survey.pages = 2;
  survey.page_files = {PageState::kMissing, PageState::kPresent};
  survey.last_present = 2;
  survey.first_page_present = false;
  survey.list_present = survey.list_readable = true;
  ScratchRun run;
  PageFindings page;
  page.page = 2;
  page.lines = 9;
  page.patent = "51\x1b[2J";
  page.count_text = "3 patents";
  page.count = Number::Whole(3);
  page.results_line = page.count_marker = page.patent_word = page.row_marker = true;
  page.first_row = 1;
  run.pages = {page};

  struct Case {
    CheckStyle style;
    const char* warning;
    const char* patent;
  } cases[] = {
      {{false, false}, "\nwarning: p1.htm is missing", "51\x1b[2J"},
      {{true, false}, "\n!! warning: p1.htm is missing", "51?[2J"},
      {{true, true}, "\n\x1b[1;33m!! warning: p1.htm is missing", "51?[2J"},
  };
  for (const Case& c : cases) {
    CheckReport report = FormatCheck("folder", survey, {}, run, c.style);
    EXPECT_NE(report.text.find(c.warning), std::string::npos) << report.text;
    EXPECT_NE(report.text.find(std::string(" ") + c.patent + " "), std::string::npos)
        << report.text;
    EXPECT_EQ(report.warnings, 2) << report.text;  // the missing page, and 3 reported but 0 listed
  }
}

}  // namespace
}  // namespace citewalk
