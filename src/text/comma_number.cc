#include "text/comma_number.h"

namespace citewalk {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

size_t CommaNumberStart(std::string_view text) {
  // From the end, so that a caller that knows only where a number ends
  // learns where it starts in the same walk. No byte of the lead or the
  // prefix is a comma, so the groups end where the lead begins.
  size_t at = text.size();
  const size_t end = at;
  while (at >= 4 && text[at - 4] == ',' && IsDigit(text[at - 3]) && IsDigit(text[at - 2]) &&
         IsDigit(text[at - 1])) {
    at -= 4;
  }
  if (at == end) return std::string_view::npos;
  const size_t groups = at;
  const size_t lowest = groups > 3 ? groups - 3 : 0;  // where 3 digits would start
  while (at > lowest && IsDigit(text[at - 1])) --at;
  if (at == groups) return std::string_view::npos;
  if (at >= 2 && ((text[at - 2] == 'R' && text[at - 1] == 'E') ||
                  (text[at - 2] == 'P' && text[at - 1] == 'P'))) {
    return at - 2;
  }
  if (at >= 1 && (text[at - 1] == 'D' || text[at - 1] == 'H' || text[at - 1] == 'T')) return at - 1;
  return at;
}

}  // namespace citewalk
