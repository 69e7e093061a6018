/*
 * Checks the text and number functions against tables of inputs and expected results, and the
 * searches and trimming also over generated texts of many lengths. Texts are byte strings with
 * positions counted from 1, where 0 means not found, and a NUL is an ordinary byte. A Number is
 * either a whole 64-bit value or a double, and carries the display width that Str fills. Val
 * produces such numbers, Add combines them and the comparisons read them, so the tests look at the
 * whole flag and the width as well as the value.
 */
#include "text/text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace citewalk {
namespace {

using namespace std::string_literals;

constexpr int64_t kInt64Max = std::numeric_limits<int64_t>::max();
constexpr int64_t kInt64Min = std::numeric_limits<int64_t>::min();

// Trim drops trailing blanks only, while LTrim drops leading blanks, tabs, CRs and LFs. Neither
// takes a NUL, and LTrim stops at \x0b. So " \t\r\n" is unchanged by Trim but emptied by LTrim.
TEST(TrimTest, DropsOnlyTheirOwnKindOfWhiteSpace) {
  struct Case {
    std::string input;
    std::string trim;
    std::string ltrim;
  } cases[] = {
      {"", "", ""},
      {"   ", "", ""},
      {"a \t ", "a \t", "a \t "},
      {"a\r", "a\r", "a\r"},
      {" \t\r\n", " \t\r\n", ""},
      {"\r\n\t x", "\r\n\t x", "x"},
      {"\0x "s, "\0x"s, "\0x "s},
      {"\x0b\x0c y", "\x0b\x0c y", "\x0b\x0c y"},
      {"  a b  ", "  a b", "a b  "},
      {"a" + std::string(17, ' '), "a", "a" + std::string(17, ' ')},
      {std::string(24, ' '), "", ""},
      {"b\t" + std::string(16, ' '), "b\t", "b\t" + std::string(16, ' ')},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Trim(c.input), c.trim) << c.input;
    EXPECT_EQ(LTrim(c.input), c.ltrim) << c.input;
  }
  EXPECT_EQ(Len(Trim(Space(512))), 0);
}

// Every length around the short fields' word reads, with every number of
// trailing blanks; inner blanks stay, and a tab or a NUL is no blank.
TEST(TrimTest, KeepsEachByteBeforeTheTrailingBlanks) {
  for (size_t length = 1; length <= 20; ++length) {
    for (size_t kept = 0; kept <= length; ++kept) {
      for (char last : {'7', '\t', '\0'}) {
        std::string field(length, ' ');
        // The byte at kept - 1 is never a blank, so exactly `kept` bytes must remain. Length 5,
        // kept 4 and '7' give "a b7 ", whose inner blank has to survive; kept 0 is a field of
        // blanks alone.
        for (size_t i = 0; i < kept; ++i) field[i] = i + 1 == kept ? last : "a b"[i % 3];
        EXPECT_EQ(TrimView(field), std::string_view(field).substr(0, kept))
            << "length " << length << ", kept " << kept;
      }
    }
  }
}

// Val skips leading white space, takes one optional sign, then digits with at most one point, and
// stops at the first byte that does not fit. Hence "1,234" and "1e3" are 1, "+-3" is 0, and
// "1.2.3" is 1.2. Text without a number gives whole 0, not an error, and "7." stays whole because
// no digit follows the point.
TEST(ValTest, ReadsTheNumberAtTheStart) {
  struct Case {
    const char* input;
    double value;
    bool whole;
  } cases[] = {
      {"", 0, true},
      {"   ", 0, true},
      {"abc", 0, true},
      {"12abc", 12, true},
      {"  12 patents", 12, true},
      {"\t\r\n 42", 42, true},
      {"+7", 7, true},
      {"-3", -3, true},
      {"-", 0, true},
      {"- 5", 0, true},
      {"+-3", 0, true},
      {"2.5", 2.5, false},
      {"3.5", 3.5, false},
      {"1,234", 1, true},
      {"1.2.3", 1.2, false},
      {"1e3", 1, true},
      {"0x1F", 0, true},
      {".5", 0.5, false},
      {"-.5", -0.5, false},
      {"7.", 7, true},
      {"0.1", 0.1, false},
      {"0.3", 0.3, false},
      {"12.34 patents", 12.34, false},
      {"007", 7, true},
  };
  for (const Case& c : cases) {
    Number n = Val(c.input);
    EXPECT_EQ(n.is_whole, c.whole) << c.input;
    // Compared exactly, not nearly: "0.3" must give the same double as the literal, as the single
    // division 3 / 10.0 does. Adding up digit by digit could miss it by a rounding step.
    EXPECT_EQ(n.AsDouble(), c.value) << c.input;
  }
}

