// The progress line a fetch shows on a terminal, redrawn after each page:
//   "fetch: 12/40 pages, 0.9 pages/s, about 31 s left"
// `done` pages of `total` are settled, `handled` of them in `elapsed`
// seconds of this fetch (the rate and the time left come from those);
// without a rate yet, the line ends after the pages.
#ifndef CITEWALK_FETCH_PROGRESS_LINE_H_
#define CITEWALK_FETCH_PROGRESS_LINE_H_

#include <string>

namespace citewalk {

std::string ProgressLine(long done, long total, long handled, double elapsed);

}  // namespace citewalk

#endif  // CITEWALK_FETCH_PROGRESS_LINE_H_
