// The URL list as the fetch reads it, and the parts of a search URL it uses.
#include "fetch/url_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace citewalk {
namespace {

// Ends right after S1= so that each case can append the search value and whatever follows it.
const std::string kQuery =
    "http://s.test/netacgi/nph-Parser?Sect1=PTO2&Sect2=HITOFF&u=%2Fnetahtml%2FPTO%2Fsearch-adv.htm"
    "&r=1&p=1&f=G&l=50&d=PTXT&S1=";

TEST(UrlListTest, SplitsLines) {
  struct Case {
    // One case below is written as two adjacent literals because a hex escape takes every hex
    // digit that follows: in a single literal the b would be read as part of the 1A escape.
    std::string bytes;
    std::vector<std::string> urls;
  } cases[] = {
      {"", {}},
      {"\x1a", {}},
      {"a\r\nb\r\n\x1a", {"a", "b"}},
      {"a\r\n\r\n  \r\nb", {"a", "b"}},  // blank lines skipped, no end mark
      {"a\nb\r\n", {"a", "b"}},          // a bare LF ends a line too
      {" a \t\r\n\x1a"
       "b\r\n",
       {"a"}},                     // 0x1A ends the list
      {"a\r\na\r\n", {"a", "a"}},  // repeats are kept, in order
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(SplitUrlList(c.bytes), c.urls);
  }
}

TEST(UrlListTest, TellsWhatAUrlAsksFor) {
  // The end of S1's value decides the kind: .PN. asks for the patent's own document, .UREF. for
  // the first hit among those citing it. The value runs to the next & or to the end of the URL, so
  // 5283917.UREF.x does not count, nor does a .UREF. in a later parameter.
  struct Case {
    std::string url;
    ListedUrl::Kind kind;
    // Empty for kOther, but also for a patent-number query that lost its number, so an empty
    // patent alone does not tell the kind.
    std::string patent;
  } cases[] = {
      {kQuery + "6104552.PN.&OS=pn/6104552&RS=PN/6104552", ListedUrl::kDocumentOf, "6104552"},
      {kQuery + "5283917.UREF.&OS=ref/5283917&RS=REF/5283917", ListedUrl::kHitOneOf, "5283917"},
      {kQuery + "RE38771.PN.&OS=pn/RE38771&RS=PN/RE38771", ListedUrl::kDocumentOf, "RE38771"},
      {kQuery + "D421509.UREF.", ListedUrl::kHitOneOf, "D421509"},
      {kQuery + ".PN.&OS=pn/&RS=PN/", ListedUrl::kDocumentOf, ""},       // a number lost by the run
      {kQuery + "5283917&OS=ref/5283917.UREF.", ListedUrl::kOther, ""},  // not S1's value
      {kQuery + "5283917.UREF.x&OS=ref/5283917", ListedUrl::kOther, ""},
      {"http://s.test/other?q=1", ListedUrl::kOther, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    const ListedUrl listed = ReadListedUrl(c.url);
    EXPECT_EQ(listed.kind, c.kind);
    EXPECT_EQ(listed.patent, c.patent);
  }
}

TEST(UrlListTest, ChecksPatentNumbers) {
  for (const char* good : {"6104552", "11009630", "D421509", "RE38771", "PP12345", "H1234"}) {
    EXPECT_TRUE(IsPatentNumber(good)) << good;
  }
  // Documents are stored under their patent number, as in documents/6000001.htm, so slashes, dots
  // and line ends must not pass. Commas are refused too, and so is a string of 16 digits.
  for (const char* bad : {"", "6,104,552", "../x", "61 04", "1234567890123456", "a/b", "x\n"}) {
    EXPECT_FALSE(IsPatentNumber(bad)) << bad;
  }
}

TEST(UrlListTest, FollowsOnlyLinksOnTheSite) {
  // Differs from the listed queries above in r=0 and f=S, which ask for the hit list instead of
  // one hit.
  EXPECT_EQ(HitListUrl("http://s.test", "7139271"),
            "http://s.test/netacgi/nph-Parser?Sect1=PTO2&Sect2=HITOFF&p=1&u=%2Fnetahtml%2F"
            "search-adv.htm&r=0&f=S&l=50&d=PALL&Query=ref/7139271");
  // An empty url means that the link is refused. A link must start with exactly one slash:
  // //other.test/x also starts with a slash, but it names another host. Spaces and line ends are
  // refused because they would break up the HTTP request line.
  struct Case {
    std::string link;
    std::string url;
  } cases[] = {
      {"/netacgi/nph-Parser?a=1&Page=Next", "http://s.test/netacgi/nph-Parser?a=1&Page=Next"},
      {"/x?a=1&amp;b=2", "http://s.test/x?a=1&b=2"},  // the entity stands for '&'
      {"http://other.test/x", ""},
      {"//other.test/x", ""},
      {"x/y", ""},
      {"/x y", ""},
      {"/x\r\n", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    EXPECT_EQ(OnSite("http://s.test", c.link), c.url);
  }
}

}  // namespace
}  // namespace citewalk