TEST(ValTest, WholeValuesAreExactToTheLimitThenContinueInDouble) {
  Number max = Val("9223372036854775807");
  ASSERT_TRUE(max.is_whole);
  EXPECT_EQ(max.whole, kInt64Max);
  Number neg = Val("-9223372036854775807");
  ASSERT_TRUE(neg.is_whole);
  EXPECT_EQ(neg.whole, -kInt64Max);

  // One past the int64 limit is 2^63, which a double holds exactly, so equality can be asked for.
  // The 24-digit value below needs rounding and is compared with a small tolerance.
  Number beyond = Val("9223372036854775808");
  EXPECT_FALSE(beyond.is_whole);
  EXPECT_EQ(beyond.decimal, 9223372036854775808.0);
  EXPECT_EQ(Val("-9223372036854775808").AsDouble(), -9223372036854775808.0);
  EXPECT_DOUBLE_EQ(Val("123456789012345678901234").AsDouble(), 123456789012345678901234.0);
  // The whole digit run is one number divided by a power of ten.
  EXPECT_EQ(Val("123456789012345678.9").AsDouble(),
            static_cast<double>(int64_t{1234567890123456789}) / 10.0);
}

// 400 digits pass the double range of about 1.8e308. Both the digit run and its power of ten would
// then be infinite, and dividing one by the other gives NaN. These inputs require a usable result
// instead: infinity, about 1, or 0.
TEST(ValTest, HugeDigitRunsStayNumbers) {
  std::string nines(400, '9');
  Number huge = Val(nines + ".5");
  EXPECT_FALSE(std::isnan(huge.AsDouble()));
  EXPECT_TRUE(std::isinf(huge.AsDouble()));
  Number almost_one = Val("0." + nines);
  EXPECT_NEAR(almost_one.AsDouble(), 1.0, 1e-12);
  Number tiny = Val("0." + std::string(400, '0') + "1");
  EXPECT_EQ(tiny.AsDouble(), 0.0);
  EXPECT_FALSE(std::isnan(Val(nines + "." + nines).AsDouble()));
}

// The width is 10 unless given. A number too long for it becomes asterisks, and a minus sign takes
// a column: -999999999 fits in 10, -1000000000 does not. A width of 0 or less gives an empty text.
// Decimals are rounded to whole numbers, 2.5 to 3, and -0.2 shows no minus. 1e30 is starred even
// in 40 columns, although its 31 digits would fit.
TEST(StrTest, RightAlignsInTheDisplayWidth) {
  struct Case {
    Number number;
    std::string text;
  } cases[] = {
      {Number::Whole(1), "         1"},
      {Number::Whole(10), "        10"},
      {Number::Whole(0), "         0"},
      {Number::Whole(-5), "        -5"},
      {Number::Whole(9999999999), "9999999999"},
      {Number::Whole(10000000000), "**********"},
      {Number::Whole(-999999999), "-999999999"},
      {Number::Whole(-1000000000), "**********"},
      {Number::Whole(kInt64Min, 20), "-9223372036854775808"},
      {Number::Whole(kInt64Min, 10), "**********"},
      {Number::Whole(kInt64Max, 20), " 9223372036854775807"},
      {Number::Whole(5, 0), ""},
      {Number::Whole(5, -3), ""},
      {Number::Whole(12, 1), "*"},
      {Number::Decimal(2.5), "         3"},
      {Number::Decimal(-2.4), "        -2"},
      {Number::Decimal(-0.2), "         0"},
      {Number::Decimal(std::nan("")), "**********"},
      {Number::Decimal(1e30, 40), std::string(40, '*')},
  };
  for (const Case& c : cases) EXPECT_EQ(Str(c.number), c.text) << c.text;
  // Widths are capped at 255, so asking for 1000 columns gives 255 bytes.
  EXPECT_EQ(Str(Number::Whole(1, 1000)).size(), 255u);
  EXPECT_EQ(LTrim(Trim(Str(Number::Whole(7)))), "7");
}

