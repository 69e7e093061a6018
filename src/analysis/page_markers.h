// How a search page is known, line by line: the markers the page analysis
// locates and the parts it cuts from the results line. Shared by the
// analysis and by readers that look at a page as it arrives (the fetch), so
// that both read a page the same way.
//
// A page is a no-match page when a line holds kNoMatchMarker; else a
// single-document page when a line holds kSingleDocumentMarker; else a
// results page, whose first line holding kResultsMarker gives the searched
// patent number and the reported count. Its rows are found through the
// lines holding kRowMarker: from the first such line, a row is the line
// after it, and the second marker line after that row line starts the next.
#ifndef CITEWALK_ANALYSIS_PAGE_MARKERS_H_
#define CITEWALK_ANALYSIS_PAGE_MARKERS_H_

#include <string_view>

#include "text/text.h"

namespace citewalk {

inline constexpr const char* kNoMatchMarker = "No patents have matched";
inline constexpr const char* kSingleDocumentMarker = "<TITLE>Single";
inline constexpr const char* kResultsMarker = "Results of Search";
inline constexpr const char* kRowMarker = "top>";
// Marker lines passed from one row's start to the next one's.
inline constexpr int kRowMarkerStep = 2;

// The searched patent number of a results line: after its first "REF/", up
// to the next "<".
Text ResultsLinePatent(std::string_view line);
// The reported count's part of a results line as cut, before trimming: from
// after its first "</B>:", as many bytes as the line has before its first
// "patent". LTrim(Trim(part)) is the count's text, Val() of it the count.
Text ResultsLineCountPart(std::string_view line);
// A row line's link text that is a patent number written with commas in 10
// bytes or more ("11,009,630", "D1,000,000"; see text/comma_number.h): the
// text between the last ">" before the last "</A>" (at `end_tag`, 1-based,
// as Rat() gives it) and that "</A>", when the 10 bytes before it hold no
// ">". Empty otherwise: the row's number is then cut from the 10 bytes
// before "</A>" as for any other row line.
std::string_view RowLineLongNumber(std::string_view row_line, int64_t end_tag);

}  // namespace citewalk

#endif  // CITEWALK_ANALYSIS_PAGE_MARKERS_H_
