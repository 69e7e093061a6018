#include "text/text.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "vector/marks.h"
#include "vector/ways.h"

namespace citewalk {

namespace {

constexpr int kMaxStrWidth = 255;

bool IsBlank(char c) { return c == ' '; }

bool IsLeadingSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// 10^k for k = 0..22: exactly representable as doubles, so a division by one
// of them is correctly rounded.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int64_t kLargestExactPower = 22;

double DivideByPowerOfTen(double value, int64_t exponent) {
  while (exponent > kLargestExactPower && value != 0.0) {
    value /= kExactPowersOfTen[kLargestExactPower];
    exponent -= kLargestExactPower;
  }
  if (exponent > kLargestExactPower) return value;  // already 0
  return value / kExactPowersOfTen[exponent];
}

double MultiplyByPowerOfTen(double value, int64_t exponent) {
  while (exponent > kLargestExactPower && std::isfinite(value)) {
    value *= kExactPowersOfTen[kLargestExactPower];
    exponent -= kLargestExactPower;
  }
  if (exponent > kLargestExactPower) return value;  // already infinite
  return value * kExactPowersOfTen[exponent];
}

// A run of decimal digits read as one whole number: exact in 64 bits as long
// as it fits, then in double precision. Digits that no longer change a huge
// double are counted in `dropped_digits` instead, so the value stays finite
// for as long as it can.
class DigitRun {
 public:
  void Add(int digit) {
    if (exact_) {
      constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
      if (whole_ <= (kMax - digit) / 10) {
        whole_ = whole_ * 10 + digit;
        return;
      }
      exact_ = false;
      approx_ = static_cast<double>(whole_);
    }
    if (saturated()) {
      ++dropped_digits_;
      return;
    }
    approx_ = approx_ * 10.0 + digit;
  }
  bool exact() const { return exact_; }
  // True once further digits no longer fit a double and are only counted.
  bool saturated() const { return !exact_ && approx_ >= 1e300; }
  int64_t whole() const { return whole_; }
  double approx() const { return exact_ ? static_cast<double>(whole_) : approx_; }
  int64_t dropped_digits() const { return dropped_digits_; }

