#include "tables/field_value.h"

#include <cmath>
#include <cstdio>

namespace citewalk {

namespace {

std::string WholeDigits(int64_t value) { return std::to_string(value); }

// The text of `value` rounded to `decimals`, half away from zero.
std::string DecimalText(double value, int decimals) {
  double scale = std::pow(10.0, decimals);
  double rounded = std::round(value * scale) / scale;
  if (rounded == 0.0) rounded = 0.0;  // no "-0"
  if (!std::isfinite(rounded)) return std::string(512, '*');
  char buffer[400];
  int n = std::snprintf(buffer, sizeof buffer, "%.*f", decimals, rounded);
  if (n < 0 || static_cast<size_t>(n) >= sizeof buffer) return std::string(512, '*');
  return std::string(buffer, static_cast<size_t>(n));
}

}  // namespace

bool FormatNumericField(const Number& value, int width, int decimals, std::string* bytes) {
  std::string text;
  if (value.is_whole && decimals == 0) {
    text = WholeDigits(value.whole);
  } else {
    text = DecimalText(value.AsDouble(), decimals);
  }
  size_t w = static_cast<size_t>(width);
  if (text.size() > w) {
    bytes->assign(w, '*');
    return false;
  }
  bytes->assign(w - text.size(), ' ');
  *bytes += text;
  return true;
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
    if (whole <= (INT64_MAX - digit) / 10) whole = whole * 10 + digit;
    value = value * 10.0 + digit;
  }
  if (decimals == 0) return Number::Whole(negative ? -whole : whole, width);
  if (i < bytes.size() && bytes[i] == '.') {
    double scale = 0.1;
    for (++i; i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9'; ++i) {
      value += (bytes[i] - '0') * scale;
      scale /= 10.0;
    }
  }
  return Number::Decimal(negative ? -value : value, width);
}

}  // namespace citewalk
