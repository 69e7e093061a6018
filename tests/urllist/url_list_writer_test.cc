// The URL list as the user meets it: pages in a working directory, a real
// run, and what lands on standard output, in list0.txt and list2.txt.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/run_citewalk.h"
#include "urllist/url_list_writer.h"

namespace citewalk::testing {
namespace {

const std::string kServer = "http://search.test";
const std::string kPrefix =
    "/netacgi/nph-Parser?Sect1=PTO2&Sect2=HITOFF&u=%2Fnetahtml%2FPTO%2Fsearch-adv.htm"
    "&r=1&p=1&f=G&l=50&d=PTXT&S1=";

std::string Ref(const std::string& x) {
  return kServer + kPrefix + x + ".UREF.&OS=ref/" + x + "&RS=REF/" + x;
}
std::string Pn(const std::string& y) {
  return kServer + kPrefix + y + ".PN.&OS=pn/" + y + "&RS=PN/" + y;
}

// list0.txt for these URLs: CR LF before each, a final CR LF, then 0x1A.
std::string List0(const std::vector<std::string>& urls) {
  std::string bytes;
  for (const std::string& url : urls) bytes += "\r\n" + url;
  // Without URLs this leaves CR LF and 0x1A, the same bytes OldListIsReplaced spells out.
  return bytes + "\r\n\x1A";
}

// The count is free text, not compared with the size of numbers, so a case can announce 5 patents
// and list 2, or write "1,234".
std::string ResultsPage(const std::string& patnr, const std::string& count,
                        const std::vector<std::string>& numbers) {
  std::string page = "<HTML><BODY>\n<B>Results of Search in db for:</B> REF/" + patnr +
                     "</B>: " + count + " patents.\n<TABLE>\n";
  for (const std::string& number : numbers) {
    page += "<TR><TD valign=top>#</TD>\n<TD valign=top><A HREF=/n>" + number + "</A></TD>\n";
    page += "<TD valign=top><A HREF=/t>Means for joining two panels</A></TD></TR>\n";
  }
  return page + "</TABLE></BODY></HTML>\n";
}

std::string SinglePage(const std::string& patnr) {
  return "<HTML><HEAD>\n<TITLE>Single Document</TITLE>\n<A HREF=\"/x?s=REF/" + patnr +
         "\">x</A>\n</HEAD></HTML>\n";
}

struct Written {
  RunResult run;
  std::optional<std::string> list0;
  std::optional<std::string> list2;
};

Written RunPages(const std::vector<std::string>& pages, const std::string& input = "",
                 const std::string& server = kServer) {
  ScratchDir dir;
  for (size_t i = 0; i < pages.size(); ++i) {
    dir.Write("p" + std::to_string(i + 1) + ".htm", pages[i]);
  }
  dir.Write("list.txt", "5123456\r\n");
  // An empty input stands for the page count and CR; a case with its own input has to give the
  // count as well, as "2\rdd" does.
  std::string answer = input.empty() ? std::to_string(pages.size()) + "\r" : input;
  Written written;
  written.run = RunCitewalk(dir, RunOptions{answer, server});
  written.list0 = dir.Read("list0.txt");
  written.list2 = dir.Read("list2.txt");
  return written;
}

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(UrlListWriterTest, WorkedExampleByteForByte) {
  Written w =
      RunPages({SinglePage("4567890"), ResultsPage("5123456", "2", {"7,654,321", "7,012,345"})});
  ASSERT_EQ(w.run.exit_status, 0) << w.run.err;
  // Written out in full instead of through Ref, so that a slip in kPrefix cannot cancel itself
  // out; the size check counts 130 fixed bytes after the server and the 7 digits three times.
  const std::string first =
      "http://search.test/netacgi/nph-Parser?Sect1=PTO2&Sect2=HITOFF&u=%2Fnetahtml%2FPTO%2F"
      "search-adv.htm&r=1&p=1&f=G&l=50&d=PTXT&S1=4567890.UREF.&OS=ref/4567890&RS=REF/4567890";
  ASSERT_EQ(first.size(), kServer.size() + 130 + 3 * 7);
  std::string urls = "\r\n" + first + "\r\n" + Pn("7654321") + "\r\n" + Pn("7012345") + "\r\n";
  EXPECT_EQ(w.list0, urls + "\x1A");
  // list2.txt lacks the CR LF that opens list0.txt, hence substr(2); both end in 0x1A, which must
  // not reach standard output.
  EXPECT_EQ(w.list2, urls.substr(2) + "\x1A");
  EXPECT_TRUE(EndsWith(w.run.out, urls)) << w.run.out;
  EXPECT_EQ(w.run.out.find('\x1A'), std::string::npos);
}

// The count decides the form: 1 gives one UREF query for the PATNR, a larger one a PN query for
// each row. So "1,234", read as 1, gives Ref("5123456") alone although two numbers are listed, and
// a count of 2 over three numbers gives two PN queries.
TEST(UrlListWriterTest, RowGroups) {
  struct Case {
    const char* name;
    std::vector<std::string> pages;
    // Expected in file order. With 5 announced and 2 listed the group is still open, so the
    // SinglePage row of the same PATNR falls into it and gives Pn(""), not a UREF query; a row of
    // another PATNR closes an open group early.
    std::vector<std::string> urls;
  } cases[] = {
      {"no rows", {}, {}},
      {"blank PATNR with TC 1", {"<TITLE>Single Document"}, {Ref("")}},
      {"empty CITING inside a group",
       {ResultsPage("5123456", "4", {"7,654,321"}) + "<TD valign=top>"},
       {Pn("7654321"), Pn("")}},
      {"count read as 1 gives a reference query",
       {ResultsPage("5123456", "1,234", {"7,654,321", "7,012,345"})},
       {Ref("5123456")}},
      {"single document row joins an unfinished group",
       {ResultsPage("4567890", "5", {"7,654,321", "7,012,345"}), SinglePage("4567890")},
       {Pn("7654321"), Pn("7012345"), Pn("")}},
      {"group ends at another PATNR",
       {ResultsPage("4567890", "5", {"1", "2", "3"}), ResultsPage("5123456", "2", {"4", "5"})},
       {Pn("1"), Pn("2"), Pn("3"), Pn("4"), Pn("5")}},
      {"a run longer than TC is split after TC rows",
       {ResultsPage("4567890", "2", {"1", "2", "3"}), ResultsPage("4567890", "1", {"4"})},
       {Pn("1"), Pn("2"), Ref("4567890")}},
      {"8-digit patents, newest first",
       {ResultsPage("6103599", "3", {"11,009,630", "10,000,000", "9,999,999"})},
       {Pn("11009630"), Pn("10000000"), Pn("9999999")}},
      {"15-byte PATNR written whole", {SinglePage("123456789012345")}, {Ref("123456789012345")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Written w = RunPages(c.pages, c.pages.empty() ? "0\r" : "");
    EXPECT_EQ(w.run.exit_status, 0) << w.run.err;
    EXPECT_EQ(w.list0, List0(c.urls));
    std::string console = List0(c.urls);
    console.pop_back();
    EXPECT_TRUE(EndsWith(w.run.out, console)) << w.run.out;
  }
}

// The forms as the list builds them, for numbers of every length a field
// holds and longer, padded with blanks as a field pads them or not.
TEST(UrlListWriterTest, QueryFormsForEveryNumberLength) {
  const std::string digits = "123456789012345678901";
  for (size_t length = 0; length <= digits.size(); ++length) {
    const std::string number = digits.substr(0, length);
    for (size_t blanks : {0, 1, 8, 15}) {
      const std::string field = number + std::string(blanks, ' ');
      SCOPED_TRACE("\"" + field + "\"");
      EXPECT_EQ(ReferenceQuery(kServer, field), Ref(number));
      EXPECT_EQ(PatentNumberQuery(kServer, field), Pn(number));
    }
  }
  // Blanks are cut at the end only; the one inside the number stays as it is, not encoded.
  EXPECT_EQ(PatentNumberQuery(kServer, "12 4     "), Pn("12 4"));
}

// Rows whose TC could not hold the count (continued with "Default") would
// start a group of no rows; they are passed over and the walk goes on.
TEST(UrlListWriterTest, RowsWithAnOverflowedCountArePassedOver) {
  // The input gives 2 pages and then d twice to go on past the count errors. The last page's UREF
  // query shows that the walk did not stop at the skipped rows.
  Written w = RunPages(
      {ResultsPage("5123456", "1200", {"7,654,321", "7,012,345"}), SinglePage("4567890")}, "2\rdd");
  EXPECT_EQ(w.run.exit_status, 0) << w.run.err;
  EXPECT_EQ(w.list0, List0({Ref("4567890")}));
}

TEST(UrlListWriterTest, ExactBytesReachFileAndRedirectedOutput) {
  Written w = RunPages({ResultsPage("5123456", "2", {"7\t65\x01", "7 012"})});
  EXPECT_EQ(w.list0, List0({Pn("7\t65\x01"), Pn("7 012")}));
  EXPECT_TRUE(EndsWith(w.run.out, "\r\n" + Pn("7\t65\x01") + "\r\n" + Pn("7 012") + "\r\n"));
}

TEST(UrlListWriterTest, OldListIsReplaced) {
  ScratchDir dir;
  // Far longer than the new contents, so a file overwritten without being cut would show leftover
  // bytes.
  dir.Write("list0.txt", std::string(5000, 'x'));
  dir.Write("list2.txt", std::string(5000, 'y'));
  dir.Write("list.txt", "5123456\r\n");
  RunResult run = RunCitewalk(dir, RunOptions{"0\r"});
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(dir.Read("list0.txt"), "\r\n\x1A");
  EXPECT_EQ(dir.Read("list2.txt"), "\x1A");
}

TEST(UrlListWriterTest, SearchServerFromTheEnvironment) {
  // The server's closing slash must go, as kPrefix opens with one.
  Written w = RunPages({SinglePage("4567890")}, "", "https://mirror.test:8080/");
  EXPECT_EQ(w.list0, "\r\nhttps://mirror.test:8080" + kPrefix +
                         "4567890.UREF.&OS=ref/4567890&RS=REF/4567890\r\n\x1A");
}

TEST(UrlListWriterTest, UnusableSearchServerIsRefusedBeforeThePrompt) {
  for (const char* value : {"mirror.test", "ftp://mirror.test", "http://a b", "http://a\x7f"}) {
    SCOPED_TRACE(value);
    ScratchDir dir;
    RunResult run = RunCitewalk(dir, RunOptions{"1\r", std::string(value)});
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("citewalk: CITEWALK_SEARCH_SERVER ", 0), 0u) << run.err;
    // The first line break is also the last byte, so the message is exactly one line.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    EXPECT_FALSE(dir.Exists("temp.dbf"));
  }
}

// list0.txt cannot be created: here a directory stands in its place.
class ListCreateErrorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.Write("p1.htm", SinglePage("4567890"));
    dir_.Write("list.txt", "5123456\r\n");
    // Opening a directory for writing fails whatever rights the tests run with. If this step
    // fails, the ASSERT keeps the test body from running.
    ASSERT_TRUE(std::filesystem::create_directory(dir_.PathOf("list0.txt")));
  }
  ScratchDir dir_;
};

TEST_F(ListCreateErrorTest, QuitWritesTheReport) {
  RunResult run = RunCitewalk(dir_, RunOptions{"1\rq"});
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_TRUE(EndsWith(run.err,
                       "\r\nError TERM/2013  Create error: list0.txt (DOS Error 5)"
                       "\r\nCalled from SET(0)  \r\nCalled from CITEWALK(146)  "))
      << run.err;
  // A run that quits here leaves its data.dbf behind and does not get as far as list2.txt.
  EXPECT_TRUE(dir_.Exists("data.dbf"));
  EXPECT_FALSE(dir_.Exists("list2.txt"));
}

TEST_F(ListCreateErrorTest, RetryThenDefaultWritesToTheConsoleOnly) {
  // The keys are the page count and CR, r to try again, which meets the same directory and reports
  // once more, then d to go on without list0.txt.
  RunResult run = RunCitewalk(dir_, RunOptions{"1\rrd"});
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_TRUE(EndsWith(run.out, "\r\n" + Ref("4567890") + "\r\n")) << run.out;
  size_t first = run.err.find("Create error");
  ASSERT_NE(first, std::string::npos) << run.err;
  EXPECT_NE(run.err.find("Create error", first + 1), std::string::npos) << "shown again on Retry";
  // list2.txt exists but stays empty, without even the 0x1A that a run with no rows writes.
  EXPECT_EQ(dir_.Read("list2.txt"), "");
  EXPECT_FALSE(dir_.Exists("data.dbf"));
}

}  // namespace
}  // namespace citewalk::testing
