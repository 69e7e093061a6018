/*
 * Cuts the arriving bytes into lines, tests each line for the page markers and builds one
 * ScannedPage from what they show. Add() keeps an unfinished line between calls, so a marker split
 * over two pieces is still found. Finish() must come last: it hands on a final line without LF,
 * then settles the kind. Nothing resets the flags or counts, so each page needs its own PageScan.
 */
#include "fetch/page_scan.h"

#include <cstring>

#include "analysis/page_markers.h"
#include "text/text.h"

namespace citewalk {

void PageScan::Add(const char* data, size_t size) {
  while (size > 0) {
    const void* found = std::memchr(data, '\n', size);
    const size_t take = found ? static_cast<size_t>(static_cast<const char*>(found) - data) : size;
    // Bytes past kMaxLine are dropped, but the search for the LF goes on, so the next line still
    // starts in the right place.
    if (line_.size() < kMaxLine) {
      line_.append(data, take < kMaxLine - line_.size() ? take : kMaxLine - line_.size());
    }
    if (found == nullptr) return;
    std::string_view line(line_);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    Line(line);
    line_.clear();
    data += take + 1;
    size -= take + 1;
  }
}

void PageScan::Line(std::string_view line) {
  if (!no_match_ && Contains(kNoMatchMarker, line)) no_match_ = true;
  if (!single_ && Contains(kSingleDocumentMarker, line)) single_ = true;
  if (!results_ && Contains(kResultsMarker, line)) {
    results_ = true;
    page_.patent = ResultsLinePatent(line);
    page_.count_text = LTrim(Trim(ResultsLineCountPart(line)));
    page_.count = ReportedCount(page_.count_text);
  }
  // The row chain runs over the whole page, as the analysis locates its
  // first marker line from the top.
  const bool marker = Contains(kRowMarker, line);
  // The line after a row's marker is passed over even if it holds the marker, and counting toward
  // the next row starts afresh behind it.
  if (row_state_ == 1) {
    row_state_ = 2;
    markers_ = 0;
  } else if (marker) {
    if (row_state_ == 0 || ++markers_ == kRowMarkerStep) {
      ++page_.rows;
      row_state_ = 1;
    }
  }
}

ScannedPage PageScan::Finish() {
  if (!line_.empty()) {
    std::string_view line(line_);
    if (line.back() == '\r') line.remove_suffix(1);
    Line(line);
    line_.clear();
  }
  if (no_match_) {
    page_.kind = ScannedKind::kNoMatch;
  } else if (single_) {
    page_.kind = ScannedKind::kSingleDocument;
  } else if (results_) {
    page_.kind = ScannedKind::kResults;
  }
  return page_;
}

uint64_t ReportedCount(std::string_view count_text) {
  uint64_t count = 0;
  for (char c : count_text) {
    if (c == ',') continue;
    if (c < '0' || c > '9') break;
    // Stops while the next step still fits: at most UINT64_MAX / 20, times 10, plus 9.
    if (count > UINT64_MAX / 20) break;
    count = count * 10 + static_cast<uint64_t>(c - '0');
  }
  return count;
}

}  // namespace citewalk
