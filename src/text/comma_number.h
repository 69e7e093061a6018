// Patent numbers as the search site writes them in its link texts: an
// optional kind prefix (D, RE, PP, H or T), then 1 to 3 digits, then one or
// more groups of a comma and 3 digits ("11,009,630", "D1,000,000",
// "RE45,123"). Shared by the page analysis and the readers of the site's
// pages, so that both take the same texts for numbers.
#ifndef CITEWALK_TEXT_COMMA_NUMBER_H_
#define CITEWALK_TEXT_COMMA_NUMBER_H_

#include <cstddef>
#include <string_view>

namespace citewalk {

// Reads such a number back from the end of `text`: the groups, then up to
// 3 digits, then a kind prefix where one stands before them. Returns where
// what was read starts, or npos when it is no number (no group, or no
// digit before the groups). A text is a number exactly when it is read
// whole, from 0; a number within a longer text is read whole when the byte
// before it cannot belong to it.
size_t CommaNumberStart(std::string_view text);

// True when `text` is exactly such a number, commas and all.
inline bool IsCommaNumber(std::string_view text) { return CommaNumberStart(text) == 0; }

}  // namespace citewalk

#endif  // CITEWALK_TEXT_COMMA_NUMBER_H_
