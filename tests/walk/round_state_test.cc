// When a round of a walk counts as run: the decision on a round's files,
// and the facts read from a real folder.
#include "walk/round_state.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "support/run_citewalk.h"

namespace citewalk {
namespace {

namespace fs = std::filesystem;

// Checks when a round counts as run, first with HasRun on facts made up in memory, then with
// SurveyRound, which reads those facts from the files of a folder and their times. The steps on
// the folder build on one another: a file or its time is changed and the folder surveyed again.
// The later tests write the round record, read it back and map table rows to pages, and count the
// URLs in list2.txt.
TEST(RoundStateTest, DecidesFromTheFacts) {
  // A set of facts that counts as run; the flags not set here have to start out false. Each case
  // spoils at most one fact in a fresh copy.
  RoundFacts done;
  done.pages = 3;
  done.list2_present = true;
  done.list2_finished = true;
  done.citing_present = true;
  done.record_present = true;
  struct Case {
    const char* what;
    void (*change)(RoundFacts*);
    bool has_run;
  } cases[] = {
      {"a finished run", [](RoundFacts*) {}, true},
      {"no pages", [](RoundFacts* f) { f->pages = 0; }, false},
      {"no list2.txt", [](RoundFacts* f) { f->list2_present = false; }, false},
      {"list2.txt without its end byte", [](RoundFacts* f) { f->list2_finished = false; }, false},
      {"no citing.dbf", [](RoundFacts* f) { f->citing_present = false; }, false},
      {"data.dbf left by a run cut short", [](RoundFacts* f) { f->data_present = true; }, false},
      {"a page newer than the run", [](RoundFacts* f) { f->inputs_newer = true; }, false},
      {"the previous round run again since", [](RoundFacts* f) { f->upstream_newer = true; },
       false},
      {"no round record (a run by hand)", [](RoundFacts* f) { f->record_present = false; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RoundFacts facts = done;
    c.change(&facts);
    EXPECT_EQ(HasRun(facts), c.has_run);
  }
}

TEST(RoundStateTest, ReadsTheFactsFromAFolder) {
  testing::ScratchDir dir;
  fs::path folder(dir.path());
  EXPECT_EQ(RoundFolder(folder, 1), folder);
  EXPECT_EQ(RoundFolder(folder, 3), folder / "round3");
  EXPECT_FALSE(HasRun(SurveyRound(folder)));

  dir.Write("p1.htm", "a");
  dir.Write("p2.htm", "b");
  // p3.htm is left out: pages are counted from p1.htm up to the first gap, so pages is 2 and
  // p4.htm is ignored, even with a newer time further down.
  dir.Write("p4.htm", "d");
  dir.Write("list.txt", "1\r\n");
  dir.Write("citing.dbf", "t");
  dir.Write("list2.txt", "u\r\n\x1a");
  EXPECT_FALSE(HasRun(SurveyRound(folder)));  // no record yet
  // Written after list2.txt, because a record older than the list does not count. An empty record
  // is enough for HasRun.
  ASSERT_TRUE(WriteRoundRecord(folder.string(), RoundRecord{}).ok());
  RoundFacts facts = SurveyRound(folder);
  EXPECT_EQ(facts.pages, 2);
  EXPECT_TRUE(facts.list2_finished);
  EXPECT_TRUE(HasRun(facts));

  dir.Write("data.dbf", "left over");
  EXPECT_TRUE(SurveyRound(folder).data_present);
  fs::remove(folder / "data.dbf");

  // Call the list's first time T. p2.htm at T+5 is newer than the list; with the list also at T+5
  // it no longer is, but round.txt from about T is too old until moved to T+25. list.txt at T+6
  // then spoils the run, and the list at T+7 restores it.
  auto later = fs::last_write_time(folder / "list2.txt") + std::chrono::seconds(5);
  fs::last_write_time(folder / "p2.htm", later);
  EXPECT_TRUE(SurveyRound(folder).inputs_newer);
  fs::last_write_time(folder / "list2.txt", later);
  EXPECT_FALSE(HasRun(SurveyRound(folder)));  // the record is older than list2.txt
  fs::last_write_time(folder / "round.txt", later + std::chrono::seconds(20));
  EXPECT_TRUE(HasRun(SurveyRound(folder)));
  fs::last_write_time(folder / "list.txt", later + std::chrono::seconds(1));
  EXPECT_FALSE(HasRun(SurveyRound(folder)));
  // p4.htm lies past the pages a run takes: it does not count.
  fs::last_write_time(folder / "list2.txt", later + std::chrono::seconds(2));
  fs::last_write_time(folder / "p4.htm", later + std::chrono::seconds(9));
  EXPECT_TRUE(HasRun(SurveyRound(folder)));

  // The list the round was fetched from, written again after its run.
  dir.Write("upstream.txt", "u\r\n\x1a");
  fs::last_write_time(folder / "upstream.txt", later);
  EXPECT_FALSE(SurveyRound(folder, folder / "upstream.txt").upstream_newer);
  fs::last_write_time(folder / "upstream.txt", later + std::chrono::seconds(3));
  EXPECT_FALSE(HasRun(SurveyRound(folder, folder / "upstream.txt")));
  EXPECT_EQ(UpstreamList(folder, 1), fs::path());
  EXPECT_EQ(UpstreamList(folder, 3), folder / "round2" / "list2.txt");

  dir.Write("list2.txt", "u\r\n");
  EXPECT_FALSE(SurveyRound(folder).list2_finished);
}

TEST(RoundStateTest, TheRecordGivesEachRowItsPage) {
  testing::ScratchDir dir;
  RoundRecord record;
  // Page, first row, number of rows: page 1 gave rows 1 and 2, page 2 none, page 3 row 3.
  record.pages = {{1, 1, 2}, {2, 0, 0}, {3, 3, 1}};
  ASSERT_TRUE(WriteRoundRecord(dir.path(), record).ok());
  RoundRecord read;
  ASSERT_TRUE(ReadRoundRecord(dir.path(), &read));
  EXPECT_EQ(PagesOfRows(read, 3), (std::vector<int64_t>{1, 1, 3}));
  EXPECT_EQ(PagesOfRows(read, 4), std::vector<int64_t>());  // a row no page gave
  EXPECT_EQ(PagesOfRows(read, 2), std::vector<int64_t>());  // a page's row past the table
  // A record cut short, or one whose total does not add up, is none.
  for (const char* bytes : {"1 1 2\n", "1 1 2\nrows 3\n", "x\nrows 0\n"}) {
    dir.Write("round.txt", bytes);
    EXPECT_FALSE(ReadRoundRecord(dir.path(), &read)) << bytes;
  }
}

TEST(RoundStateTest, CountsUrlLines) {
  testing::ScratchDir dir;
  struct Case {
    std::string bytes;
    int64_t lines;
  } cases[] = {
      {"\x1a", 0},
      {"", 0},
      {"http://a/1\r\n\x1a", 1},
      {"http://a/1\r\nhttp://a/2\r\n\x1a", 2},
      {"http://a/1\r\n\r\n   \r\nhttp://a/2\x1a", 2},
      {"http://a/1\r\n\x1ahttp://after/the/end\r\n", 1},
  };
  // Counting stops at 0x1A or the end of the file, skips lines that are empty or blank, and takes
  // a last line without CR LF.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    dir.Write("list2.txt", c.bytes);
    EXPECT_EQ(CountUrlLines(fs::path(dir.path()) / "list2.txt"), c.lines);
  }
  // The -1 keeps a missing file apart from an empty one, which gives 0.
  EXPECT_EQ(CountUrlLines(fs::path(dir.path()) / "missing.txt"), -1);
}

}  // namespace
}  // namespace citewalk
