// Numbers in numeric fields: how a number is written into a field of a
// given width and decimals, and how a field's bytes read back as a number.
//
// Writing: decimal digits right-aligned in the width, blanks before, "-"
// directly before the first digit of a negative number; the number is first
// rounded to the decimals, a half rounding away from zero (2.5 -> "  3").
// A number whose text needs more than the width does not fit: the field is
// all asterisks. Reading: leading blanks, tabs, CR and LF are skipped, an
// optional sign, then digits (and a fraction when the field has decimals)
// up to the first other byte; blanks or asterisks read 0.
#ifndef CITEWALK_TABLES_FIELD_VALUE_H_
#define CITEWALK_TABLES_FIELD_VALUE_H_

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

#include "text/text.h"

namespace citewalk {

// Writes exactly `width` bytes at `out`; returns false (asterisks) when the
// number does not fit.
bool FormatNumericField(const Number& value, int width, int decimals, char* out);

// FormatNumericField() that keeps the bytes of its last number: the next
// call with the same value, width and decimals hands back those bytes
// without formatting again (a column that stores one count on every row of a
// page formats it once).
class NumericFieldText {
 public:
  // As FormatNumericField(); `*bytes` (exactly `width` bytes) stays valid
  // until the next call.
  bool Format(const Number& value, int width, int decimals, std::string_view* bytes) {
    if (!SameAsKept(value, width, decimals)) Remake(value, width, decimals);
    *bytes = std::string_view(bytes_, static_cast<size_t>(width));
    return fits_;
  }

 private:
  bool SameAsKept(const Number& value, int width, int decimals) const {
    if (!kept_ || width != width_ || decimals != decimals_ || value.is_whole != is_whole_) {
      return false;
    }
    if (value.is_whole) return value.whole == whole_;
    return std::bit_cast<uint64_t>(value.decimal) == decimal_bits_;
  }
  // Formats `value` and keeps it.
  void Remake(const Number& value, int width, int decimals);

  bool kept_ = false;
  bool is_whole_ = true;
  int64_t whole_ = 0;
  uint64_t decimal_bits_ = 0;  // the double's bits: -0.0 and 0.0 differ
  int width_ = 0;
  int decimals_ = 0;
  bool fits_ = false;
  char bytes_[256];  // a numeric field is at most 255 bytes wide
};

// The number a numeric field holds; its display width is the field width.
Number ReadNumericField(std::string_view bytes, int decimals);

}  // namespace citewalk

#endif  // CITEWALK_TABLES_FIELD_VALUE_H_
