// citewalk --check on real folders: it leaves the folder exactly as it was,
// names every case a researcher would not expect, and the rows and URLs it
// predicts are those the real run then writes.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "site/page.h"
#include "support/run_citewalk.h"
#include "support/site_pages.h"

namespace citewalk::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Every entry of a folder: its bytes and its modification time.
struct Entry {
  // Read whole, so a change of a single byte makes two snapshots differ.
  std::string bytes;
  // Catches a file that was written again with the same bytes, which a comparison of contents
  // alone would miss.
  fs::file_time_type modified;
  bool operator==(const Entry&) const = default;
};
using Snapshot = std::map<std::string, Entry>;

// The map sorts the entries by name, so two snapshots compare equal whatever order the directory
// iterator gives. Files added or removed show up as a difference in keys. Subfolders are not
// entered.
Snapshot Take(const ScratchDir& dir) {
  Snapshot snapshot;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    std::string name = entry.path().filename().string();
    // An entry that cannot be read still gets its place in the snapshot, under a fixed text, so
    // its appearance or removal is noticed too.
    snapshot[name] = Entry{dir.Read(name).value_or("<unreadable>"), entry.last_write_time()};
  }
  return snapshot;
}

// Builds a hit list in the site's style: upper-case tags, attribute values without quotes. `count`
// is free text and is not checked against `citing`, so a case can report "1,204" and list three
// patents.
std::string ResultsPage(const std::string& patent, const std::string& count,
                        const std::vector<std::string>& citing) {
  std::string page =
      "<HTML>\n<HEAD><TITLE>Patent Search Results: REF/" + patent +
      "</TITLE></HEAD>\n<BODY>\n<CENTER><B>Results of Search in full-text db for:</B><BR><B>REF/" +
      patent + "</B>: " + count + " patents.<BR></CENTER>\n<TABLE>\n";
  // Each patent gives one table row with two links to the same address, the first around the
  // number and the second around a title. Only the first holds a patent number, so a reader of the
  // page has to tell the two cells apart.
  for (size_t i = 0; i < citing.size(); ++i) {
    page += "<TR><TD valign=top>" + std::to_string(i + 1) + "</TD>\n";
    page += "<TD valign=top><A  HREF=/cgi/search?r=" + std::to_string(i + 1) + ">" + citing[i] +
            "</A></TD>\n";
    page += "<TD valign=top><A  HREF=/cgi/search?r=" + std::to_string(i + 1) +
            ">A title</A></TD>\n</TR>\n";
  }
  return page + "</TABLE>\n</BODY>\n</HTML>\n";
}

// The patent stands twice in the link, first after a lower-case "ref/" and then after "show=REF/".
// The page has no count and no rows.
std::string SingleDocumentPage(const std::string& patent) {
  return "<HTML>\n<HEAD>\n<TITLE>Single Document</TITLE>\n<LINK REL=\"self\" "
         "HREF=\"/cgi/search?q=ref/" +
         patent + "&amp;show=REF/" + patent + "\">\n</HEAD>\n</HTML>\n";
}

// A results page as a browser's "save as complete page" writes it:
// attribute values in quotes and, with `lower`, tags in lower case.
std::string SavedCompletePage(const std::string& patent, const std::string& count,
                              const std::vector<std::string>& citing, bool lower) {
  std::string page;
  // `in_tag` is set between '<' and '>', `in_value` from the '=' of an attribute to the end of its
  // value, and `quoted` inside quotes that the source page itself holds.
  bool in_tag = false, in_value = false, quoted = false;
  for (char c : ResultsPage(patent, count, citing)) {
    // The closing quote has to be written before the blank or '>' that ends the value. For
    // valign=top> the '>' arrives with `in_value` set, so the quote goes out first and the result
    // is valign="top">.
    if (in_value && !quoted && (c == ' ' || c == '>')) {
      page += '"';
      in_value = false;
    }
    // Follows only the quotes read from the source. Those added here go straight to `page` and
    // never pass through `c`, so they do not flip the state.
    if (c == '"') quoted = !quoted;
    // Lowers everything between '<' and '>', attribute values included. Text between tags keeps
    // its case, so "Results of Search" and "REF/" in the page body survive.
    if (in_tag && !quoted && lower)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    page += c;
    if (c == '<') in_tag = true;
    if (c == '>' && !quoted) in_tag = false;
    // Without the `in_value` test the second '=' in HREF=/cgi/search?r=1 would open another quote
    // in the middle of the address. An '=' outside a tag is left alone.
    if (in_tag && c == '=' && !quoted && !in_value) {
      page += '"';
      in_value = true;
    }
  }
  return page;
}

