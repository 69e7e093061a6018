// Which link texts are patent numbers written with commas.
#include "text/comma_number.h"

#include <gtest/gtest.h>

namespace citewalk {
namespace {

// Two tables pin down one notation from both sides: IsCommaNumber judges a whole text, while
// CommaNumberStart reads back from the end of a longer one and gives the offset where the number
// begins, or npos.
TEST(CommaNumberTest, KindPrefixDigitsAndGroups) {
  const struct {
    const char* text;
    bool number;
  } cases[] = {
      {"11,009,630", true}, {"10,000,000", true}, {"7,654,321", true}, {"D1,000,000", true},
      {"RE45,123", true},   {"PP12,345", true},   {"H1,234", true},    {"T999,001", true},
      {"1,000", true},      {"7654321", false},   {"1,0000", false},   {"1234,567", false},
      {",123", false},      {"1,23", false},      {"X1,000", false},   {"DD1,000", false},
      {"1,000,", false},    {"", false},          {"D", false},        {"1,000 ", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsCommaNumber(c.text), c.number) << c.text;
}

// A number takes no more than fits: "PRE45,123" starts at 1, leaving out the P, and "1234,567" at
// 1, as at most three digits stand before the first comma.
TEST(CommaNumberTest, ReadBackFromTheEndOfALongerText) {
  constexpr size_t kNone = std::string_view::npos;
  const struct {
    const char* text;
    size_t start;
  } cases[] = {
      {">11,009,630", 1}, {"x>D1,000,000", 2}, {">RE45,123", 1},     {"PRE45,123", 1},
      {"1234,567", 1},    {"ED1,000", 1},      {"a,123,456", kNone}, {">1,000x", kNone},
      {">,123", kNone},   {"7654321", kNone},
  };
  for (const auto& c : cases) EXPECT_EQ(CommaNumberStart(c.text), c.start) << c.text;
}

}  // namespace
}  // namespace citewalk
