// Small readers of the search site's markup, shared by the page reader and
// the judge: tag names are matched without regard to letter case (the site
// writes both cases), numbers are read saturating, and text from a page is
// made plain (tags dropped, entities decoded, blanks folded).
#ifndef CITEWALK_SITE_MARKUP_H_
#define CITEWALK_SITE_MARKUP_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace citewalk::site {

// Position of `needle` in `haystack` at or after `from`, ASCII letters
// matched in either case; npos when there is none.
size_t FindNoCase(std::string_view haystack, std::string_view needle, size_t from = 0);
// The last such position before `before` (npos when there is none).
size_t FindLastNoCase(std::string_view haystack, std::string_view needle, size_t before);

// The decimal digits at the start of `text`, any number of them, as a
// value that stops at UINT64_MAX instead of overflowing. `used` (when
// given) gets the number of digits read; no digit gives 0 and used 0.
uint64_t SaturatingNumber(std::string_view text, size_t* used = nullptr);

// `text` without its commas.
std::string WithoutCommas(std::string_view text);
// A patent number as compared: commas dropped, letters in upper case.
std::string ComparableNumber(std::string_view number);

// Text of a page as a reader sees it: tags dropped, the entities &amp;
// &lt; &gt; &quot; &apos; &nbsp; and &#N; / &#xN; decoded, runs of blanks,
// tabs, CRs and LFs folded into one blank, none at either end.
std::string PlainText(std::string_view markup);

// The value of the last attribute `name` (e.g. "HREF=", any letter case)
// that starts before position `at` of `markup`: within its quotes ('"' or
// '\'') or, unquoted, up to a blank or ">"; as written. Empty when none.
std::string AttributeBefore(std::string_view markup, std::string_view name, size_t at);

}  // namespace citewalk::site

#endif  // CITEWALK_SITE_MARKUP_H_
