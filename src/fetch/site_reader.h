// Reading the search site's own pages, for the fetch: what a page is and
// what it says (a hit list's search, count, hits line, hits and next link;
// a document's number, title, date, assignee, "[Referenced By]" link and
// the patents it cites), and whether an answer is the page that was asked
// for. One pass over the bytes; never fails (unknown bytes give kUnknown).
#ifndef CITEWALK_FETCH_SITE_READER_H_
#define CITEWALK_FETCH_SITE_READER_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace citewalk::site {

enum class PageKind { kHitList, kSingleDocument, kNoMatch, kDocument, kErrorText, kUnknown };

struct HitRange {  // "Hits 51 through 100 out of 323"
  uint64_t first = 0, last = 0, total = 0;
};

struct Page {
  PageKind kind = PageKind::kUnknown;
  bool whole = false;  // ends as the site ends its pages
  std::string query;
  std::string searched;  // the number after REF/, commas removed
  bool searched_had_commas = false;
  std::optional<uint64_t> count;
  std::optional<HitRange> hits;
  std::vector<std::string> hit_numbers;
  std::string next_link;
  std::string refresh_url;
  std::string number;
  std::string title, date, assignee;
  std::string referenced_by_link;
  std::vector<std::string> cites;
};

Page ReadPage(std::string_view bytes);

struct Request {
  enum Kind { kDocumentOf, kHitOneDocumentOf, kHitList } kind = kDocumentOf;
  std::string patent;
  uint64_t page = 1;
  std::optional<HitRange> previous;
  std::optional<uint64_t> first_count;
};

struct Verdict {
  bool ok = false;
  std::string what;
};

Verdict Judge(const Page& page, size_t size, const Request& request);

}  // namespace citewalk::site

#endif  // CITEWALK_FETCH_SITE_READER_H_