// Holds one of the phrases by which the check knows a page, so it draws no warning by itself. The
// cases use it as a filler page that brings no rows.
const std::string kNoMatchPage =
    "<HTML><BODY>\n<P>No patents have matched your query</P>\n</BODY></HTML>\n";

// The rows section of the check's output: citing.dbf's fields at full width
// and the URL of each row ("-" for none).
struct Predicted {
  std::vector<CitingRow> rows;
  // Can be shorter than `rows`, since a row shown with "-" adds nothing here. It is compared with
  // the lines of list2.txt, not matched row by row.
  std::vector<std::string> urls;
  // Stays -1 when the output does not say how many rows cited.dbf gets. CitedRows gives the same
  // value for a file without a full header, so "not predicted" and "not written" compare equal.
  long cited_rows = -1;
};

// Reads the output by position, so it depends on the exact column layout of the check's table. An
// output without the table header gives no rows and no URLs.
Predicted ReadPrediction(const std::string& out) {
  Predicted predicted;
  size_t at = out.find("\nrow    page");
  if (at != std::string::npos) {
    // Steps over the header line. The search starts at `at` + 1 because `at` stands on the line
    // end before the header.
    at = out.find('\n', at + 1) + 1;
    // An empty line ends the table.
    while (at < out.size() && out[at] != '\n') {
      size_t end = out.find('\n', at);
      std::string line = out.substr(at, end - at);
      // The columns are 15, 3 and 15 characters wide with one character between them: 17 to 31, 33
      // to 35 and 37 to 51. The URL takes the rest of the line from 53. The padding blanks are
      // kept, because the rows of citing.dbf are compared with theirs.
      predicted.rows.push_back(
          CitingRow{line.substr(17, 15), line.substr(33, 3), line.substr(37, 15)});
      if (line.substr(53) != "-") predicted.urls.push_back(line.substr(53));
      at = end + 1;
    }
  }
  size_t cited = out.find("cited.dbf gets ");
  // The phrase is 15 characters long, and std::stol stops at the first character after the digits.
  // Some warnings about list.txt use the same phrase, and the first place found is the one read.
  if (cited != std::string::npos) predicted.cited_rows = std::stol(out.substr(cited + 15));
  return predicted;
}

// Splits list2.txt at CR LF after taking off one end-of-file byte 1A. "a\r\nb\r\n\x1a" gives "a"
// and "b", and an empty file gives no lines. Text after the last CR LF is not returned.
std::vector<std::string> Lines(std::string list2) {
  if (!list2.empty() && list2.back() == '\x1a') list2.pop_back();
  std::vector<std::string> lines;
  size_t at = 0;
  for (size_t end; (end = list2.find("\r\n", at)) != std::string::npos; at = end + 2) {
    lines.push_back(list2.substr(at, end - at));
  }
  return lines;
}

// Reads the row count from the header of a DBF file, where bytes 4 to 7 hold it with the lowest
// byte first. A text shorter than 8 bytes, such as the empty one used for a missing file, gives
// -1.
long CitedRows(const std::string& cited) {
  if (cited.size() < 8) return -1;
  long count = 0;
  // Goes from the highest byte down: 02 01 00 00 gives 0, 0, 1 and then 1 * 256 + 2 = 258. The
  // cast keeps bytes from 80 up from counting as negative where char is signed.
  for (int i = 7; i >= 4; --i) count = count * 256 + static_cast<unsigned char>(cited[i]);
  return count;
}

// Standard output without CRs: the Windows build writes its text with CR LF.
std::string WithoutCr(std::string text) {
  std::erase(text, '\r');
  return text;
}

// One folder to set up and what --check has to say about it. The same folder then goes through a
// real run, whose files have to match the prediction.
struct Folder {
  const char* name;
  std::map<std::string, std::string> files;
  // Empty lets the check count the pages itself. Otherwise the first argument is N, and the real
  // run gets the same number as its answer.
  std::vector<std::string> arguments;  // after --check
  // In these cases 3 goes with at least one warning and 0 with none.
  int status;
  // Each text has to stand right after "warning: ", so it is the beginning of a warning, though it
  // may stop early. The number of texts must equal the number of warnings printed.
  std::vector<std::string> warnings;  // parts of the warnings expected, in order
};

