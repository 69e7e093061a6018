// Which row lines give their link text whole as a long number.
#include "analysis/page_markers.h"

#include <gtest/gtest.h>

#include <string>

namespace citewalk {
namespace {

TEST(PageMarkersTest, RowLineLongNumber) {
  const struct {
    const char* line;
    const char* number;  // empty: the 10-byte cut serves
  } cases[] = {
      {"<A HREF=x/REF/5352292>11,459,573</A></TD>", "11,459,573"},
      {"<A HREF=x>D1,000,000</A>", "D1,000,000"},
      {"<A HREF=x>PP12,345,678</A>", "PP12,345,678"},
      {"<A HREF=x>7,654,321</A>", ""},     // shorter than 10 bytes
      {"<A HREF=x>RE45,123</A>", ""},      // shorter than 10 bytes
      {"<A HREF=x>1,000,000,0</A>", ""},   // not grouped by three
      {"<A HREF=x>1234,567,890</A>", ""},  // four leading digits
      {"<A HREF=x>ED1,000,000</A>", ""},   // no kind prefix before D
      {"<A HREF=x>x11,009,630</A>", ""},   // text that is not a number
      {"<A HREF=x>11,009,630 </A>", ""},   // a blank before the tag
      {"11,009,630</A>", ""},              // no tag before the text
      {"<B>title of 10 or more</A>", ""},
  };
  for (const auto& c : cases) {
    const std::string line = c.line;
    EXPECT_EQ(RowLineLongNumber(line, Rat("</A>", line)), c.number) << line;
  }
}

}  // namespace
}  // namespace citewalk
