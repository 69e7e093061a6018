// What the working folder holds, as far as --check needs to know before the
// run: which page files of 1..N are there and readable, pages the run would
// not read (under other names, or numbered beyond N), list.txt's line ends
// and encoding (from its first bytes), and the results of an earlier run
// that a run would replace. A
// page name that holds no readable regular file (no permission, a directory,
// a FIFO or device) is unreadable.
// Only looks; never writes.
#ifndef CITEWALK_CHECK_FOLDER_SURVEY_H_
#define CITEWALK_CHECK_FOLDER_SURVEY_H_

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace citewalk {

enum class PageState { kPresent, kMissing, kUnreadable };

// How list.txt is encoded, as far as its first bytes tell: single-byte text,
// UTF-8 after a byte-order mark (EF BB BF), or UTF-16 (a byte-order mark
// FF FE or FE FF, or NUL bytes).
enum class ListEncoding { kSingleByte, kByteOrderMark, kUtf16 };

struct FolderSurvey {
  int64_t pages = 0;                  // N, the page count a run is given
  std::vector<PageState> page_files;  // pages 1..N
  int64_t last_present = 0;           // the highest page of 1..N whose file is there; 0: none
  bool first_page_present = false;    // p1.htm, whatever N is
  bool list_present = false;
  bool list_readable = false;
  // Line ends of list.txt that are an LF or a CR alone: the run reads them
  // as bytes inside a line.
  uint64_t list_bare_line_ends = 0;
  ListEncoding list_encoding = ListEncoding::kSingleByte;
  // Names that look like saved pages but that no run reads: "p" and a number
  // with another letter case, another extension (.html) or leading zeros,
  // or p0.htm. In the order of their numbers.
  std::vector<std::string> other_page_names;
  // The numbers n > N of the pages p<n>.htm in the folder, in order.
  std::vector<int64_t> pages_beyond;
  // Files of an earlier run that a run replaces, in the order a run writes
  // them; p<n>.txt for n in 1..N are counted, not named.
  int64_t previous_text_pages = 0;
  std::vector<std::string> previous_outputs;
};

// The highest n such that p1.htm .. pn.htm all exist in `folder`.
int64_t PagesPresent(const std::filesystem::path& folder);

FolderSurvey SurveyFolder(const std::filesystem::path& folder, int64_t pages);

// "p" + n + ".htm" / ".txt".
std::string PageFileName(int64_t page);
std::string TextPageName(int64_t page);

}  // namespace citewalk

#endif  // CITEWALK_CHECK_FOLDER_SURVEY_H_