// A results page with its HREF values in quotes, nothing else changed.
std::string HrefsQuoted(const std::string& page) {
  std::string quoted = page;
  // The search goes on from the closing quote just added, so a link is never quoted twice. The 5
  // is the length of "HREF=".
  for (size_t at = 0; (at = quoted.find("HREF=", at)) != std::string::npos;) {
    quoted.insert(at + 5, "\"");
    // The closing quote goes directly before '>', which is right only where HREF is the last
    // attribute of its tag, as in the links of ResultsPage.
    at = quoted.find('>', at);
    quoted.insert(at, "\"");
  }
  return quoted;
}

// Hits `first`.. of a search, `n` of them, newest first as the site lists
// them: 8-digit numbers for the first 60 hits, 7-digit ones after them.
std::vector<std::string> NewestFirst(uint64_t first, uint64_t n) {
  // Hit 1 is 11,008,630 and hit 60 is 10,949,630; hit 61 is 9,938,999. A page of hits 51 to 100
  // therefore holds numbers of both lengths, while the order stays newest first across the change.
  std::vector<std::string> numbers;
  for (uint64_t hit = first; hit < first + n; ++hit) {
    numbers.push_back(
        WithCommas(std::to_string(hit <= 60 ? 11009630 - hit * 1000 : 9999999 - hit * 1000)));
  }
  return numbers;
}

// Pages 1..3 of the 120 patents citing 6103599, as the site writes them in `era`.
std::map<std::string, std::string> CompleteSet(Era era) {
  // The pages list 50, 50 and 20 hits, which add up to the 120 reported. That is why a complete
  // set draws no warning about its count, although no single page lists all 120.
  return {{"p1.htm", SiteHitPage(era, "6103599", 120, 1, NewestFirst(1, 50))},
          {"p2.htm", SiteHitPage(era, "6103599", 120, 2, NewestFirst(51, 50))},
          {"p3.htm", SiteHitPage(era, "6103599", 120, 3, NewestFirst(101, 20))},
          {"list.txt", "6103599\r\n"}};
}

// A 2020s hit page as a browser's "save as complete page" writes it: the
// "saved from" line, cells in lower case with quoted values, absolute links.
std::string BrowserSaved(std::string page) {
  page = "<!-- saved from url=(0055)http://search.example.org/netacgi/nph-Parser?Sect1=PTO2 -->\n" +
         page;
  // Going on after the inserted text keeps a replacement that contains `from` from being replaced
  // again without end.
  auto replace_all = [&page](const std::string& from, const std::string& to) {
    for (size_t at = 0; (at = page.find(from, at)) != std::string::npos; at += to.size()) {
      page.replace(at, from.size(), to);
    }
  };
  replace_all("<TD valign=top>", "<td valign=\"top\">");
  // Opens the quote of the address but cannot close it, because the address differs from row to
  // row. The next loop does that, and it finds only links already rewritten here, so the order
  // matters.
  replace_all("<A  HREF=/netacgi/", "<a href=\"http://search.example.org/netacgi/");
  for (size_t at = 0;
       (at = page.find("href=\"http://search.example.org/", at)) != std::string::npos;) {
    at = page.find('>', at);
    page.insert(at, "\"");
  }
  // Only an </A> that closes a table cell is lowered; one followed by anything else keeps its
  // upper case.
  replace_all("</A></TD>", "</a></td>");
  return page;
}

