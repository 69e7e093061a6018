// What tells a page saved by a browser from the site's own page: the marks
// such a save leaves, never the site's own lower-case navigation bar.
#include "check/page_facts.h"

#include <gtest/gtest.h>

#include <string>

#include "support/site_pages.h"

namespace citewalk::testing {
namespace {

// Works on its own copy, so the base pages can be used for several cases. `from` must not be
// empty, or the loop would never end. Where `from` does not occur the text comes back unchanged,
// and a case that expects a mark then fails.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// Each altered page differs from a page of the site by one kind of replacement or one added line,
// so the mark found can be put down to that change.
TEST(PageFactsTest, BrowserMarks) {
  const std::string site2020s =
      SiteHitPage(Era::k2020s, "6103599", 135, 1, {"11,009,630", "10,000,000"});
  const std::string site2014 = SiteHitPage(Era::k2014, "5539735", 323, 2, {"8,175,330"});
  const struct {
    const char* name;
    std::string bytes;
    // Marks are bits joined with |, and 0 means none. The comparison is for equality, so a mark
    // too many fails just as a missing one does. Cells turned to <td valign="top"> have to give
    // two marks at once, for the case and for the quotes.
    uint32_t marks;
  } cases[] = {
      {"the site's 2020s page, navigation bar and all", site2020s, 0},
      {"the site's 2013-14 page", site2014, 0},
      {"the site's document page", SiteDocument(Era::k2020s, "7139271", "May 1, 2006", true, {}),
       0},
      {"a saved-from line", "<!-- saved from url=(0026)http://search.example.org/ -->\n" + site2014,
       kSavedFromUrl},
      {"an added charset meta",
       Replaced(site2014, "</HEAD>",
                "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\"></HEAD>"),
       kCharsetMeta},
      {"quoted values on the row lines",
       Replaced(site2014, "<TD valign=top>", "<TD valign=\"top\">"), kQuotedValues},
      {"a quoted value on the results line",
       Replaced(site2014, "<B>Results", "<B class=\"r\">Results"), kQuotedValues},
      {"absolute hit links",
       Replaced(site2014, "HREF=/netacgi/", "HREF=http://search.example.org/netacgi/"),
       kAbsoluteLinks},
      {"cells in lower case, quoted", Replaced(site2020s, "<TD valign=top>", "<td valign=\"top\">"),
       kLowerCaseTags | kQuotedValues},
      {"a lower-case title of a Single Document page",
       Replaced(SiteSingleDocument("REF/4088300"), "<TITLE>", "<title>"), kLowerCaseTags},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(BrowserMarks(c.bytes), c.marks);
  }
}

}  // namespace
}  // namespace citewalk::testing
