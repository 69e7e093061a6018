// The URL list as the fetch reads it, and the parts of a search URL it uses.
#include "fetch/url_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace citewalk {
namespace {

const std::string kQuery =
    "http://s.test/netacgi/nph-Parser?Sect1=PTO2&Sect2=HITOFF&u=%2Fnetahtml%2FPTO%2Fsearch-adv.htm"
    "&r=1&p=1&f=G&l=50&d=PTXT&S1=";

TEST(UrlListTest, SplitsLines) {
  struct Case {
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

TEST(UrlListTest, FindsTheSearchedNumber) {
  struct Case {
    std::string url;
    std::string number;
  } cases[] = {
      {kQuery + "6104552.PN.&OS=pn/6104552&RS=PN/6104552", "6104552"},
      {kQuery + "5283917.UREF.&OS=ref/5283917&RS=REF/5283917", "5283917"},
      {kQuery + "RE38771.PN.&OS=pn/RE38771&RS=PN/RE38771", "RE38771"},
      {kQuery + "D421509.UREF.", "D421509"},
      {kQuery + "5283917&OS=ref/5283917.UREF.", ""},  // the suffix belongs to S1's value
      {"http://s.test/other?q=1", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(SearchedNumber(c.url), c.number);
  }
}

TEST(UrlListTest, MakesFurtherHitPages) {
  const std::string ref = kQuery + "5283917.UREF.&OS=ref/5283917&RS=REF/5283917";
  EXPECT_TRUE(IsFirstHitPage(ref));
  const std::string second = HitPageUrl(ref, 2);
  EXPECT_EQ(second,
            "http://s.test/netacgi/nph-Parser?Sect1=PTO2&Sect2=HITOFF&u=%2Fnetahtml%2FPTO%2F"
            "search-adv.htm&r=1&p=2&f=G&l=50&d=PTXT&S1=5283917.UREF.&OS=ref/5283917&RS=REF/"
            "5283917");
  EXPECT_FALSE(IsFirstHitPage(second));
  EXPECT_NE(HitPageUrl(ref, 12).find("&p=12&"), std::string::npos);
  const std::string pn = kQuery + "6104552.PN.&OS=pn/6104552&RS=PN/6104552";
  EXPECT_FALSE(IsFirstHitPage(pn));
  EXPECT_EQ(HitPageUrl("http://s.test/x?p=1", 2), "");
}

}  // namespace
}  // namespace citewalk
