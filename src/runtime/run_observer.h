// A watcher of the run: what each page gave and which row each URL is for.
//
// The batch run hands an observer, when one is set, to the page analysis and
// the URL list writer. They tell it, as they go, what they found on each
// page and which row of the citation table each URL line was written for.
// An observer only listens: whether one is set changes nothing that the run
// writes or shows. The analysis walks the rest of a page's row chain for it
// (reading only) to tell how many rows the page lists, and looks for the
// forms of its markers that a browser's "save as complete page" writes
// instead (kRewrittenForms), so that a page it cannot read can be named.
#ifndef CITEWALK_RUNTIME_RUN_OBSERVER_H_
#define CITEWALK_RUNTIME_RUN_OBSERVER_H_

#include <cstdint>
#include <string_view>

#include "text/text.h"

namespace citewalk {

enum class PageKind { kNoMatch, kSingleDocument, kResults };

// What a browser that saves a page "complete" writes in place of the
// markers: tags in lower case and attribute values in quotes. Bit i of
// PageFindings::rewritten is set when some line of the page holds form i.
inline constexpr std::string_view kRewrittenForms[] = {
    "<title>Single", "</b>:", "</a>", "valign=\"top\"", "HREF=\"", "href=\"",
};

struct PageFindings {
  int64_t page = 0;    // N1
  uint32_t lines = 0;  // lines of the text page loaded into the line table
  PageKind kind = PageKind::kResults;
  Text patent;             // the searched patent as taken (VPATNR); empty on a no-match page
  Text count_text;         // results page: the count's text as cut and trimmed, before its value
  Number count;            // the count the rows were stored with (1 for a single document)
  uint32_t first_row = 0;  // record number of the page's first row in the citation table
  uint32_t rows = 0;       // rows appended to the citation table
  uint32_t listed = 0;     // results page: row lines in the page's chain, past the count too
  // Results page: a line holds "Results of Search" (the results line); the
  // results line holds "</B>:" and "patent" after its first byte; a line
  // holds the row marker "top>".
  bool results_line = false;
  bool count_marker = false;
  bool patent_word = false;
  bool row_marker = false;
  uint32_t rewritten = 0;  // bits of kRewrittenForms seen on the page
};

class RunObserver {
 public:
  virtual ~RunObserver() = default;
  // The analysis has finished a page.
  virtual void PageAnalysed(const PageFindings& page) = 0;
  // The URL list wrote `url` for record `row` of the citation table.
  virtual void UrlWritten(uint32_t row, std::string_view url) = 0;
};

}  // namespace citewalk

#endif  // CITEWALK_RUNTIME_RUN_OBSERVER_H_