 private:
  bool exact_ = true;
  int64_t whole_ = 0;
  double approx_ = 0.0;
  int64_t dropped_digits_ = 0;
};

// Decimal digits of a magnitude, most significant first.
std::string Digits(uint64_t magnitude) {
  char buf[24];
  char* end = buf + sizeof(buf);
  char* p = end;
  do {
    *--p = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  return std::string(p, end);
}

// The last `first` among the `span` bytes at `begin`, or nullptr.
const char* LastByte(const char* begin, char first, size_t span) {
#if defined(__GLIBC__)
  return static_cast<const char*>(memrchr(begin, first, span));
#else
  for (const char* p = begin + span; p != begin;) {
    if (*--p == first) return p;
  }
  return nullptr;
#endif
}

}  // namespace

Number Number::Decimal(double value, int width) {
  Number n;
  n.is_whole = false;
  n.decimal = value;
  n.width = width;
  return n;
}

namespace {

// Eight bytes from `at`, the first byte lowest (TrimShort() is used on
// little-endian machines only).
uint64_t LoadEight(const char* at) {
  uint64_t word = 0;
  std::memcpy(&word, at, 8);
  return word;
}

// TrimView() of a field of 8 to 16 bytes (the patent numbers), read as two
// words without a loop: the last eight bytes, and when they are all blanks
// the bytes before them.
std::string_view TrimShort(std::string_view text) {
  const size_t n = text.size();
  size_t kept = KeptOfEight(LoadEight(text.data() + n - 8));
  if (kept > 0) return std::string_view(text.data(), n - 8 + kept);
  // The first n - 8 bytes, which the first word holds in its low bytes.
  const size_t rest = n - 8;
  if (rest == 0) return std::string_view(text.data(), 0);
  uint64_t head = LoadEight(text.data());
  if (rest < 8) {
    const uint64_t low = (uint64_t{1} << (8 * rest)) - 1;
    head = (head & low) | (kEightBlanks & ~low);
  }
  return std::string_view(text.data(), KeptOfEight(head));
}

}  // namespace

std::string_view TrimView(std::string_view text) {
  if (text.empty() || !IsBlank(text.back())) return text;  // nothing to drop
  if (std::endian::native == std::endian::little && text.size() >= 8 && text.size() <= 16) {
    return TrimShort(text);
  }
  size_t end = text.size();
  // Fields are padded with many blanks: they are passed 16 at a time.
  if (Has16ByteCompares()) end = BlankBlocksEnd16(text.data(), end);
  while (end > 0 && IsBlank(text[end - 1])) --end;
  return text.substr(0, end);
}

Text Trim(std::string_view text) { return Text(TrimView(text)); }

Text LTrim(std::string_view text) {
  size_t begin = 0;
  while (begin < text.size() && IsLeadingSpace(text[begin])) ++begin;
  return Text(text.substr(begin));
}

Number Val(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsLeadingSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  DigitRun run;
  while (i < text.size() && IsDigit(text[i])) run.Add(text[i++] - '0');
  int64_t fraction_digits = 0;
  if (i < text.size() && text[i] == '.') {
    ++i;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
      // Beyond double range a further digit and one more power of ten in the
      // divisor cancel out, so such a fraction digit is passed over.
      if (run.saturated()) continue;
      run.Add(text[i] - '0');
      ++fraction_digits;
    }
  }
  if (fraction_digits == 0 && run.exact()) {
    return Number::Whole(negative ? -run.whole() : run.whole());
  }
  double value = MultiplyByPowerOfTen(run.approx(), run.dropped_digits());
  value = DivideByPowerOfTen(value, fraction_digits);
  return Number::Decimal(negative ? -value : value);
}

Text Str(const Number& number) {
  size_t width = static_cast<size_t>(std::clamp(number.width, 0, kMaxStrWidth));
  bool negative = false;
  uint64_t magnitude = 0;
  if (number.is_whole) {
    negative = number.whole < 0;
    // Two's complement negation in unsigned arithmetic: no overflow for the
    // smallest int64_t.
    magnitude =
        negative ? 0 - static_cast<uint64_t>(number.whole) : static_cast<uint64_t>(number.whole);
  } else {
    double rounded = std::round(number.decimal);
    if (!std::isfinite(rounded) || std::fabs(rounded) >= 1.8e19) return Text(width, '*');
    negative = rounded < 0;
    magnitude = static_cast<uint64_t>(std::fabs(rounded));
    if (magnitude == 0) negative = false;
  }
  std::string digits = Digits(magnitude);
  if (negative) digits.insert(digits.begin(), '-');
  if (digits.size() > width) return Text(width, '*');
  return Text(width - digits.size(), ' ') + digits;
}

int64_t At(std::string_view needle, std::string_view haystack) {
  if (needle.size() == 1) {
    // One byte, the usual delimiter, mostly found within the first bytes of
    // a short part: they are taken sixteen at a time (where the processor
    // compares 16 bytes at once) or eight at a time, the lowest mark being
    // the byte's first place. Beyond them the byte scan of the C library
    // takes over, and a short rest is looked at byte by byte.
    constexpr size_t kNearStart = 32;
    const char* begin = haystack.data();
    const size_t size = haystack.size();
    size_t i = 0;
    if (Has16ByteCompares()) {
      for (; i < kNearStart && i + 16 <= size; i += 16) {
        const uint32_t marks = ByteMarks16(begin + i, needle[0]);
        if (marks != 0) return static_cast<int64_t>(i + std::countr_zero(marks)) + 1;
      }
    }
    if constexpr (kWordMarksInOrder) {
      for (; i < kNearStart && i + 8 <= size; i += 8) {
        const uint64_t marks = WordMarks(begin + i, needle[0]);
        if (marks != 0) return static_cast<int64_t>(i + std::countr_zero(marks) / 8) + 1;
      }
    }
    if (size - i < 8) {
      for (; i < size; ++i) {
        if (begin[i] == needle[0]) return static_cast<int64_t>(i) + 1;
      }
      return 0;
    }
    const void* hit = std::memchr(begin + i, needle[0], size - i);
    return hit == nullptr ? 0 : static_cast<const char*>(hit) - begin + 1;
  }
  const char* at = FindBytes(haystack, needle);
  return at == nullptr ? 0 : static_cast<int64_t>(at - haystack.data()) + 1;
}

int64_t Rat(std::string_view needle, std::string_view haystack) {
  if (needle.empty() || needle.size() > haystack.size()) return 0;
  const char* begin = haystack.data();
  const char first = needle[0];
  const size_t rest = needle.size() - 1;
  size_t span = haystack.size() - rest;  // positions a match can start at
  // A closing tag mostly stands among the last bytes of a line: the last
  // positions are taken sixteen at a time from the end (where the processor
  // compares 16 bytes at once) or eight at a time, and the marked ones are
  // compared in full, the highest first.
  constexpr size_t kNearEnd = 32;
  const size_t near = span > kNearEnd ? span - kNearEnd : 0;
  if (Has16ByteCompares()) {
    for (; span >= near + 16; span -= 16) {
      const char* block = begin + span - 16;
      for (uint32_t marks = PairMarks16(block, first, needle.back(), needle.size()); marks != 0;) {
        const int top = 31 - std::countl_zero(marks);
        if (SameBytes(block + top, needle.data(), needle.size())) {
          return static_cast<int64_t>(span - 16 + static_cast<size_t>(top)) + 1;
        }
        marks &= ~(uint32_t{1} << top);
      }
    }
  }
  if constexpr (kWordMarksInOrder) {
    for (; span >= near + 8; span -= 8) {
      for (uint64_t marks = WordMarks(begin + span - 8, first); marks != 0;) {
        const int top = 63 - std::countl_zero(marks);
        const size_t pos = span - 8 + static_cast<size_t>(top / 8);
        if (SameBytes(begin + pos, needle.data(), needle.size())) {
          return static_cast<int64_t>(pos) + 1;
        }
        marks &= ~(uint64_t{1} << top);
      }
    }
  }
  for (; span > near; --span) {
    const size_t pos = span - 1;
    if (begin[pos] == first && SameBytes(begin + pos + 1, needle.data() + 1, rest)) {
      return static_cast<int64_t>(pos) + 1;
    }
  }
  // Further back, candidates are found by the needle's first byte, so a
  // long haystack costs a byte scan, not a comparison at every position.
  while (span > 0) {
    const char* hit = LastByte(begin, first, span);
    if (hit == nullptr) return 0;
    size_t pos = static_cast<size_t>(hit - begin);
    if (std::memcmp(begin + pos + 1, needle.data() + 1, rest) == 0) {
      return static_cast<int64_t>(pos) + 1;
    }
    span = pos;
  }
  return 0;
}

Text Substr(std::string_view text, int64_t start) { return Text(SubstrView(text, start)); }

Text Substr(std::string_view text, int64_t start, int64_t count) {
  return Text(SubstrView(text, start, count));
}

Text StrTran(std::string_view text, std::string_view search, std::string_view replacement) {
  Text result;
  if (search.size() == 1 && replacement.empty()) {
    // Removing one byte (the thousands separators of a number): the other
    // bytes are moved up in a text of the full length, which is then cut.
    result.resize(text.size());
    char* out = result.data();
    for (char c : text) {
      if (c != search[0]) *out++ = c;
    }
    result.resize(static_cast<size_t>(out - result.data()));
    return result;
  }
  const char* found = FindBytes(text, search);
  size_t copied = 0;
  while (found != nullptr) {
    size_t at = static_cast<size_t>(found - text.data());
    result.append(text.substr(copied, at - copied));
    result.append(replacement);
    copied = at + search.size();
    found = FindBytes(text.substr(copied), search);
  }
  result.append(text.substr(copied));
  return result;
}

Text Space(int64_t count) {
  if (count <= 0) return Text();
  return Text(static_cast<size_t>(std::min(count, kMaxSpace)), ' ');
}

bool Contains(std::string_view needle, std::string_view haystack) {
  return At(needle, haystack) != 0;
}

bool NumEqual(const Number& a, const Number& b) {
  if (a.is_whole && b.is_whole) return a.whole == b.whole;
  return a.AsDouble() == b.AsDouble();
}

bool NumLess(const Number& a, const Number& b) {
  if (a.is_whole && b.is_whole) return a.whole < b.whole;
  return a.AsDouble() < b.AsDouble();
}

}  // namespace citewalk
