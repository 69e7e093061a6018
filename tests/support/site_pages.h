// Pages of the search site in its own markup, of both eras (2013-14 and the
// 2020s), as the site writes them: LF line ends, ASCII with entities. Shared
// by the tests of the page reader, of the judge and of the check.
#ifndef CITEWALK_TESTS_SUPPORT_SITE_PAGES_H_
#define CITEWALK_TESTS_SUPPORT_SITE_PAGES_H_

#include <cstdint>
#include <string>
#include <vector>

namespace citewalk::testing {

enum class Era { k2014, k2020s };

// Hit page `page` (1-based, 50 hits a page) of the patents citing `patent`,
// which reports `count`; its hits are `numbers` as the site writes them
// ("11,009,630"), numbered from (page - 1) * 50 + 1. A Next link at the top
// and the bottom unless the page holds the last hit; Prev from page 2 on.
std::string SiteHitPage(Era era, const std::string& patent, uint64_t count, uint64_t page,
                        const std::vector<std::string>& numbers);

// The "Single Document" page of the one-hit search `search` ("REF/4088300",
// or another search such as "(TTL/tennis+AND+racket)"), its refresh URL
// naming it as the site does.
std::string SiteSingleDocument(const std::string& search);

// The no-match page.
std::string SiteNoMatch();

// The document page of `number` (plain digits, e.g. "7139271"), issued on
// `date` ("November 21, 2006"), cited (with its "[Referenced By]" link) or
// not, citing `cites` (numbers as the site links them).
std::string SiteDocument(Era era, const std::string& number, const std::string& date, bool cited,
                         const std::vector<std::string>& cites);

// The number with the commas the site writes: "7139271" -> "7,139,271".
std::string WithCommas(const std::string& digits);

}  // namespace citewalk::testing

#endif  // CITEWALK_TESTS_SUPPORT_SITE_PAGES_H_
