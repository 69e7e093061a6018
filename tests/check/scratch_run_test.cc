// The check's real run in its scratch folder: it reads the folder it is
// given, wherever the process stands, and leaves the process's current
// folder and both folders as they were.
#include "check/scratch_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "check/folder_survey.h"
#include "support/run_citewalk.h"
#include "support/site_pages.h"

namespace citewalk::testing {
namespace {

namespace fs = std::filesystem;

std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

TEST(ScratchRunTest, RunsOnTheGivenFolderAndLeavesTheCurrentFolderAlone) {
  ScratchDir pages;
  pages.Write("p1.htm", SiteHitPage(Era::k2014, "4088300", 2, 1, {"7,139,271", "6,000,001"}));
  pages.Write("list.txt", "4088300\r\n");
  ScratchDir elsewhere;
  const fs::path before = fs::current_path();
  fs::current_path(elsewhere.path());

  FolderSurvey survey = SurveyFolder(pages.path(), 1);
  ScratchRun run = RunInScratch(pages.path(), survey, "http://127.0.0.1:8080", nullptr);
  const fs::path during = fs::current_path();
  fs::current_path(before);

  ASSERT_TRUE(run.failure.ok()) << run.failure.message();
  EXPECT_FALSE(run.cancelled);
  ASSERT_EQ(run.rows.size(), 2u);
  EXPECT_EQ(run.rows[0].page, 1);
  EXPECT_EQ(fs::canonical(during), fs::canonical(elsewhere.path()));
  EXPECT_TRUE(Names(elsewhere.path()).empty());
  EXPECT_EQ(Names(pages.path()), (std::set<std::string>{"list.txt", "p1.htm"}));
}

}  // namespace
}  // namespace citewalk::testing
