/*
 * Reads decimal text in one pass, refusing signs, blanks and exponents.
 */
#include "text/seconds.h"

namespace citewalk {

std::optional<double> ParseSeconds(std::string_view text, double max) {
  if (text.empty() || text.size() > 20) return std::nullopt;
  double value = 0;
  double scale = 0;  // 0 before the point, then 0.1, 0.01, ...
  bool digits = false;
  for (char c : text) {
    if (c == '.') {
      if (scale != 0) return std::nullopt;
      // Nonzero marks the point as seen; the next digit divides it to 0.1.
      scale = 1;
      continue;
    }
    if (c < '0' || c > '9') return std::nullopt;
    digits = true;
    if (scale == 0) {
      value = value * 10 + (c - '0');
    } else {
      scale /= 10;
      value += (c - '0') * scale;
    }
  }
  // A lone "." gets through the loop without a digit.
  if (!digits || value > max) return std::nullopt;
  return value;
}

}  // namespace citewalk
