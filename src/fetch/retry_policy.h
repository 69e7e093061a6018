// When to try a page again, and how long to wait before it.
//
// A try is worth repeating after a connection error, a timeout, a transfer
// cut short or reset, an empty 2xx body, and the statuses 429 and 5xx.
// Other statuses (404 and the like) are final at once; so are a cancel and
// a page that could not be written.
// The wait before try k+1 (k = 1, 2, ...) is base * 2^(k-1) seconds; a
// Retry-After the answer gave (seconds, or an HTTP date) is waited for
// instead when it is longer. No wait exceeds kMaxWaitSeconds.
#ifndef CITEWALK_FETCH_RETRY_POLICY_H_
#define CITEWALK_FETCH_RETRY_POLICY_H_

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/http_client.h"

namespace citewalk {

inline constexpr double kMaxWaitSeconds = 300;

bool IsWorthRetrying(const platform::HttpResult& result);
// The seconds a Retry-After value asks for: "120", or an HTTP date
// ("Wed, 21 Oct 2026 07:28:00 GMT", also the RFC 850 and asctime forms)
// less `now` (seconds since 1970, UTC), at least 0. Nothing for a value
// that is neither.
std::optional<double> RetryAfterSeconds(std::string_view value, int64_t now);
double WaitBeforeRetry(int tries_done, double base_seconds, std::optional<double> retry_after);

}  // namespace citewalk

#endif  // CITEWALK_FETCH_RETRY_POLICY_H_
