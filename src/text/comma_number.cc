#include "text/comma_number.h"

namespace citewalk {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The length of the kind prefix `text` begins with (0 when none).
size_t PrefixLength(std::string_view text) {
  for (std::string_view prefix : {"RE", "PP", "D", "H", "T"}) {
    if (text.starts_with(prefix)) return prefix.size();
  }
  return 0;
}

}  // namespace

bool IsCommaNumber(std::string_view text) {
  text.remove_prefix(PrefixLength(text));
  size_t lead = 0;
  while (lead < text.size() && IsDigit(text[lead])) ++lead;
  if (lead < 1 || lead > 3) return false;
  std::string_view groups = text.substr(lead);
  if (groups.empty() || groups.size() % 4 != 0) return false;
  for (size_t i = 0; i < groups.size(); i += 4) {
    if (groups[i] != ',' || !IsDigit(groups[i + 1]) || !IsDigit(groups[i + 2]) ||
        !IsDigit(groups[i + 3])) {
      return false;
    }
  }
  return true;
}

}  // namespace citewalk
