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

namespace {

// The bytes a number written with commas is made of, kind prefixes
// included: one look-up a byte, as the walk below takes some ten of them on
// every row line.
struct NumberBytes {
  bool is[256];
  constexpr NumberBytes() : is() {
    for (int c = '0'; c <= '9'; ++c) is[c] = true;
    for (unsigned char c : std::string_view(",DEHPRT")) is[c] = true;
  }
};
constexpr NumberBytes kNumberBytes;

bool IsNumberByte(char c) { return kNumberBytes.is[static_cast<unsigned char>(c)]; }

}  // namespace

std::string_view RowLineLongNumber(std::string_view row_line, int64_t end_tag) {
  if (end_tag <= 10 || static_cast<size_t>(end_tag) > row_line.size()) return {};
  // Back from the "</A>" over the bytes a number may hold: the link text is
  // a candidate only when the tag's ">" stops that walk, and then it is all
  // of the text after the last ">" (it holds no ">"). A text of 10 bytes or
  // more also means the 10 bytes before "</A>" hold no ">".
  const size_t end = static_cast<size_t>(end_tag - 1);
  // Most row lines have a shorter text ("7,123,456"): the tenth byte back
  // is no number byte, and the walk would stop before it anyway.
  if (!IsNumberByte(row_line[end - 10])) return {};
  size_t start = end;
  while (start > 0 && IsNumberByte(row_line[start - 1])) --start;
  if (start == 0 || row_line[start - 1] != '>' || end - start < 10) return {};
  std::string_view text = row_line.substr(start, end - start);
  return IsCommaNumber(text) ? text : std::string_view();
}

}  // namespace citewalk
