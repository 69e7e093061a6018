// What each page file of 1..N is as a page of the search site, for the
// check's warnings: its kind, its search and count, its hits line, a
// document's number and whether it is cited (site/page.h), and the marks a
// browser's "save as complete page" leaves, which the site never writes.
//
// Only reads. A page that is missing, unreadable or larger than
// kLargestPageRead keeps `read` false and the facts of no page.
#ifndef CITEWALK_CHECK_PAGE_FACTS_H_
#define CITEWALK_CHECK_PAGE_FACTS_H_

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check/folder_survey.h"
#include "site/page.h"

namespace citewalk {

// Marks of a browser's save, one bit each in PageFacts::browser_marks.
enum BrowserMark : uint32_t {
  kSavedFromUrl = 1u << 0,   // a "<!-- saved from url=" line
  kCharsetMeta = 1u << 1,    // a <meta ... charset=...>
  kQuotedValues = 1u << 2,   // quoted attribute values on the row lines or the results line
  kAbsoluteLinks = 1u << 3,  // hit links with the scheme and host written out
  kLowerCaseTags = 1u << 4,  // <td valign="top">, </b>: or <title>Single in lower case
};

inline constexpr uint64_t kLargestPageRead = uint64_t{64} << 20;

struct PageFacts {
  bool read = false;
  site::PageKind kind = site::PageKind::kUnknown;
  std::string query;     // the search as the page writes it
  std::string searched;  // a reference search's patent, commas removed
  bool searched_had_commas = false;
  std::optional<uint64_t> count;
  std::optional<site::HitRange> hits;
  std::string number;  // a document's patent
  bool cited = false;  // a document with its "[Referenced By]" link
  uint32_t browser_marks = 0;
};

// The marks of a browser's save in a page's bytes.
uint32_t BrowserMarks(std::string_view bytes);
PageFacts FactsOf(std::string_view bytes);

// Facts of pages 1..N, in order (survey.pages entries).
std::vector<PageFacts> ReadPageFacts(const std::filesystem::path& folder,
                                     const FolderSurvey& survey);

}  // namespace citewalk

#endif  // CITEWALK_CHECK_PAGE_FACTS_H_