// At gives the first match and Rat the last, and matches may overlap: "aa" in "aaa" is at 1 and 2.
// An empty needle is found nowhere, unlike in std::string::find. Case matters, and so do trailing
// blanks, as the padded haystacks show.
TEST(SearchTest, FindsFirstAndLastOccurrence) {
  struct Case {
    std::string needle;
    std::string haystack;
    int64_t at;
    int64_t rat;
  } cases[] = {
      {"", "abc", 0, 0},
      {"", "", 0, 0},
      {"abc", "abc", 1, 1},
      {"abcd", "abc", 0, 0},
      {"aa", "aaa", 1, 2},
      {"x", "abc", 0, 0},
      {"b", "abcb", 2, 4},
      {"\0"s, "a\0b\0"s, 2, 4},
      {"</B>:", "<B>Results</B>: 35 patents", 11, 11},
      {"Results of Search", "results of search", 0, 0},
      {"ab", "abxa", 1, 1},
      {"</A>", "<A>7</A></A<    ", 5, 5},
      {"</A>", "1</A>2</A>" + std::string(30, ' '), 2, 7},
      {"a ", "xa a" + std::string(20, ' '), 2, 4},
      {"  ", "ab" + std::string(9, ' '), 3, 10},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(At(c.needle, c.haystack), c.at) << c.needle << " in " << c.haystack;
    EXPECT_EQ(Rat(c.needle, c.haystack), c.rat) << c.needle << " in " << c.haystack;
    // Contains must agree with At, also for the empty needle, which counts as not contained.
    EXPECT_EQ(Contains(c.needle, c.haystack), c.at != 0) << c.needle << " in " << c.haystack;
  }
}

TEST(SearchTest, AgreesWithAPlainSearchWhereverTheNeedleStands) {
  // The first and last bytes of a text are looked at in groups (16 or 8 at
  // a time) before the rest is scanned: needles at every place of texts of
  // every length up to past those groups, with near matches around them.
  const std::string needles[] = {"</A>", ">", "<", "top>", "ab"};
  for (const std::string& needle : needles) {
    std::string decoy = needle;
    // Only the last byte differs, so a decoy matches up to the very end; for one-byte needles it
    // is just ".".
    decoy.back() = '.';
    for (size_t length = 0; length <= 90; ++length) {
      for (size_t place = 0; place <= length; ++place) {
        std::string text(length, ' ');
        // Decoys fill the whole text, not just the part before `place`, because Rat has to pass
        // near matches after the needle.
        for (size_t d = 0; d + decoy.size() <= length; d += decoy.size() + 2) {
          text.replace(d, decoy.size(), decoy);
        }
        // At most one needle stands in a text, so At and Rat must give the same position. If it
        // does not fit, both must give 0.
        if (place + needle.size() <= length) text.replace(place, needle.size(), needle);
        const size_t first = text.find(needle);
        const size_t last = text.rfind(needle);
        ASSERT_EQ(At(needle, text),
                  first == std::string::npos ? 0 : static_cast<int64_t>(first) + 1)
            << needle << " in " << length << " bytes at " << place;
        ASSERT_EQ(Rat(needle, text), last == std::string::npos ? 0 : static_cast<int64_t>(last) + 1)
            << needle << " in " << length << " bytes at " << place;
      }
    }
  }
}

