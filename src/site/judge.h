// Whether a fetched answer is the page that was asked for.
//
// A request names what it asked the site for: the document of a patent (a
// patent-number query), the document of hit 1 of a reference search (the
// one patent that cites the searched one), or hit page K of the hit list of
// the patents citing a patent. Judge compares what ReadPage found with it
// and says, when the answer is not that page, what it was instead, in words
// fit for a message. It only reads the page's facts; it never fails.
#ifndef CITEWALK_SITE_JUDGE_H_
#define CITEWALK_SITE_JUDGE_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "site/page.h"

namespace citewalk::site {

// Hits a hit page of the site holds.
inline constexpr uint64_t kHitsPerPage = 50;

// What a fetched answer was asked for.
struct Request {
  enum Kind {
    kDocumentOf,        // patent-number query (f=G ... S1=Y.PN.): the document of `patent`
    kHitOneDocumentOf,  // reference query (r=1&f=G ... S1=X.UREF.): the document of a patent
                        //   that lists `patent` (X) among its references
    kHitList,           // hit list of the patents citing `patent`, hit page `page` (1-based)
  } kind = kDocumentOf;
  std::string patent;
  uint64_t page = 1;
  std::optional<HitRange> previous;     // the previous hit page's hits line (page >= 2)
  std::optional<uint64_t> first_count;  // the first hit page's count (page >= 2)
};

struct Verdict {
  bool ok = false;
  std::string what;  // when !ok, what it was, e.g. "a page of patent 7654321 where 7012345
                     // was asked", "a page of no known kind", "cut short after 705 bytes",
                     // "the site's error text (no such hit page)"
};

// Whether `page` (of `size` bytes) is the answer to `request`: a document of
// the patent asked for; a hit list of the search asked for at the hit page
// asked for (its hits line continues `previous`, or starts the page at
// (page - 1) * 50 + 1 when there is no `previous`; its count agrees with
// `first_count` and with its hits line; a page from the second on has a
// hits line); a Single Document page naming the search asked for (hit-list
// requests of page 1 only); a no-match page only for a hit-list request of
// page 1; whole.
Verdict Judge(const Page& page, size_t size, const Request& request);

}  // namespace citewalk::site

#endif  // CITEWALK_SITE_JUDGE_H_