// Builds the table on each call, since the first case takes its files from the sample folder on
// disk.
std::vector<Folder> Folders() {
  std::map<std::string, std::string> sample;
  for (const auto& entry :
       fs::directory_iterator(std::string(CITEWALK_SOURCE_DIR) + "/examples/sample")) {
    // Binary mode keeps CR LF and any end-of-file byte as they are on disk; the check looks at
    // line ends, so a translated copy would be another input.
    std::ifstream in(entry.path(), std::ios::binary);
    sample[entry.path().filename().string()] =
        std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // A hit page holds up to 50 hits, from which the missing ranges follow. Pages 1 and 3 of 120
  // hits list 50 + 20 = 70 and lack 51 to 100. Page 2 of 135 hits with two rows covers hits 51 and
  // 52, so 1 to 50 and 53 to 135 are lacking.
  return {
      {"the sample folder",
       sample,
       {},
       3,
       {"p4.htm: the count \"1,204\" has a thousands separator",
        "p5.htm reports 12 citing patents but lists 4"}},
      {"nothing to warn about",
       {{"p1.htm", ResultsPage("5123456", "2", {"7,654,321", "D512,345"})},
        {"p2.htm", SingleDocumentPage("4567890")},
        {"p3.htm", kNoMatchPage},
        {"list.txt", "5123456\r\n4567890\r\n"}},
       {},
       0,
       {}},
      {"every warning",
       {{"p1.htm", ResultsPage("5123456", "1,204", {"7,654,321", "7,012,345", "6,999,999"})},
        {"p3.htm", ResultsPage("5222222", "1204", {"6,100,001", "6,100,002"})},
        {"p4.htm", ResultsPage("5333333", "35", {"6,200,001", "6,200,002"})},
        {"p5.htm", SingleDocumentPage("4567890")},
        {"p6.htm", ""},
        {"list.txt", "5123456\n5222222\n5333333\r\n"},
        {"p1.txt", "an old text page"},
        {"citing.dbf", "not a table"},
        {"list0.txt", "old urls"}},
       {"9"},
       3,
       {"p1.htm: the count \"1,204\" has a thousands separator", "p2.htm is missing",
        "p3.htm: the count 1204 does not fit the 3-digit TC field",
        "p3.htm reports 1204 citing patents but lists 2",
        "p4.htm reports 35 citing patents but lists 2",
        "p6.htm is empty: the run stores nothing for it; save the page of the search's results "
        "again",
        "N = 9 goes beyond the pages present (the last page present is p6.htm)",
        "list.txt has 2 line ends that are not CR LF",
        "results of an earlier run are in the folder and a run replaces them: 1 text page of "
        "p1.txt to p9.txt, citing.dbf, list0.txt",
        "the run shows an alert box 2 times: \"Error DBFNTX/1021  Data width error"}},
      {"no page at all", {{"list.txt", "5123456\r\n"}}, {}, 3, {"p1.htm is not in the folder"}},
      {"a complete set of the 2020s: 8-digit patents first, a navigation bar",
       CompleteSet(Era::k2020s),
       {},
       0,
       {}},
      {"a complete set of 2013-14", CompleteSet(Era::k2014), {}, 0, {}},
      {"a set without its middle page",
       {{"p1.htm", SiteHitPage(Era::k2014, "6103599", 120, 1, NewestFirst(1, 50))},
        {"p2.htm", SiteHitPage(Era::k2014, "6103599", 120, 3, NewestFirst(101, 20))},
        {"list.txt", "6103599\r\n"}},
       {},
       3,
       {"p1.htm and p2.htm (one search) report 120 citing patents but list 70: the run stores 70 "
        "rows for them; the folder lacks hits 51 to 100 of this search: save those hit pages too, "
        "as further pages"}},
      {"a 2020s page with a row of no citing patent is no browser's page",
       {{"p1.htm", SiteHitPage(Era::k2020s, "6103599", 135, 2, {"9,000,001", "1234567890"})},
        {"list.txt", "6103599\r\n"}},
       {},
       3,
       {"p1.htm reports 135 citing patents but lists 2: the run stores 2 rows for it; the folder "
        "lacks hits 1 to 50, 53 to 135 of this search"}},
      {"a 2020s page saved by a browser",
       {{"p1.htm", BrowserSaved(SiteHitPage(Era::k2020s, "6103599", 2, 1, NewestFirst(1, 2)))},
        {"list.txt", "6103599\r\n"}},
       {},
       3,
       {"p1.htm looks saved by a browser as a complete page (it holds </a>, valign=\"top\", "
        "href=\" "
        "where the search site writes </A>, valign=top, HREF= without quotes): the run reads its "
        "count as 2, finds 0 row lines and stores 0 rows"}},
      {"the site's other answers: documents, the error text, other searches",
       {{"p1.htm", SiteDocument(Era::k2014, "6103599", "August 15, 2000", true, {"5666353"})},
        {"p2.htm", SiteDocument(Era::k2020s, "11009630", "May 18, 2021", false, {"6103599"})},
        {"p3.htm", std::string(site::kErrorText)},
        {"p4.htm", SiteSingleDocument("(TTL/tennis+AND+racket)")},
        {"p5.htm", SiteSingleDocument("REF/4088300")},
        {"p6.htm",
         [] {
           std::string page = SiteHitPage(Era::k2014, "6103599", 2, 1, NewestFirst(1, 2));
           // The closing </B> picks out the one place where the search text is to change, and 11
           // is the length of "REF/6103599", so the tag itself stays. If the page no longer held
           // that text, replace would throw std::out_of_range. The lambda returns a string by
           // value, not a reference to its local `page`.
           return page.replace(page.find("REF/6103599</B>"), 11, "CCL/73/862");
         }()},
        {"p7.htm",
         [] {
           std::string page = SiteHitPage(Era::k2020s, "6103599", 2, 1, NewestFirst(1, 2));
           // The same replacement for the 2020s page, where </span> follows the search text. The
           // new text is longer than the 11 characters it replaces, so the page grows by two.
           return page.replace(page.find("REF/6103599</span>"), 11, "REF/6,103,599");
         }()},
        {"list.txt", "6103599\r\n"}},
       {},
       3,
       {"p1.htm is the document page of patent 6103599 (what a URL of list2.txt opens), not a hit "
        "list: the run stores nothing for it; save in its place the hit list that its "
        "\"[Referenced By]\" link opens (the patents that cite 6103599)",
        "p2.htm is the document page of patent 11009630 (what a URL of list2.txt opens), not a hit "
        "list: the run stores nothing for it; its page has no \"[Referenced By]\" link, so no "
        "patent cites 11009630 and there is no hit list to save: leave it out",
        "p3.htm is the search site's error text for a hit page past the last one",
        "p4.htm is the Single Document page of a search that is not a reference search "
        "(\"(TTL/tennis+AND+racket)\"): the run stores \"TA HTTP-EQUIV=\" as the searched patent "
        "and writes a reference query for that text",
        "p6.htm is a hit list of a search that is not a reference search (\"CCL/73/862\"): the run "
        "stores \"Results of Sear\" as the searched patent of its 2 rows",
        "p7.htm: the reference search was typed with commas (\"REF/6,103,599\"): the run stores "
        "the "
        "searched patent as \"6,103,599\", commas and all; search for REF/6103599 without commas"}},
      {"pages saved by a browser as complete pages",
       {{"p1.htm", SavedCompletePage("5123456", "2", {"7,654,321", "D512,345"}, true)},
        {"p2.htm", SavedCompletePage("5222222", "2", {"6,100,001", "6,100,002"}, false)},
        {"p3.htm", ResultsPage("5333333", "1", {"6,200,001"})},
        {"p4.htm",
         "<html>\n<head>\n<title>Single Document</title>\n<link rel=\"self\" "
         "href=\"/cgi/search?q=ref/4567890&amp;show=REF/4567890\">\n</head>\n</html>\n"},
        {"p5.htm", HrefsQuoted(ResultsPage("5444444", "5", {"6,300,001", "6,300,002"}))},
        {"list.txt", "5123456\r\n"}},
       {},
       3,
       {"p1.htm looks saved by a browser as a complete page (it holds </b>:, </a>, "
        "valign=\"top\", href=\" where the search site writes </B>:, </A>, valign=top, HREF= "
        "without quotes): the run reads its count as 0, finds 0 row lines and stores 0 rows; "
        "save the pages again with the browser's \"save page, HTML only\"",
        "p2.htm looks saved by a browser as a complete page (it holds valign=\"top\", HREF=\" "
        "where the search site writes valign=top, HREF= without quotes): the run reads its count "
        "as 2, finds 0 row lines and stores 0 rows",
        "p4.htm looks saved by a browser as a complete page (it holds <title>Single, href=\" where "
        "the search site writes <TITLE>Single, HREF= without quotes): the run does not see a "
        "single document and stores nothing for it",
        "p5.htm reports 5 citing patents but lists 2: the run stores 2 rows for it"}},
      {"pages under other names",
       {{"p1.html", ResultsPage("5123456", "1", {"7,654,321"})},
        {"P2.HTM", kNoMatchPage},
        {"p03.htm", kNoMatchPage},
        {"p0.htm", kNoMatchPage},
        {"list.txt", "5123456\r\n"}},
       {},
       3,
       {"the folder holds pages under names the run does not read: p0.htm, p1.html, P2.HTM, "
        "p03.htm; the run reads only p1.htm, p2.htm, ... (lower case, \".htm\", numbered from 1 "
        "without leading zeros): rename the pages",
        "p1.htm is not in the folder"}},
      {"pages beyond N",
       {{"p1.htm", ResultsPage("5123456", "1", {"7,654,321"})},
        {"p2.htm", kNoMatchPage},
        {"p3.htm", kNoMatchPage},
        {"p6.htm", kNoMatchPage},
        {"p7.htm", ResultsPage("5222222", "1", {"6,100,001"})},
        {"list.txt", "5123456\r\n"}},
       {"2"},
       3,
       {"p3.htm, p6.htm and p7.htm are in the folder but N = 2: the run leaves them out; "
        "answer 7 to take them in"}},
      {"one page beyond N counted",
       {{"p1.htm", kNoMatchPage}, {"p3.htm", kNoMatchPage}, {"list.txt", "5123456\r\n"}},
       {},
       3,
       {"p3.htm is in the folder but N = 1: the run leaves it out; answer 3 to take it in"}},
      {"list.txt in UTF-16 with its byte-order mark",
       {{"p1.htm", kNoMatchPage},
        {"list.txt",
         "\xFF\xFE"
         "5\0001\0002\0\r\0\n\0004\0005\0\r\0\n\0"s}},
       {},
       3,
       {"list.txt is UTF-16 text (two bytes a character): the run copies its bytes as they are, "
        "NUL bytes and all, so cited.dbf gets 1 row whose bytes are not the patent numbers as "
        "written; save list.txt as single-byte text with CR LF line ends"}},
      {"list.txt in UTF-16 without a byte-order mark",
       {{"p1.htm", kNoMatchPage}, {"list.txt", "5\0001\0\r\0\n\0"s}},
       {},
       3,
       {"list.txt is UTF-16 text"}},
      {"list.txt with a byte-order mark and LF line ends",
       {{"p1.htm", kNoMatchPage},
        {"list.txt",
         "\xEF\xBB\xBF"
         "5123456\n4567890\n"}},
       {},
       3,
       {"list.txt begins with a byte-order mark (the bytes EF BB BF): the run keeps them at the "
        "start of the first row of cited.dbf; save list.txt as single-byte text with CR LF line "
        "ends",
        "list.txt has 2 line ends that are not CR LF (an LF or a CR alone): the run reads them as "
        "part of a line, so cited.dbf gets 1 row; save list.txt as single-byte text with CR LF"}},
      {"pages of no kind the run knows",
       {{"p1.htm",
         "<HTML><HEAD><TITLE>Error</TITLE></HEAD>\n<BODY><H1>500 Internal Server "
         "Error</H1></BODY></HTML>\n"},
        {"p2.htm",
         "<html><head><title>Sign in</title></head>\n<body><form method=\"post\">"
         "<input name=\"user\"><input type=\"password\"></form></body></html>\n"},
        {"p3.htm",
         "<HTML><BODY>\n<FORM ACTION=/cgi/search>Query: <INPUT NAME=q>\n"
         "<INPUT TYPE=submit VALUE=Search></FORM>\n</BODY></HTML>\n"},
        {"p4.htm", ResultsPage("5123456", "1", {"7,654,321"})},
        {"list.txt", "5123456\r\n"}},
       {},
       3,
       {"p1.htm is no page of search results: no line holds \"No patents have matched\", "
        "\"<TITLE>Single\" or \"Results of Search\" (an error page, a login page or a search "
        "form?); the run stores nothing for it; save the page of the reference search's results "
        "in its place",
        "p2.htm is no page of search results", "p3.htm is no page of search results"}},
  };
}

// Runs the check first and the real run afterwards in the same folder. The comparison with
// `before` has to come between them, because the real run writes its tables and lists there.
TEST(CheckRunTest, PredictsTheRealRunAndWritesNothing) {
  for (const Folder& folder : Folders()) {
    SCOPED_TRACE(folder.name);
    ScratchDir dir;
    for (const auto& [name, bytes] : folder.files) dir.Write(name, bytes);
    Snapshot before = Take(dir);

    RunOptions check;
    check.arguments = {"--check"};
    check.arguments.insert(check.arguments.end(), folder.arguments.begin(), folder.arguments.end());
    RunResult checked = RunCitewalk(dir, check);
    checked.out = WithoutCr(checked.out);
    EXPECT_EQ(checked.exit_status, folder.status) << checked.out << checked.err;
    EXPECT_EQ(checked.err, "");
    // Compared inside EXPECT_TRUE so that a failure prints this one sentence and not the bytes of
    // every file.
    EXPECT_TRUE(Take(dir) == before) << "the check changed the folder";
    EXPECT_EQ(checked.out.find('\x1b'), std::string::npos);  // plain text when redirected
    size_t from = 0;
    for (const std::string& warning : folder.warnings) {
      // Searching from the place of the previous warning makes the order count as well as the
      // text.
      size_t at = checked.out.find("\nwarning: " + warning, from);
      EXPECT_NE(at, std::string::npos) << warning << "\n" << checked.out;
      // After a miss the search position stays, so one missing warning does not make the later
      // ones fail too.
      if (at != std::string::npos) from = at;
    }
    size_t warned = 0;
    for (size_t at = checked.out.find("\nwarning: "); at != std::string::npos;
         at = checked.out.find("\nwarning: ", at + 1)) {
      ++warned;
    }
    // Catches warnings that the case does not list, which the search above passes over.
    EXPECT_EQ(warned, folder.warnings.size()) << checked.out;
    Predicted predicted = ReadPrediction(checked.out);

    // The real run, answering "Default" to every alert box as the check did.
    std::string pages = folder.arguments.empty() ? "" : folder.arguments[0];
    // With no N given, the page count is read from the check's own "pages 1 to 4 in" line: 11
    // characters after its start up to the next blank, here "4". Both runs then cover the same
    // pages.
    if (pages.empty()) {
      size_t to = checked.out.find("pages 1 to ");
      pages = checked.out.substr(to + 11, checked.out.find(' ', to + 11) - (to + 11));
    }
    std::string answers = pages + "\n";
    // Ten answers leave room for the alert boxes; the "every warning" folder expects two of them.
    for (int i = 0; i < 10; ++i) answers += "d\n";
    RunResult real = RunCitewalk(dir, RunOptions{answers});
    EXPECT_EQ(real.exit_status, 0) << real.err;
    CitingTable citing = ReadCitingTable(dir.Read("citing.dbf").value_or(""));
    // Stops the whole test, later folders included, since the rows of an unreadable table would
    // say nothing. The other checks let the loop go on.
    ASSERT_TRUE(citing.ok);
    EXPECT_EQ(predicted.rows, citing.rows);
    EXPECT_EQ(predicted.urls, Lines(dir.Read("list2.txt").value_or("")));
    // A file that is not there is read as empty text, which gives -1 here and no lines for
    // list2.txt above.
    EXPECT_EQ(predicted.cited_rows, CitedRows(dir.Read("cited.dbf").value_or("")));
  }
}

// The folder has p1, p2 and p4, so counting stops at 2 and p4 is reported as left out, while N = 4
// takes p4 in and reports p3 as missing. A rejected argument ends with status 2, and 100000 is the
// first number past the limit.
TEST(CheckRunTest, PagesGivenOrCountedAndBadArguments) {
  ScratchDir dir;
  dir.Write("p1.htm", kNoMatchPage);
  dir.Write("p2.htm", kNoMatchPage);
  dir.Write("p4.htm", kNoMatchPage);
  dir.Write("list.txt", "");
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string part;
  } cases[] = {
      {{"--check"}, 3, "pages 1 to 2 in"},
      {{"--check"}, 3, "warning: p4.htm is in the folder but N = 2"},
      {{"--check", "1"}, 3, "pages 1 to 1 in"},
      {{"--check", "0"}, 3, "pages 1 to 0 in"},
      {{"--check", "4"}, 3, "warning: p3.htm is missing"},
      {{"--check", "x"}, 2, "--check takes a page count in digits, not 'x'"},
      {{"--check", "100000"}, 2, "--check takes a page count up to 99999"},
  };
  // One snapshot serves for all cases, because none of them may write. A change made by any of
  // them is still there at the comparison after the loop.
  Snapshot before = Take(dir);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    RunOptions options;
    options.arguments = c.arguments;
    RunResult run = RunCitewalk(dir, options);
    EXPECT_EQ(run.exit_status, c.status) << run.out << run.err;
    // Both outputs are searched as one text, so a case need not say which of them carries its
    // message.
    EXPECT_NE(WithoutCr(run.out + run.err).find(c.part), std::string::npos) << run.out << run.err;
  }
  EXPECT_TRUE(Take(dir) == before);
}

}  // namespace
}  // namespace citewalk::testing
