// A search page read as it arrives, piece by piece, line by line, the way
// the run's page analysis will read it (analysis/page_markers.h): its kind,
// and for a results page the searched number, the reported count and how
// many rows it lists. Holds one line at a time (at most kMaxLine bytes of
// it, as the run's line table keeps), never the page.
#ifndef CITEWALK_FETCH_PAGE_SCAN_H_
#define CITEWALK_FETCH_PAGE_SCAN_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace citewalk {

enum class ScannedKind { kNoMatch, kSingleDocument, kResults, kOther };

struct ScannedPage {
  ScannedKind kind = ScannedKind::kOther;
  std::string patent;      // results page: the searched number
  std::string count_text;  // results page: the reported count as written
  uint64_t count = 0;      // the count with its thousands commas read too
  uint64_t rows = 0;       // results page: the rows listed
};

class PageScan {
 public:
  static constexpr size_t kMaxLine = 999;

  void Add(const char* data, size_t size);
  ScannedPage Finish();

 private:
  void Line(std::string_view line);

  std::string line_;
  bool no_match_ = false;
  bool single_ = false;
  bool results_ = false;
  ScannedPage page_;
  // The row chain: 0 before its first marker line, 1 when the next line is
  // a row's line, 2 while marker lines are counted toward the next row.
  int row_state_ = 0;
  int markers_ = 0;
};

// The count of a count text: its leading digits, thousands commas skipped
// ("1,204 patents" gives 1204).
uint64_t ReportedCount(std::string_view count_text);

}  // namespace citewalk

#endif  // CITEWALK_FETCH_PAGE_SCAN_H_
