// Whether a fetched answer is the page asked for, and what it was when not:
// a document of the patent asked for, of a patent citing the searched one,
// a hit list of the search and hit page asked for, whole.
#include "site/judge.h"

#include <gtest/gtest.h>

#include <string>

#include "support/site_pages.h"

namespace citewalk::testing {
namespace {

using site::HitRange;
using site::Request;

// Leaves page, previous and first_count at their defaults, since the expected answers for a
// document turn on the patent number alone.
Request DocumentOf(const std::string& patent) {
  Request request;
  request.kind = Request::kDocumentOf;
  request.patent = patent;
  return request;
}
// Here `patent` is the one searched for, not the one whose document comes back: the document
// passes when it lists `patent` among its references.
Request HitOne(const std::string& patent) {
  Request request = DocumentOf(patent);
  request.kind = Request::kHitOneDocumentOf;
  return request;
}
// `previous` is the hit range of the page before and `first_count` the count the first hit page
// reported. Left out, they give the judge nothing to compare with, so page 2 passes without them.
Request HitList(const std::string& patent, uint64_t page = 1,
                std::optional<HitRange> previous = std::nullopt,
                std::optional<uint64_t> first_count = std::nullopt) {
  // Filled by position, so the order here must follow the order of the members in Request.
  return Request{Request::kHitList, patent, page, previous, first_count};
}

TEST(SiteJudgeTest, AnswersAndWhatTheyWere) {
  // Its two references decide the hit 1 cases: 4088300 is listed and passes, 4000001 is not and is
  // refused.
  const std::string document =
      SiteDocument(Era::k2020s, "7139271", "November 21, 2006", true, {"5666353", "4088300"});
  // Only two hits are listed although the count is 120, which is why the refusal below speaks of
  // hits 1 to 2.
  const std::string page1 =
      SiteHitPage(Era::k2020s, "6103599", 120, 1, {"11,009,630", "7,139,271"});
  // Page 2 starts at hit 51, as a page holds up to 50, so it follows a range that ends at 50.
  const std::string page2 =
      SiteHitPage(Era::k2014, "6103599", 120, 2, {"8,175,330", "D512,345", "RE45,123"});
  // First hit, last hit and count of a full page 1. The next page must then start at 50 + 1 = 51,
  // the number the refusal of a repeated page 1 names. The count of 120 agrees with page 2; the
  // case that passes 121 as the first count is refused for that alone.
  const HitRange first_hits{1, 50, 120};
  struct Case {
    const char* name;
    std::string bytes;
    Request request;
    std::string what;  // "" for an answer that is the page asked for
  } cases[] = {
      {"the document asked for", document, DocumentOf("7139271"), ""},
      {"the document asked for, written with commas", document, DocumentOf("7,139,271"), ""},
      {"another patent's document", document, DocumentOf("7012345"),
       "a page of patent 7139271 where 7012345 was asked"},
      {"hit 1 of a reference search: a document that cites it", document, HitOne("4088300"), ""},
      {"hit 1: a document that does not cite it", document, HitOne("4000001"),
       "a page of patent 7139271, which does not list 4000001 among its references"},
      {"a hit list where a document was asked", page1, DocumentOf("6103599"),
       "a hit list of the search \"REF/6103599\" where the document of patent 6103599 was asked"},
      {"hit page 1", page1, HitList("6103599"), ""},
      {"hit page 2 after page 1", page2, HitList("6103599", 2, first_hits, 120), ""},
      {"hit page 2 without the page before", page2, HitList("6103599", 2), ""},
      {"hit page 1 where 2 was asked", page1, HitList("6103599", 2, first_hits, 120),
       "a hit list of hits 1 to 2 where hit page 2 of the patents citing 6103599 was asked (hits "
       "from 51)"},
      {"a count that disagrees with the first page's", page2,
       HitList("6103599", 2, first_hits, 121),
       "a hit list reporting 120 patents where the first hit page reported 121"},
      {"another search's hit list", page1, HitList("5539735"),
       "a hit list of the search \"REF/6103599\" where hit page 1 of the patents citing 5539735 "
       "was asked"},
      {"Single Document of the search asked for", SiteSingleDocument("REF/4088300"),
       HitList("4088300"), ""},
      {"Single Document of another search", SiteSingleDocument("(TTL/tennis+AND+racket)"),
       HitList("4088300"),
       "a Single Document page of the search \"(TTL/tennis+AND+racket)\" where hit page 1 of the "
       "patents citing 4088300 was asked"},
      {"no match for hit page 1", SiteNoMatch(), HitList("4088300"), ""},
      {"no match for hit page 2", SiteNoMatch(), HitList("4088300", 2, first_hits, 120),
       "a no-match page where hit page 2 of the patents citing 4088300 was asked"},
      {"no match where a document was asked", SiteNoMatch(), DocumentOf("4088300"),
       "a no-match page where the document of patent 4088300 was asked"},
      {"the error text past the last hit page", std::string(site::kErrorText),
       HitList("6103599", 4, HitRange{101, 120, 120}, 120),
       "the site's error text (no such hit page)"},
      {"a login page", "<HTML><TITLE>Sign in</TITLE></HTML>\n", DocumentOf("7139271"),
       "a page of no known kind"},
      {"a document cut short", document.substr(0, 705), DocumentOf("7139271"),
       "cut short after 705 bytes"},
  };
  // The cases share the page texts above and differ mostly in the request, so the same bytes pass
  // for one request and are refused for another.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The judge sees the parsed page and not its bytes, so the size is handed over separately; the
    // message for a page cut short reports it.
    site::Verdict verdict = site::Judge(site::ReadPage(c.bytes), c.bytes.size(), c.request);
    // An accepted answer must carry no message and a refused one must carry its exact text, so
    // both are compared in every case.
    EXPECT_EQ(verdict.ok, c.what.empty());
    EXPECT_EQ(verdict.what, c.what);
  }
}

}  // namespace
}  // namespace citewalk::testing
