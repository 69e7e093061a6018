// Byte-string operations used on file names, page lines and numbers.
//
// A Text is a std::string used as a plain byte sequence of explicit length:
// NUL, CR, LF and 0x1A are ordinary bytes, nothing is terminated or
// converted. Positions are 1-based and a search that finds nothing yields 0.
// Every operation is total: a failed search gives 0, an impossible part gives
// the empty text, and nothing throws.
#ifndef CITEWALK_TEXT_TEXT_H_
#define CITEWALK_TEXT_TEXT_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace citewalk {

using Text = std::string;

// A number as the run keeps it: whole (exact, 64-bit) or decimal (double).
// `width` is the display width that Str() uses.
struct Number {
  bool is_whole = true;
  int64_t whole = 0;
  double decimal = 0.0;
  int width = 10;

  static Number Whole(int64_t value, int width = 10) {
    Number n;
    n.whole = value;
    n.width = width;
    return n;
  }
  static Number Decimal(double value, int width = 10);
  double AsDouble() const { return is_whole ? static_cast<double>(whole) : decimal; }
};

// Drops trailing blanks (0x20 only).
Text Trim(std::string_view text);
// The same bytes in place.
std::string_view TrimView(std::string_view text);
// Drops leading blanks, TABs, LFs and CRs.
Text LTrim(std::string_view text);
// The number written at the start of the text; 0 when there is none. After
// leading blanks, TABs, LFs and CRs: one optional sign, a digit run, and at
// most one decimal point with a second digit run. Without fraction digits the
// value is whole (exact up to the int64_t range, a decimal beyond); with them
// it is the whole digit run divided by the power of ten, as a decimal.
Number Val(std::string_view text);
// The number as right-aligned decimal digits, exactly its display width
// wide (a width below 0 counts as 0, above 255 as 255); a negative value has
// "-" before its first digit; all "*" when digits and sign do not fit. A
// decimal number shows its value rounded to whole, half away from zero.
Text Str(const Number& number);
// First / last position of `needle` in `haystack`, or 0. An empty needle or one
// longer than the haystack gives 0.
int64_t At(std::string_view needle, std::string_view haystack);
int64_t Rat(std::string_view needle, std::string_view haystack);
// Part of a text. Start 0 counts as 1, a negative start counts from the end;
// a count of 0 or less gives the empty text.
Text Substr(std::string_view text, int64_t start);
Text Substr(std::string_view text, int64_t start, int64_t count);
// The same part in place, for a part that is cut again before it is kept.
inline std::string_view SubstrView(std::string_view text, int64_t start);
inline std::string_view SubstrView(std::string_view text, int64_t start, int64_t count);
// Replaces every non-overlapping occurrence of `search`, left to right.
Text StrTran(std::string_view text, std::string_view search, std::string_view replacement);
// `count` blanks; empty for a count of 0 or less. Counts above kMaxSpace are
// taken as kMaxSpace.
inline constexpr int64_t kMaxSpace = int64_t{1} << 20;
Text Space(int64_t count);
inline int64_t Len(std::string_view text) { return static_cast<int64_t>(text.size()); }
// The substring test: true exactly when At(needle, haystack) is not 0.
bool Contains(std::string_view needle, std::string_view haystack);
// Numeric comparisons: whole numbers exactly, otherwise as doubles.
bool NumEqual(const Number& a, const Number& b);
bool NumLess(const Number& a, const Number& b);
inline bool NumLessEqual(const Number& a, const Number& b);
// Whole-number sum, exact, with display width 10, or 20 once it is above
// 9999999999 or below -999999999. A sum beyond 64 bits, or one with a
// decimal operand, is a decimal number.
inline Number Add(const Number& a, const Number& b);

// Eight blanks as one word, and how many bytes of a `word` of eight bytes
// loaded on a little-endian machine (the first byte lowest) come before its
// trailing blanks: its non-blank bytes are the bits left when the blanks are
// cancelled out. For trimming short fields without a loop.
inline constexpr uint64_t kEightBlanks = 0x2020202020202020u;
inline size_t KeptOfEight(uint64_t word) {
  const uint64_t others = word ^ kEightBlanks;
  return others == 0 ? 0 : 8 - static_cast<size_t>(std::countl_zero(others)) / 8;
}

// The part cuts, the comparison and the sum are defined here, inline: the
// row loop of a results page uses them on every row.
namespace text_internal {

// First byte (1-based) of the part that starts at `start`.
inline int64_t FirstByte(int64_t length, int64_t start) {
  if (start >= 1) return start;
  if (start == 0) return 1;
  // length >= 0 and start < 0: the sum cannot overflow.
  const int64_t before_end = length + start;
  return before_end < 0 ? 1 : before_end + 1;
}

}  // namespace text_internal

inline std::string_view SubstrView(std::string_view text, int64_t start) {
  const int64_t length = Len(text);
  const int64_t first = text_internal::FirstByte(length, start);
  if (first > length) return std::string_view();
  return std::string_view(text.data() + static_cast<size_t>(first - 1),
                          static_cast<size_t>(length - first + 1));
}

inline std::string_view SubstrView(std::string_view text, int64_t start, int64_t count) {
  const int64_t length = Len(text);
  const int64_t first = text_internal::FirstByte(length, start);
  if (first > length || count <= 0) return std::string_view();
  const int64_t available = length - first + 1;
  return std::string_view(text.data() + static_cast<size_t>(first - 1),
                          static_cast<size_t>(count < available ? count : available));
}

inline bool NumLessEqual(const Number& a, const Number& b) {
  if (a.is_whole && b.is_whole) return a.whole <= b.whole;
  return a.AsDouble() <= b.AsDouble();
}

inline Number Add(const Number& a, const Number& b) {
  if (a.is_whole && b.is_whole) {
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    const bool overflows =
        (b.whole > 0 && a.whole > kMax - b.whole) || (b.whole < 0 && a.whole < kMin - b.whole);
    if (!overflows) {
      const int64_t sum = a.whole + b.whole;
      const bool wide = sum > 9999999999LL || sum < -999999999LL;
      return Number::Whole(sum, wide ? 20 : 10);
    }
  }
  return Number::Decimal(a.AsDouble() + b.AsDouble(), 20);
}

}  // namespace citewalk

#endif  // CITEWALK_TEXT_TEXT_H_
