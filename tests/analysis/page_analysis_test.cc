// The page analysis as the user meets it: saved pages in a working
// directory, a real run, and the rows that end up in citing.dbf.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_citewalk.h"

namespace citewalk::testing {
namespace {

// A results page: a head whose results line is `results_line`, then one
// three-line row (number cell, patent link, title) per entry of
// `row_lines`, each holding "top>"; the middle line is the row line.
std::string ResultsPage(const std::string& results_line, const std::vector<std::string>& row_lines,
                        const std::string& tail = "</TABLE>\n</BODY>\n</HTML>\n") {
  std::string page =
      "<HTML>\n<HEAD><TITLE>Search Results</TITLE></HEAD>\n<BODY>\n" + results_line + "\n<TABLE>\n";
  int n = 1;
  for (const std::string& row_line : row_lines) {
    // The number cell ends its line right after the marker cell, so the entry from row_lines
    // stands alone on the line that follows.
    page += "<TR><TD valign=top>" + std::to_string(n++) + "</TD>\n";
    page += row_line + "\n";
    page += "<TD valign=top><A HREF=/t>A clamp for holding round stock</A></TD></TR>\n";
  }
  return page + tail;
}

// Head("5123456", "35") ends in "REF/5123456</B>: 35 patents.", and an earlier </B> stands before
// REF/. The patent number and the count are thus read from a line with two such tags.
std::string Head(const std::string& patnr, const std::string& count) {
  return "<B>Results of Search in db for:</B><BR>REF/" + patnr + "</B>: " + count + " patents.";
}

// A row line whose patent link reads `link_text`.
std::string Link(const std::string& link_text) {
  return "<TD valign=top><A HREF=/netacgi/nph-Parser?p=1&s1=x.PN.>" + link_text + "</A></TD>";
}

// The given text is the whole line after the title marker, which is where the single-document
// cases expect the number to be found.
std::string SinglePage(const std::string& following_line) {
  return "<HTML><HEAD>\n<TITLE>Single Document</TITLE>\n" + following_line +
         "\n</HEAD><BODY>A single patent matched.</BODY></HTML>\n";
}

const char kNoMatch[] =
    "<HTML><BODY>\n<H2>No patents have matched your query</H2>\n</BODY></HTML>\n";

// One run of the program: the pages saved beforehand, the keys typed, and the table expected
// afterwards. Expected rows give the searched patent, the count and the citing patent, in that
// order.
struct Case {
  const char* name;
  std::vector<std::string> pages;  // p1.htm, p2.htm, ...
  std::vector<CitingRow> rows;     // expected rows of citing.dbf
  std::string input = "";          // empty: the page count and Enter
};

// Saves the pages as p1.htm onwards in a scratch folder, runs the real program there and compares
// the whole table, row order included. It also requires exit status 0, so a run that is meant to
// fail needs a test of its own.
void CheckRun(const Case& c) {
  SCOPED_TRACE(c.name);
  ScratchDir dir;
  for (size_t i = 0; i < c.pages.size(); ++i) {
    dir.Write("p" + std::to_string(i + 1) + ".htm", c.pages[i]);
  }
  // The list is the same for each case, yet the expected first column follows the page: a page
  // naming 4567890 gives 4567890 and not 5123456.
  dir.Write("list.txt", "5123456\r\n");
  std::string input = c.input.empty() ? std::to_string(c.pages.size()) + "\r" : c.input;
  RunResult run = RunCitewalk(dir, RunOptions{input});
  EXPECT_EQ(run.exit_status, 0) << run.err;
  std::optional<std::string> citing = dir.Read("citing.dbf");
  // A fatal assertion leaves this function at once, which keeps the next line from reading a file
  // that is not there. It needs the function to return void.
  ASSERT_TRUE(citing.has_value());
  CitingTable table = ReadCitingTable(*citing);
  ASSERT_TRUE(table.ok);
  EXPECT_EQ(table.rows, c.rows);
}

TEST(PageAnalysisTest, WorkedExamples) {
  std::string results_line = "Results of Search for REF/5123456</B>: 35 patents.";
  std::string tag = "<A HREF=\"/r/765\">";
  // Pins the layout the example depends on: the tag fills bytes 1 to 17, the number bytes 18 to
  // 26, and </A> starts at byte 27.
  ASSERT_EQ(tag.size(), 17u);
  std::string row_line = tag + "7,654,321</A></TD>";
  // 35 reported, two row lines: the chain runs off the end after two rows.
  CheckRun({"results and row line",
            {ResultsPage(results_line, {row_line, Link("7,012,345")})},
            {Row("5123456", "35", "7654321"), Row("5123456", "35", "7012345")}});
}

// Covers how a page is classified before any row is looked at. On a single-document page the
// number starts 4 bytes after the position of REF/, and a missing REF/ counts as position 0. Byte
// 4 of <A href="x"> is the h, so the text up to the quote is href=. Without a closing quote the
// number is blank, but the row is still stored with count 1. In the last case 3 is typed for two
// saved pages, and the missing third adds no row.
TEST(PageAnalysisTest, PageKinds) {
  const Case cases[] = {
      {"no match", {kNoMatch}, {}},
      {"no match wins over single document",
       {"<TITLE>Single Document</TITLE>\nREF/4567890\"\nNo patents have matched\n"},
       {}},
      {"single document: after the last REF/, before the first quote",
       {SinglePage("<A HREF=\"/x?s1=REF/1111111&RS=REF/4567890\">cited by</A>")},
       {Row("4567890", "1", "")}},
      {"single document marker on the last line",
       {"<HTML>\n<TITLE>Single Document"},
       {Row("", "1", "")}},
      {"single document without a quote after REF/",
       {SinglePage("REF/4567890 cited")},
       {Row("", "1", "")}},
      {"single document without REF/: from the 4th byte",
       {SinglePage("<A href=\"x\">")},
       {Row("href=", "1", "")}},
      {"single document number cut to 15 bytes",
       {SinglePage("REF/12345678901234567890\"")},
       {Row("123456789012345", "1", "")}},
      {"empty page", {""}, {}},
      {"pages in order, a missing page analysed as empty",
       {ResultsPage(Head("5123456", "1"), {Link("7,654,321")}), SinglePage("REF/4567890\"")},
       {Row("5123456", "1", "7654321"), Row("4567890", "1", "")},
       "3\r"},
  };
  for (const Case& c : cases) CheckRun(c);
}

TEST(PageAnalysisTest, ReportedCount) {
  // Five row lines are more than most counts here allow, so the number of stored rows shows which
  // count the program read.
  std::vector<std::string> five = {Link("1,000,001"), Link("1,000,002"), Link("1,000,003"),
                                   Link("1,000,004"), Link("1,000,005")};
  // The count text starts 5 bytes after the position of </B>, a missing tag counting as position
  // 0, and keeps as many bytes as stand before "patent" in the line. In "abpatent ... </B>: 35
  // found" the word is at position 3, so 2 bytes are kept, a blank and a 3, and three rows follow.
  // With "patent" at position 1 nothing is kept and no row is stored. A count of 1500 raises no
  // box without a row marker, because the width error comes from storing a row.
  const Case cases[] = {
      {"no results line, row markers present", {ResultsPage("<B>Search</B>: 5 patents", five)}, {}},
      {"no </B>: the count is read from byte 5",
       {ResultsPage("AAAA2 Results of Search REF/999 patents", five)},
       {Row("", "2", "1000001"), Row("", "2", "1000002")}},
      {"patent at position 1", {ResultsPage("patent Results of Search REF/5</B>: 4 x", five)}, {}},
      {"no patent in the line", {ResultsPage("Results of Search REF/5</B>: 4 hits", five)}, {}},
      {"patent before </B>: keeps position - 1 bytes",
       {ResultsPage("abpatent Results of Search for REF/7000001</B>: 35 found", five)},
       {Row("7000001", "3", "1000001"), Row("7000001", "3", "1000002"),
        Row("7000001", "3", "1000003")}},
      {"thousands separator reads up to the comma",
       {ResultsPage(Head("5123456", "1,234"), five)},
       {Row("5123456", "1", "1000001")}},
      {"count smaller than the chain",
       {ResultsPage(Head("5123456", "2"), five)},
       {Row("5123456", "2", "1000001"), Row("5123456", "2", "1000002")}},
      {"no row marker", {ResultsPage(Head("5123456", "12"), {})}, {}},
      {"count of 1000 or more without a row marker raises nothing",
       {ResultsPage(Head("5123456", "1500"), {})},
       {}},
  };
  for (const Case& c : cases) CheckRun(c);
}

// Each case but the last two puts a single row line on a page that reports 9 patents, so one
// stored row also shows that the chain ends when the markers run out.
TEST(PageAnalysisTest, RowLines) {
  auto page = [](const std::string& row_line) {
    return std::vector<std::string>{ResultsPage(Head("5123456", "9"), {row_line})};
  };
  // For short numbers the search for > starts 10 bytes before the last </A>, and the text runs
  // from there to the next <. With 7,654,321 those bytes begin with the > of the opening tag. With
  // the 10 bytes of "Full-Text." they hold no >, so the first one found is that of </A> itself,
  // and what follows is blank, or "tail" when a later link has text behind it. Commas are dropped
  // from the result.
  const Case cases[] = {
      {"design number", page(Link("D512,345")), {Row("5123456", "9", "D512345")}},
      {"link text of 10 bytes, not a number, followed by a tag",
       page(Link("Full-Text.")),
       {Row("5123456", "9", "")}},
      {"10 digits without commas followed by a tag",
       page(Link("1234567890")),
       {Row("5123456", "9", "")}},
      {"commas in the wrong places", page(Link("1,0000,000")), {Row("5123456", "9", "")}},
      {"a 19-byte number is cut to the field's 15",
       page(Link("123,456,789,012,345")),
       {Row("5123456", "9", "123456789012345")}},
      {"a later long link: text between its </A> and the next <",
       page(Link("7,654,321") + "<A HREF=/f>Full text page</A>tail<BR>"),
       {Row("5123456", "9", "tail")}},
      {"</A> at byte 10: from the first > of the line",
       page("<A>D1,234</A>x"),
       {Row("5123456", "9", "D1234")}},
      {"</A> at byte 11: from the first byte of the line",
       page("<A>D12,345</A>x"),
       {Row("5123456", "9", "D12345")}},
      {"</A> before byte 10: the blank end of the line",
       page("</A>7,654,321<"),
       {Row("5123456", "9", "")}},
      {"no </A>", page("<TD valign=top>7,654,321</TD>"), {Row("5123456", "9", "")}},
      {"row marker on the last line",
       {ResultsPage(Head("5123456", "5"), {Link("7,654,321")}, "<TR><TD valign=top>")},
       {Row("5123456", "5", "7654321"), Row("5123456", "5", "")}},
      {"CR LF page",
       {"Results of Search REF/6000000</B>: 1 patent\r\n<TD valign=top>\r\n" + Link("6,1") +
        "\r\n"},
       {Row("6000000", "1", "61")}},
  };
  // A line that yields no number still has to give a row with a blank citing patent; such rows are
  // expected, not skipped.
  for (const Case& c : cases) CheckRun(c);
}

// Patents numbered 10,000,000 and above, and design patents from
// D1,000,000 on: the site writes them with commas in 10 bytes or more, and
// lists the newest first.
TEST(PageAnalysisTest, NumbersOfTenBytesOrMore) {
  // The number here fills the 10 bytes before </A>, so no > is among them. A reading by that
  // distance alone would give a blank.
  const std::string site_row =
      "<TD valign=top><A  HREF=/netacgi/nph-Parser?Sect1=PTO2&Sect2=HITOFF&p=1&u=%2Fnetahtml%2F"
      "PTO%2Fsearch-adv.htm&r=1&f=G&l=50&d=PTXT&S1=6103599.UREF.&OS=ref/6103599&RS=REF/6103599>"
      "11,009,630</A></TD>";
  // The list crosses the border on purpose: 11,009,630 has 10 bytes, RE1,234,567 has 11 and
  // 9,999,999 has 9. Long and short forms on one page must each come out whole and in page order.
  CheckRun({"as the site writes them, newest first",
            {ResultsPage(Head("6103599", "7"),
                         {site_row, Link("10,000,000"), Link("D1,000,000"), Link("RE1,234,567"),
                          Link("PP1,234,567"), Link("9,999,999"), Link("D512,345")})},
            {Row("6103599", "7", "11009630"), Row("6103599", "7", "10000000"),
             Row("6103599", "7", "D1000000"), Row("6103599", "7", "RE1234567"),
             Row("6103599", "7", "PP1234567"), Row("6103599", "7", "9999999"),
             Row("6103599", "7", "D512345")}});
  // The number's link is not the line's last: the text after the last one.
  CheckRun({"a later link after an 8-digit number",
            {ResultsPage(Head("6103599", "1"),
                         {Link("11,009,630") + "<A HREF=/f>Full text page</A>tail<BR>"})},
            {Row("6103599", "1", "tail")}});
}

// An answer that is zero, negative, not a number or empty handles no page, yet the run still ends
// with status 0 and an empty citing.dbf. The fraction is not rounded up: with 2.9 pages 1 and 2
// are handled and page 3 is left out.
TEST(PageAnalysisTest, CountsThatMatchNoPage) {
  // The answer serves both as the typed input and as the case's name, so a failure shows which one
  // was typed.
  for (const char* answer : {"0\r", "-1\r", "abc\r", "\r"}) {
    CheckRun({answer, {ResultsPage(Head("5123456", "1"), {Link("7,654,321")})}, {}, answer});
  }
  CheckRun({"2.9 handles two pages",
            {SinglePage("REF/1\""), SinglePage("REF/2\""), SinglePage("REF/3\"")},
            {Row("1", "1", ""), Row("2", "1", "")},
            "2.9\r"});
}

// A count too wide for TC: each row's store into TC fails; "Default"
// leaves "***" there and goes on with the store of CITING.
TEST(PageAnalysisTest, DataWidthErrorContinuedWithDefault) {
  // The keys are the page count with Enter, then one d for each row, since both stores of 1200
  // raise a box of their own.
  CheckRun({"default twice",
            {ResultsPage(Head("5123456", "1200"), {Link("7,654,321"), Link("7,012,345")})},
            {Row("5123456", "***", "7654321"), Row("5123456", "***", "7012345")},
            "1\rdd"});
}

// Written out without CheckRun, because quitting ends with status 1 and leaves files that a
// finished run does not.
TEST(PageAnalysisTest, DataWidthErrorQuitEndsTheRun) {
  ScratchDir dir;
  dir.Write("p1.htm", ResultsPage(Head("5123456", "1200"), {Link("7,654,321")}));
  dir.Write("list.txt", "5123456\r\n");
  RunResult run = RunCitewalk(dir, RunOptions{"1\rq"});
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_NE(run.err.find("Error DBFNTX/1021  Data width error: TC"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("Called from CITEWALK(132)  "), std::string::npos) << run.err;
  // data.dbf staying behind is what HasRun in the walk reads as a run cut short, so a change here
  // would alter which rounds are run again.
  EXPECT_TRUE(dir.Exists("data.dbf"));
  EXPECT_FALSE(dir.Exists("list0.txt"));
  CitingTable table = ReadCitingTable(dir.Read("citing.dbf").value_or(""));
  ASSERT_TRUE(table.ok);
  // The row is already in the table when the box appears. Its count holds the stars and its citing
  // patent is blank, because the store of CITING comes after the one that failed.
  EXPECT_EQ(table.rows, (std::vector<CitingRow>{Row("5123456", "***", "")}));
}

}  // namespace
}  // namespace citewalk::testing
