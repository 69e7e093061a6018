// Seconds as a user writes them on the command line or in a setting:
// decimal digits with at most one "." and digits after it ("1", "0.5",
// "2."), from 0 to `max`. Nothing for any other text.
#ifndef CITEWALK_TEXT_SECONDS_H_
#define CITEWALK_TEXT_SECONDS_H_

#include <optional>
#include <string_view>

namespace citewalk {

std::optional<double> ParseSeconds(std::string_view text, double max);

}  // namespace citewalk

#endif  // CITEWALK_TEXT_SECONDS_H_
