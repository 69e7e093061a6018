// PLACEHOLDER: to be replaced by the real text functions.
#include "text/text.h"

namespace citewalk {
Number Number::Whole(int64_t value, int width) {
  Number n;
  n.whole = value;
  n.width = width;
  return n;
}
Number Number::Decimal(double value, int width) {
  Number n;
  n.is_whole = false;
  n.decimal = value;
  n.width = width;
  return n;
}
Text Trim(std::string_view t) { return Text(t); }
Text LTrim(std::string_view t) { return Text(t); }
Number Val(std::string_view) { return Number(); }
Text Str(const Number&) { return Text(); }
int64_t At(std::string_view, std::string_view) { return 0; }
int64_t Rat(std::string_view, std::string_view) { return 0; }
Text Substr(std::string_view t, int64_t) { return Text(t); }
Text Substr(std::string_view t, int64_t, int64_t) { return Text(t); }
Text StrTran(std::string_view t, std::string_view, std::string_view) { return Text(t); }
Text Space(int64_t n) { return n > 0 ? Text(static_cast<size_t>(n), ' ') : Text(); }
bool Contains(std::string_view, std::string_view) { return false; }
bool NumEqual(const Number&, const Number&) { return false; }
bool NumLess(const Number&, const Number&) { return false; }
bool NumLessEqual(const Number&, const Number&) { return false; }
Number Add(const Number& a, const Number&) { return a; }
}  // namespace citewalk
