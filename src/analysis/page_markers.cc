/*
 * Cuts the patent number and count part by marker positions; a missing start marker counts as 0,
 * so cutting starts at byte 4 or 5.
 */
#include "analysis/page_markers.h"

namespace citewalk {

Text ResultsLinePatent(std::string_view line) {
  std::string_view rest = SubstrView(line, At("REF/", line) + 4);
  return Substr(rest, 1, At("<", rest) - 1);
}

Text ResultsLineCountPart(std::string_view line) {
  std::string_view rest = SubstrView(line, At("</B>:", line) + 5);
  return Substr(rest, 1, At("patent", line) - 1);
}

}  // namespace citewalk
