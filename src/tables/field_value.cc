/*
 * Turns numbers into the fixed-width text of a field and back. Writing goes either through exact
 * integer digits or through a rounded double, and both ways end in the same right alignment or
 * asterisk fill. A small cache keeps the last bytes with the inputs that made them, so that a
 * repeat needs no formatting. Reading works straight on the bytes in one pass.
 */
#include "tables/field_value.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace citewalk {

namespace {

// The decimal digits of `value`, with "-" before a negative one, written
// backwards from `end`; returns where they start.
char* WholeDigits(int64_t value, char* end) {
  // Negated in unsigned arithmetic: no overflow for the smallest int64_t.
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  char* p = end;
  // The test comes after the first digit, so 0 still gives "0".
  do {
    *--p = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) *--p = '-';
  return p;
}

// The text of `value` rounded to `decimals`, half away from zero.
std::string DecimalText(double value, int decimals) {
  double scale = std::pow(10.0, decimals);
  double rounded = std::round(value * scale) / scale;
  if (rounded == 0.0) rounded = 0.0;  // no "-0"
  // Longer than the widest field (255 bytes), so the caller's width check turns it into asterisks.
  if (!std::isfinite(rounded)) return std::string(512, '*');
  char buffer[400];
  int n = std::snprintf(buffer, sizeof buffer, "%.*f", decimals, rounded);
  if (n < 0 || static_cast<size_t>(n) >= sizeof buffer) return std::string(512, '*');
  return std::string(buffer, static_cast<size_t>(n));
}

}  // namespace

bool FormatNumericField(const Number& value, int width, int decimals, char* out) {
  char digits[24];
  std::string decimal_text;
  std::string_view text;
  // Whole numbers stay out of double, which cannot hold every integer above 2^53. The longest
  // text, the smallest int64_t, takes 20 of the 24 bytes.
  if (value.is_whole && decimals == 0) {
    char* end = digits + sizeof digits;
    const char* begin = WholeDigits(value.whole, end);
    text = std::string_view(begin, static_cast<size_t>(end - begin));
  } else {
    decimal_text = DecimalText(value.AsDouble(), decimals);
    text = decimal_text;
  }
  size_t w = static_cast<size_t>(width);
  if (text.size() > w) {
    std::memset(out, '*', w);
    return false;
  }
  std::memset(out, ' ', w - text.size());
  std::memcpy(out + (w - text.size()), text.data(), text.size());
  return true;
}

void NumericFieldText::Remake(const Number& value, int width, int decimals) {
  // The outcome is kept with the bytes, so a repeated number that does not fit returns false
  // again.
  fits_ = FormatNumericField(value, width, decimals, bytes_);
  kept_ = true;
  is_whole_ = value.is_whole;
  whole_ = value.whole;
  decimal_bits_ = std::bit_cast<uint64_t>(value.decimal);
  width_ = width;
  decimals_ = decimals;
}

Number ReadNumericField(std::string_view bytes, int decimals) {
  int width = static_cast<int>(bytes.size());
  size_t i = 0;
  while (i < bytes.size() &&
         (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n')) {
    ++i;
  }
  bool negative = false;
  if (i < bytes.size() && (bytes[i] == '-' || bytes[i] == '+')) {
    negative = bytes[i] == '-';
    ++i;
  }
  int64_t whole = 0;
  double value = 0.0;
  for (; i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9'; ++i) {
    int digit = bytes[i] - '0';
    // A digit that would carry whole past INT64_MAX is left out; value, a double, still takes it.
    if (whole <= (INT64_MAX - digit) / 10) whole = whole * 10 + digit;
    value = value * 10.0 + digit;
  }
  // Without decimals a point ends the number: "12.7" reads 12.
  if (decimals == 0) return Number::Whole(negative ? -whole : whole, width);
  if (i < bytes.size() && bytes[i] == '.') {
    // For "1.25" this adds 2 * 0.1, then 5 * 0.01.
    double scale = 0.1;
    for (++i; i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9'; ++i) {
      value += (bytes[i] - '0') * scale;
      scale /= 10.0;
    }
  }
  return Number::Decimal(negative ? -value : value, width);
}

}  // namespace citewalk