// Start 1 is the first byte and 0 means the same. A negative start counts from the end: -10 in 999
// bytes begins at offset 989, and one before the beginning is moved to it, so -5000 with count 4
// gives the first four bytes. A count of 0 or less gives nothing, and one too large stops at the
// end. The int64 limits are there because negating the start or adding the count to it would
// overflow.
TEST(SubstrTest, StartsAndCountsOfAnySign) {
  std::string line;
  for (int i = 0; i < 999; ++i) line += static_cast<char>('a' + i % 26);
  struct Case {
    int64_t start;
    bool has_count;
    int64_t count;
    std::string expected;
  } cases[] = {
      {-10, false, 0, line.substr(989)},
      {0, false, 0, line},
      {1, false, 0, line},
      {1000, false, 0, ""},
      {999, false, 0, line.substr(998)},
      {4, false, 0, line.substr(3)},
      {-999, false, 0, line},
      {-1000, false, 0, line},
      {3 - 10, false, 0, line.substr(992)},  // a search result 3 with -10 applied
      {kInt64Min, false, 0, line},
      {kInt64Max, false, 0, ""},
      {5, true, -1, ""},
      {5, true, 0, ""},
      {5, true, 3, line.substr(4, 3)},
      {998, true, 5, line.substr(997)},
      {0, true, 2, line.substr(0, 2)},
      {-2, true, 1, line.substr(997, 1)},
      {-5000, true, 4, line.substr(0, 4)},
      {1, true, kInt64Max, line},
      {kInt64Min, true, kInt64Min, ""},
      {kInt64Max, true, kInt64Max, ""},
  };
  for (const Case& c : cases) {
    // The case chooses the overload: without a count the rest of the text is taken, so `count` is
    // unused in those rows.
    std::string got = c.has_count ? Substr(line, c.start, c.count) : Substr(line, c.start);
    EXPECT_EQ(got, c.expected) << "start " << c.start << " count " << c.count;
  }
  EXPECT_EQ(Substr("", 0), "");
  EXPECT_EQ(Substr("", -1, 5), "");
}

// The scan goes on after each match and does not look at what it has put in: "aaa" with "a" to
// "aa" gives six letters, not an endless growth. Three CRs with "\r\r" to "\r" leave two, one from
// the pair and one left over. An empty search text changes nothing.
TEST(StrTranTest, ReplacesNonOverlappingLeftToRight) {
  struct Case {
    std::string text;
    std::string search;
    std::string replacement;
    std::string expected;
  } cases[] = {
      {"abc", "x", "y", "abc"},
      {"abc", "", "y", "abc"},
      {"ab", "abc", "", "ab"},
      {"1,234,567", ",", "", "1234567"},
      {",,,", ",", "", ""},
      {"\r\r\r\n", "\n", "\r\n", "\r\r\r\r\n"},
      {"\r\r\r\r\n", "\r\r", "\r", "\r\r\n"},
      {"\r\r\r", "\r\r", "\r", "\r\r"},
      {"\r\r\r\r", "\r\r", "\r", "\r\r"},
      {"aaa", "a", "aa", "aaaaaa"},
      {"\n\n", "\n", "\r\n", "\r\n\r\n"},
      {"a\0b\0"s, "\0"s, "-", "a-b-"},
      {"xyxyx", "xyx", "Z", "Zyx"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StrTran(c.text, c.search, c.replacement), c.expected) << c.text;
  }
}

