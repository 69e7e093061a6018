#include "analysis/page_markers.h"

#include "text/comma_number.h"

namespace citewalk {

Text ResultsLinePatent(std::string_view line) {
  std::string_view rest = SubstrView(line, At("REF/", line) + 4);
  return Substr(rest, 1, At("<", rest) - 1);
}

Text ResultsLineCountPart(std::string_view line) {
  std::string_view rest = SubstrView(line, At("</B>:", line) + 5);
  return Substr(rest, 1, At("patent", line) - 1);
}

std::string_view RowLineLongNumber(std::string_view row_line, int64_t end_tag) {
  if (end_tag <= 10 || At(">", SubstrView(row_line, end_tag - 10, 10)) != 0) return {};
  std::string_view before = SubstrView(row_line, 1, end_tag - 1);
  const int64_t open = Rat(">", before);
  if (open == 0) return {};
  std::string_view text = SubstrView(before, open + 1);
  if (text.size() < 10 || !IsCommaNumber(text)) return {};
  return text;
}

}  // namespace citewalk
