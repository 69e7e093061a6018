// The text --check prints: a row per page, the totals, the rows and URLs a
// run would write, then the warnings, and how many warnings there are. Each
// warning says what the run will do that a researcher would not expect, and
// what to do instead.
#ifndef CITEWALK_CHECK_CHECK_REPORT_H_
#define CITEWALK_CHECK_CHECK_REPORT_H_

#include <string>

#include "check/folder_survey.h"
#include "check/page_facts.h"
#include "check/scratch_run.h"

namespace citewalk {

// `marked`: the text goes to a terminal; warnings begin with "!!" and
// control bytes in page content are shown as "?" (platform/terminal_text.h).
// `colour`: warnings are also drawn in colour. Otherwise the text is plain
// and page content exact.
struct CheckStyle {
  bool marked = false;
  bool colour = false;
};

struct CheckReport {
  std::string text;
  int warnings = 0;
};

// A page row gives the file, its kind (results page, single document, no
// match, document, error text, empty, no known kind, missing, unreadable),
// the searched patent, the count as the page writes it and as the run reads
// it, the rows the page lists, the rows the run stores and the URLs it
// writes for them. A warning is written for a page missing or unreadable
// inside 1..N, an empty page, a page of no known kind, a patent's document
// page, the site's error text, a page a browser saved "complete" (judged by
// the marks of such a save, page_facts.h) where that took a marker the run
// needs, a Single Document page or a hit list of a search that is not a
// reference search, a reference search typed with commas, pages under other
// names, pages beyond N, N beyond the pages present, a count with a
// thousands separator, a count of 1000 or more, fewer rows listed than
// reported where the folder lacks the search's other hit pages, rows listed
// under a count read as 0, list.txt in UTF-16, with a byte-order mark or
// with line ends that are not CR LF, results of an earlier run that a run
// replaces, and every alert box the run would show.
// `facts`: of pages 1..N as ReadPageFacts gives them (fewer: the rest read
// as no page).
CheckReport FormatCheck(const std::string& folder_name, const FolderSurvey& survey,
                        const std::vector<PageFacts>& facts, const ScratchRun& run,
                        CheckStyle style);

}  // namespace citewalk

#endif  // CITEWALK_CHECK_CHECK_REPORT_H_
