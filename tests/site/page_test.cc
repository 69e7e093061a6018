// The site's pages read as the walk, the fetch and the check read them: the
// markup of both eras, 8-digit and D/RE/PP/H/T numbers, counts of any
// length, the error text, and bytes that are no page of the site.
#include "site/page.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "support/site_pages.h"

// The expected pages name only the facts a case has; the rest keep their
// defaults, which is what designated initializers are for.
#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif

namespace citewalk::testing {
namespace {

using site::HitRange;
using site::Page;
using site::PageKind;
using site::ReadPage;

// The value a count takes when its digits do not fit in 64 bits. The case with 30 digits expects
// it for the results line, and the one with 23 digits for the total in the hits line.
constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();

// Expected on hit page 2, so it asks for p=3. The parameters stand in another order than in the
// 2020s link, and the link is compared as a whole string, escapes such as %2F included.
const char kNext2014[] =
    "/netacgi/nph-Parser?Sect1=PTO2&Sect2=HITOFF&p=3&u=%2Fnetahtml%2Fsearch-adv.htm&r=0&f=S&l=50"
    "&d=PALL&S1=5539735.UREF.&Page=Next&OS=ref/5539735&RS=REF/5539735";
// Expected on hit page 1, so it asks for p=2, which here comes after u= and r=.
const char kNext2020s[] =
    "/netacgi/nph-Parser?Sect1=PTO2&Sect2=HITOFF&u=%2Fnetahtml%2FPTO%2Fsearch-adv.htm&r=0&p=2&f=S"
    "&l=50&d=PTXT&S1=6103599.UREF.&Page=Next&OS=REF/6103599&RS=REF/6103599";
// Expected only for documents built as cited; its query names the document's own number, 7139271.
const char kReferencedBy[] =
    "/netacgi/nph-Parser?Sect1=PTO2&Sect2=HITOFF&p=1&u=%2Fnetahtml%2Fsearch-adv.htm&r=0&f=S&l=50"
    "&d=PALL&Query=ref/7139271";
// The title expected of every document here, whatever its number or era, with plain quotation
// marks.
const char kTitle[] = "Method and apparatus for holding a \"round\" stock in a lathe";

// Changes the first occurrence only. When `from` is not there the text comes back unchanged and
// the test is marked failed, so a change in the wording of the sample pages cannot quietly turn a
// case into a test of the unaltered page.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  size_t at = text.find(from);
  // EXPECT rather than ASSERT: a fatal assertion returns without a value, which a function that
  // returns a string does not allow.
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Compares field by field, so that a failure names the field that differs and the others are still
// checked. Fields a case leaves out are compared as well, against their defaults: a link or number
// read where none is expected fails. A field added to Page must be added here too, or no case will
// check it.
void ExpectSame(const Page& got, const Page& want) {
  EXPECT_EQ(got.kind, want.kind);
  EXPECT_EQ(got.whole, want.whole);
  EXPECT_EQ(got.query, want.query);
  EXPECT_EQ(got.searched, want.searched);
  EXPECT_EQ(got.searched_had_commas, want.searched_had_commas);
  EXPECT_EQ(got.count, want.count);
  EXPECT_EQ(got.hits, want.hits);
  EXPECT_EQ(got.hit_numbers, want.hit_numbers);
  EXPECT_EQ(got.next_link, want.next_link);
  EXPECT_EQ(got.has_previous_link, want.has_previous_link);
  EXPECT_EQ(got.refresh_url, want.refresh_url);
  EXPECT_EQ(got.number, want.number);
  EXPECT_EQ(got.title, want.title);
  EXPECT_EQ(got.date, want.date);
  EXPECT_EQ(got.assignee, want.assignee);
  EXPECT_EQ(got.referenced_by_link, want.referenced_by_link);
  EXPECT_EQ(got.cites, want.cites);
}

// The initializers of `want` must name the fields in the order Page declares them, as C++ requires
// of designated initializers.
struct Case {
  const char* name;
  std::string bytes;
  Page want;
};

// Most variants are made by editing one generated page, so each differs from a page known to be
// read in just the text under test.
TEST(SitePageTest, HitLists) {
  // Three hits on page 2 make the range 50 + 1 = 51 to 53. The total of 323 leaves more pages, so
  // both a Next and a Prev link are expected.
  const std::string page2014 =
      SiteHitPage(Era::k2014, "5539735", 323, 2, {"8,175,330", "RE45,123", "D512,345"});
  // Page 1 with seven hits: the range is 1 to 7 and no previous link is expected. The same page
  // cut at 705 bytes still yields its query, count and Next link, but no hits, and is not whole.
  const std::string page2020s = SiteHitPage(
      Era::k2020s, "6103599", 135, 1,
      {"11,009,630", "10,000,000", "D1,000,000", "9,999,999", "PP12,345", "H1,234", "T999,001"});
  // With 102 patents, page 3 starts at 2 * 50 + 1 = 101 and holds the last two, so no Next link is
  // expected. The edited copies below keep that range; the one with commas in its search must keep
  // them in `query` and drop them in `searched`.
  const std::string last2020s =
      SiteHitPage(Era::k2020s, "6103599", 102, 3, {"5,000,001", "5,000,002"});
  // The numbers as printed on the page but without commas: letter prefixes stay, and so does the
  // order of the page.
  const std::vector<std::string> hits2020s = {"11009630", "10000000", "D1000000", "9999999",
                                              "PP12345",  "H1234",    "T999001"};
  const Case cases[] = {
      {"2013-14: page 2, Next and Prev",
       page2014,
       {.kind = PageKind::kHitList,
        .whole = true,
        .query = "REF/5539735",
        .searched = "5539735",
        .count = 323,
        .hits = HitRange{51, 53, 323},
        .hit_numbers = {"8175330", "RE45123", "D512345"},
        .next_link = kNext2014,
        .has_previous_link = true}},
      {"2020s: 8-digit and D/RE/PP/H/T numbers, newest first, a navigation bar",
       page2020s,
       {.kind = PageKind::kHitList,
        .whole = true,
        .query = "REF/6103599",
        .searched = "6103599",
        .count = 135,
        .hits = HitRange{1, 7, 135},
        .hit_numbers = hits2020s,
        .next_link = kNext2020s}},
      {"the last hit page has no Next",
       last2020s,
       {.kind = PageKind::kHitList,
        .whole = true,
        .query = "REF/6103599",
        .searched = "6103599",
        .count = 102,
        .hits = HitRange{101, 102, 102},
        .hit_numbers = {"5000001", "5000002"},
        .has_previous_link = true}},
      {"another collection's name, with a lone CR",
       Replaced(page2014, "US Patent Collection db", "US Patents Text Collection\r db"),
       {.kind = PageKind::kHitList,
        .whole = true,
        .query = "REF/5539735",
        .searched = "5539735",
        .count = 323,
        .hits = HitRange{51, 53, 323},
        .hit_numbers = {"8175330", "RE45123", "D512345"},
        .next_link = kNext2014,
        .has_previous_link = true}},
      {"a reference search typed with commas",
       Replaced(last2020s, "REF/6103599</span>", "REF/6,103,599</span>"),
       {.kind = PageKind::kHitList,
        .whole = true,
        .query = "REF/6,103,599",
        .searched = "6103599",
        .searched_had_commas = true,
        .count = 102,
        .hits = HitRange{101, 102, 102},
        .hit_numbers = {"5000001", "5000002"},
        .has_previous_link = true}},
      {"a search that is not a reference search",
       Replaced(last2020s, "REF/6103599</span>", "CCL/73/862.381</span>"),
       {.kind = PageKind::kHitList,
        .whole = true,
        .query = "CCL/73/862.381",
        .count = 102,
        .hits = HitRange{101, 102, 102},
        .hit_numbers = {"5000001", "5000002"},
        .has_previous_link = true}},
      {"counts of any length, read saturating",
       Replaced(Replaced(last2020s, "102 patents", "123456789012345678901234567890 patents"),
                "out of <strong>102", "out of <strong>99999999999999999999999"),
       {.kind = PageKind::kHitList,
        .whole = true,
        .query = "REF/6103599",
        .searched = "6103599",
        .count = kMax,
        .hits = HitRange{101, 102, kMax},
        .hit_numbers = {"5000001", "5000002"},
        .has_previous_link = true}},
      {"a results line alone: no hits line, no hits",
       "<HTML><BODY>\n<B>Results of Search in US Patent Collection db for:<BR> REF/5539735</B>: "
       "1234 patents.\n</BODY></HTML>\n",
       {.kind = PageKind::kHitList,
        .whole = true,
        .query = "REF/5539735",
        .searched = "5539735",
        .count = 1234}},
      {"cut short",
       page2020s.substr(0, 705),
       {.kind = PageKind::kHitList,
        .query = "REF/6103599",
        .searched = "6103599",
        .count = 135,
        .next_link = kNext2020s}},
  };
  // The checks do not stop the loop, so one run shows every case that fails; the trace tells which
  // case a failure belongs to.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectSame(ReadPage(c.bytes), c.want);
  }
}

// Pages that are neither hit lists nor documents. Kind and wholeness are separate facts: a login
// page is whole but of unknown kind, while the first 40 bytes of the error text are still known as
// such but not whole.
TEST(SitePageTest, OtherAnswers) {
  // The part common to both refresh addresses. A reference search goes on with S1=4088300.UREF.,
  // while a title search repeats its own text in S1, OS and RS.
  const std::string refresh =
      "/netacgi/nph-Parser?Sect1=PTO2&Sect2=HITOFF&p=1&u=%2Fnetahtml%2Fsearch-adv.htm&r=1&f=G&l=50"
      "&d=PALL&";
  // Pins the length of the text, so that the cut at 40 bytes below is sure to be a shorter piece
  // of it.
  ASSERT_EQ(site::kErrorText.size(), 76u);
  // The compressed sample needs its length of 13 spelled out: it holds NUL bytes, and a plain
  // literal would end after the third byte.
  const Case cases[] = {
      {"Single Document of a reference search",
       SiteSingleDocument("REF/4088300"),
       {.kind = PageKind::kSingleDocument,
        .whole = true,
        .query = "REF/4088300",
        .searched = "4088300",
        .refresh_url = refresh + "S1=4088300.UREF.&OS=ref/4088300&RS=REF/4088300"}},
      {"Single Document of a title search (no REF/)",
       SiteSingleDocument("(TTL/tennis+AND+racket)"),
       {.kind = PageKind::kSingleDocument,
        .whole = true,
        .query = "(TTL/tennis+AND+racket)",
        .refresh_url = refresh +
                       "S1=(TTL/tennis+AND+racket)&OS=(TTL/tennis+AND+racket)&RS=(TTL/tennis+AND+"
                       "racket)"}},
      {"no match", SiteNoMatch(), {.kind = PageKind::kNoMatch, .whole = true, .count = 0}},
      {"the error text past the last hit page",
       std::string(site::kErrorText),
       {.kind = PageKind::kErrorText, .whole = true}},
      {"the error text cut",
       std::string(site::kErrorText.substr(0, 40)),
       {.kind = PageKind::kErrorText}},
      {"a login page",
       "<HTML><HEAD><TITLE>Sign in</TITLE></HEAD><BODY>Password:</BODY></HTML>\n",
       {.kind = PageKind::kUnknown, .whole = true}},
      {"compressed bytes",
       std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03\xff\n<", 13),
       {.kind = PageKind::kUnknown}},
      {"nothing", "", {.kind = PageKind::kUnknown}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectSame(ReadPage(c.bytes), c.want);
  }
}

// A document's own number, its references and its optional rows. Where a page is built uncited or
// its assignee label is replaced, the expected page leaves that field out, so a value taken from a
// neighbouring row would fail.
TEST(SitePageTest, Documents) {
  const Case cases[] = {
      {"2013-14, cited",
       SiteDocument(Era::k2014, "7139271", "November 21, 2006", true, {"5666353", "4088300"}),
       {.kind = PageKind::kDocument,
        .whole = true,
        .number = "7139271",
        .title = kTitle,
        .date = "November 21, 2006",
        .assignee = "Acme Tool & Die Company",
        .referenced_by_link = kReferencedBy,
        .cites = {"5666353", "4088300"}}},
      {"2020s <FONT size=\"+1\">, uncited, an 8-digit number",
       SiteDocument(Era::k2020s, "11009630", "May 18, 2021", false, {"D512345"}),
       {.kind = PageKind::kDocument,
        .whole = true,
        .number = "11009630",
        .title = kTitle,
        .date = "May 18, 2021",
        .assignee = "Acme Tool & Die Company",
        .cites = {"D512345"}}},
      {"references and the next section on one line",
       [] {
         // Starts from the same page as the first case and expects the same result, so the line
         // breaks are the only difference.
         std::string page =
             SiteDocument(Era::k2014, "7139271", "November 21, 2006", true, {"5666353", "4088300"});
         // If the heading is not found, substr() below throws for the position npos, so the case
         // cannot go on with an unaltered page.
         const size_t section = page.find("U.S. Patent Documents");
         std::string tail = page.substr(section);
         // Only the part from the heading on loses its line breaks. The reader must then find
         // where the references end without a new line to tell it, and still return just the two
         // numbers.
         std::erase(tail, '\n');
         page = page.substr(0, section) + tail;
         return page;
       }(),
       {.kind = PageKind::kDocument,
        .whole = true,
        .number = "7139271",
        .title = kTitle,
        .date = "November 21, 2006",
        .assignee = "Acme Tool & Die Company",
        .referenced_by_link = kReferencedBy,
        .cites = {"5666353", "4088300"}}},
      {"no assignee row, no references",
       Replaced(SiteDocument(Era::k2014, "7139271", "November 21, 2006", false, {}),
                "Assignee:", "Appl. No.:"),
       {.kind = PageKind::kDocument,
        .whole = true,
        .number = "7139271",
        .title = kTitle,
        .date = "November 21, 2006"}},
  };
  for (const Case& c : cases) {
    // Names the case, since ExpectSame reports failures at its own lines, which are the same for
    // every case.
    SCOPED_TRACE(c.name);
    ExpectSame(ReadPage(c.bytes), c.want);
  }
}

}  // namespace
}  // namespace citewalk::testing
