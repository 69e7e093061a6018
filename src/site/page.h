// What a page of the search site is and says, read from its bytes.
//
// The site answers with a few kinds of pages: hit lists of a search (a
// results line, a hits line, 50 hits a page, next and previous links), the
// "Single Document" page of a search with one hit (a refresh to that hit's
// full text), the no-match page, a patent's full-text document page, and
// the bare "Error #2000" text past the last hit page. ReadPage tells them
// apart and takes out what the walk, the fetch and the check need; it reads
// the bytes once, front to back (with a short look ahead where one fact runs
// over a few lines), keeps no copy of the page, and never fails: bytes it
// does not know give kUnknown. Counts and hit numbers of any length are read
// saturating. Lines end in LF; a CR before it is part of no fact.
#ifndef CITEWALK_SITE_PAGE_H_
#define CITEWALK_SITE_PAGE_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace citewalk::site {

enum class PageKind {
  kHitList,         // "Results of Search ..." with hits (or a results line alone)
  kSingleDocument,  // <TITLE>Single Document</TITLE> with its REFRESH URL
  kNoMatch,         // "No patents have matched your query"
  kDocument,        // <TITLE>United States Patent: 7139271</TITLE>
  kErrorText,       // the bare "Error #2000" text the site sends past the last hit page
  kUnknown,         // none of these (login page, captcha, rate-limit page, search form, bytes)
};

// "Hits 51 through 100 out of 323".
struct HitRange {
  uint64_t first = 0, last = 0, total = 0;  // saturating, never overflows
  bool operator==(const HitRange&) const = default;
};

struct Page {
  PageKind kind = PageKind::kUnknown;
  bool whole = false;  // ends as the site ends its pages (its closing </HTML>)

  // Hit list (kHitList, kNoMatch), and the search a Single Document names:
  std::string query;     // the search as written, e.g. "REF/5539735"
  std::string searched;  // a reference search's patent, commas removed; else ""
  bool searched_had_commas = false;
  std::optional<uint64_t> count;         // "323 patents" (saturating; any length of digits)
  std::optional<HitRange> hits;          // the hits line, when the page has one
  std::vector<std::string> hit_numbers;  // each hit's patent number, commas removed, page order
  std::string next_link;           // href of the Page=Next link ("" on the last page), as written
  bool has_previous_link = false;  // a Page=Prev link (hit pages from the second on)

  // Single document:
  std::string refresh_url;  // as written in the REFRESH meta

  // Document:
  std::string number;                 // from <TITLE>United States Patent: N</TITLE>, no commas
  std::string title, date, assignee;  // plain text, entities decoded, blanks folded
  std::string referenced_by_link;     // href of "[Referenced By]", "" when uncited
  std::vector<std::string> cites;     // U.S. patent documents it cites (numbers, as linked)
};

// Reads a page in one pass; never fails (unknown bytes give kUnknown).
Page ReadPage(std::string_view bytes);

// The search of a query as written: for "REF/<number>" (the number in
// letters, digits and commas, nothing after it but blanks) the number
// without commas, with `had_commas` set when it had some; else "".
std::string ReferenceSearchOf(std::string_view query, bool* had_commas = nullptr);

// The site's text for a hit page past the last one (76 bytes, no line end
// after it).
inline constexpr std::string_view kErrorText =
    "Error #2000\nError: Process terminated abnormally. Document may be truncated.";

}  // namespace citewalk::site

#endif  // CITEWALK_SITE_PAGE_H_