TEST(SpaceTest, GivesBlanksForPositiveCounts) {
  EXPECT_EQ(Space(512), std::string(512, ' '));
  EXPECT_EQ(Space(10), std::string(10, ' '));
  EXPECT_EQ(Space(0), "");
  EXPECT_EQ(Space(-1), "");
  EXPECT_EQ(Space(kInt64Min), "");
  // A count beyond kMaxSpace is cut to it instead of trying to allocate that much.
  EXPECT_EQ(Len(Space(kInt64Max)), kMaxSpace);
}

// 9007199254740993 is 2^53 + 1, which a double rounds to 2^53. Compared as doubles it would equal
// 9007199254740992, so two whole numbers have to be compared as integers. A double is used only
// when one side is a decimal.
TEST(NumberTest, ComparesWholeExactlyAndMixedAsDecimals) {
  struct Case {
    Number a;
    Number b;
    bool equal;
    bool less;
  } cases[] = {
      {Number::Whole(1), Number::Whole(1), true, false},
      {Number::Whole(1), Number::Decimal(1.0), true, false},
      {Number::Whole(1), Val("1"), true, false},
      {Number::Whole(1), Val("1.0"), true, false},
      {Number::Whole(3), Number::Decimal(3.0), true, false},
      {Number::Whole(2), Number::Decimal(2.5), false, true},
      {Number::Decimal(2.9), Number::Whole(3), false, true},
      {Number::Whole(kInt64Max - 1), Number::Whole(kInt64Max), false, true},
      {Number::Whole(9007199254740993), Number::Whole(9007199254740992), false, false},
      {Number::Whole(-1), Number::Whole(0), false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NumEqual(c.a, c.b), c.equal) << c.a.AsDouble() << " " << c.b.AsDouble();
    EXPECT_EQ(NumLess(c.a, c.b), c.less) << c.a.AsDouble() << " " << c.b.AsDouble();
    EXPECT_EQ(NumLessEqual(c.a, c.b), c.less || c.equal) << c.a.AsDouble() << " " << c.b.AsDouble();
  }
}

// A sum keeps width 10 while it fits in ten columns and gets 20 beyond that: 9999999999 + 1 needs
// eleven digits, and -1000000000 needs eleven columns with its sign. A whole sum outside the int64
// range turns into a decimal instead of wrapping around.
TEST(NumberTest, WholeSumsAreExactAndWidenPastTenDigits) {
  struct Case {
    Number a;
    Number b;
    bool whole;
    double value;
    int width;
  } cases[] = {
      {Number::Whole(1), Number::Whole(1), true, 2, 10},
      {Number::Whole(9999999998), Number::Whole(1), true, 9999999999, 10},
      {Number::Whole(9999999999), Number::Whole(1), true, 10000000000, 20},
      {Number::Whole(-999999999), Number::Whole(0), true, -999999999, 10},
      {Number::Whole(-999999999), Number::Whole(-1), true, -1000000000, 20},
      {Number::Whole(kInt64Max), Number::Whole(1), false, 9223372036854775808.0, 20},
      {Number::Whole(kInt64Min), Number::Whole(-1), false, -9223372036854775809.0, 20},
      {Number::Decimal(1.5), Number::Whole(1), false, 2.5, 20},
  };
  for (const Case& c : cases) {
    Number sum = Add(c.a, c.b);
    EXPECT_EQ(sum.is_whole, c.whole) << c.value;
    // At this size doubles lie more than 1 apart, so the expected -9223372036854775809.0 is itself
    // rounded to -2^63 and equality holds.
    EXPECT_EQ(sum.AsDouble(), c.value);
    EXPECT_EQ(sum.width, c.width) << c.value;
  }
  // The largest sum that still fits. It is checked through `whole`, since AsDouble would round it
  // to 2^63 and hide an error of 1.
  Number exact = Add(Number::Whole(kInt64Max - 1), Number::Whole(1));
  EXPECT_EQ(exact.whole, kInt64Max);
  // The sum stays at width 10, so Str puts eight blanks before "10".
  EXPECT_EQ(Str(Add(Number::Whole(9), Number::Whole(1))), "        10");
}

}  // namespace
}  // namespace citewalk
