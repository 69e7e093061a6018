// Patent numbers as the search site writes them in its link texts: an
// optional kind prefix (D, RE, PP, H or T), then 1 to 3 digits, then one or
// more groups of a comma and 3 digits ("11,009,630", "D1,000,000",
// "RE45,123"). Shared by the page analysis and the readers of the site's
// pages, so that both take the same texts for numbers.
#ifndef CITEWALK_TEXT_COMMA_NUMBER_H_
#define CITEWALK_TEXT_COMMA_NUMBER_H_

#include <string_view>

namespace citewalk {

// True when `text` is exactly such a number, commas and all.
bool IsCommaNumber(std::string_view text);

}  // namespace citewalk

#endif  // CITEWALK_TEXT_COMMA_NUMBER_H_
