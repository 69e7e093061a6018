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
  if (end_tag <= 10 || static_cast<size_t>(end_tag) > row_line.size()) return {};
  const size_t end = static_cast<size_t>(end_tag - 1);
  // Most row lines have a shorter text ("7,123,456"): a ">" among the 10
  // bytes before "</A>" ends the text there.
  if (row_line[end - 10] == '>') return {};
  // The number is read back from the "</A>"; the link text is all of it
  // when the tag's ">" stands just before it (no byte of a number is a
  // ">", so it is the last one).
  const size_t start = CommaNumberStart(row_line.substr(0, end));
  if (start == std::string_view::npos || start == 0 || row_line[start - 1] != '>' ||
      end - start < 10) {
    return {};
  }
  return row_line.substr(start, end - start);
}

}  // namespace citewalk
