/*
 * Compares the facts ReadPage() took from a page with what was asked, and words a refusal as what
 * came instead. Judge() turns away unrecognised and cut-off pages before it looks at the request;
 * hit-list requests go on through JudgeHitList() to JudgeHitPage(), which checks the search, the
 * hit range and the counts in turn. The first check that fails decides the message. Nothing is
 * kept between calls, so what earlier hit pages said has to come in with the request.
 */
#include "site/judge.h"

#include <algorithm>

#include "site/markup.h"

namespace citewalk::site {

namespace {

// Page text as it may stand in a message: printable ASCII only, at most 40
// bytes.
std::string Shown(std::string_view text) {
  std::string shown;
  for (char c : text.substr(0, 40)) {
    // Bytes from 0x80 up become '?' too: they fail the lower bound where char is signed and the
    // upper one where it is not.
    shown += c >= 0x20 && c < 0x7F ? c : '?';
  }
  if (text.size() > 40) shown += "...";
  return shown;
}

std::string Decimal(uint64_t value) { return std::to_string(value); }

// An empty `a` matches nothing, so a page that named no patent cannot pass for the one asked.
// Otherwise "re35,312" equals "RE35312".
bool SamePatent(std::string_view a, std::string_view b) {
  return !a.empty() && ComparableNumber(a) == ComparableNumber(b);
}

Verdict Fault(std::string what) { return Verdict{false, std::move(what)}; }

// What was asked, for the end of a message.
std::string Asked(const Request& request) {
  const std::string patent = Shown(request.patent);
  switch (request.kind) {
    case Request::kDocumentOf:
      return "the document of patent " + patent + " was asked";
    case Request::kHitOneDocumentOf:
      return "the document of the patent citing " + patent + " was asked";
    case Request::kHitList:
      break;
  }
  return "hit page " + Decimal(request.page) + " of the patents citing " + patent + " was asked";
}

// The page's kind and search or patent, for the start of a message.
std::string Named(const Page& page) {
  switch (page.kind) {
    case PageKind::kHitList:
      return "a hit list of the search \"" + Shown(page.query) + "\"";
    case PageKind::kSingleDocument:
      return "a Single Document page of the search \"" + Shown(page.query) + "\"";
    case PageKind::kNoMatch:
      return "a no-match page";
    case PageKind::kDocument:
      return "a page of patent " + Shown(page.number);
    case PageKind::kErrorText:
      return "the site's error text (no such hit page)";
    case PageKind::kUnknown:
      break;
  }
  return "a page of no known kind";
}

Verdict JudgeHitPage(const Page& page, const Request& request) {
  if (!SamePatent(page.searched, request.patent)) {
    return Fault(Named(page) + " where " + Asked(request));
  }
  if (!page.hits) {
    // Page 1 may lack the hits line, and the range checks are then skipped; from page 2 on that
    // line shows which page came.
    if (request.page >= 2) return Fault("a hit list without its hits line where " + Asked(request));
  } else {
    const HitRange& hits = *page.hits;
    // Without a previous page, page 3 has to start at (3 - 1) * 50 + 1 = 101. With one, the start
    // follows the last hit really sent, even if that page held fewer than 50.
    const uint64_t expected =
        request.previous ? request.previous->last + 1 : (request.page - 1) * kHitsPerPage + 1;
    // The last page may be short: 301 to 323 out of 323 passes, 301 to 350 out of 323 does not.
    if (hits.first != expected || hits.last < hits.first || hits.last > hits.total) {
      return Fault("a hit list of hits " + Decimal(hits.first) + " to " + Decimal(hits.last) +
                   " where " + Asked(request) + " (hits from " + Decimal(expected) + ")");
    }
    if (request.previous && hits.total != request.previous->total) {
      return Fault("a hit list of " + Decimal(hits.total) +
                   " hits where the hit page before said " + Decimal(request.previous->total));
    }
    if (page.count && *page.count != hits.total) {
      return Fault("a hit list reporting " + Decimal(*page.count) + " patents but hits out of " +
                   Decimal(hits.total));
    }
  }
  // Two optionals are compared, so a page without a count differs from a known first count and is
  // refused; that is the case worded "no".
  if (request.first_count && page.count != request.first_count) {
    return Fault("a hit list reporting " + (page.count ? Decimal(*page.count) : std::string("no")) +
                 " patents where the first hit page reported " + Decimal(*request.first_count));
  }
  return Verdict{true, ""};
}

Verdict JudgeHitList(const Page& page, const Request& request) {
  switch (page.kind) {
    case PageKind::kHitList:
      return JudgeHitPage(page, request);
    case PageKind::kSingleDocument:
      if (request.page == 1 && SamePatent(page.searched, request.patent)) return Verdict{true, ""};
      break;
    case PageKind::kNoMatch:
      if (request.page == 1) return Verdict{true, ""};
      break;
    default:
      break;
  }
  return Fault(Named(page) + " where " + Asked(request));
}

}  // namespace

Verdict Judge(const Page& page, size_t size, const Request& request) {
  // Refused ahead of the test for wholeness, so that a login page is named for what it is and not
  // called cut short.
  if (page.kind == PageKind::kErrorText || page.kind == PageKind::kUnknown) {
    return Fault(Named(page));
  }
  if (!page.whole) return Fault("cut short after " + Decimal(size) + " bytes");
  switch (request.kind) {
    case Request::kDocumentOf:
      if (page.kind == PageKind::kDocument && SamePatent(page.number, request.patent)) {
        return Verdict{true, ""};
      }
      // The wrong patent gets a message with both numbers; other kinds of page fall through to the
      // general wording at the end.
      if (page.kind == PageKind::kDocument) {
        return Fault("a page of patent " + Shown(page.number) + " where " + Shown(request.patent) +
                     " was asked");
      }
      break;
    case Request::kHitOneDocumentOf:
      if (page.kind == PageKind::kDocument) {
        // The request does not know the citing patent's number, so the page is recognised by the
        // searched patent standing among its references.
        const bool cites = std::any_of(
            page.cites.begin(), page.cites.end(),
            [&](const std::string& cited) { return SamePatent(cited, request.patent); });
        if (cites) return Verdict{true, ""};
        return Fault("a page of patent " + Shown(page.number) + ", which does not list " +
                     Shown(request.patent) + " among its references");
      }
      break;
    case Request::kHitList:
      return JudgeHitList(page, request);
  }
  return Fault(Named(page) + " where " + Asked(request));
}

}  // namespace citewalk::site
