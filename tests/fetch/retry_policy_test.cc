// Which answers are tried again, and the waits in between.
#include "fetch/retry_policy.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace citewalk {
namespace {

using platform::HttpError;
using platform::HttpResult;

// The transport error counts before the status: a timeout or broken transfer is retried even with
// status 200 and some bytes, while a cancelled fetch or a failed sink is not. Without such an
// error, an empty 200, 429, 500 and 503 are retried, and 302, 403 and 404 are final.
TEST(RetryPolicyTest, RetriesTransientFailuresOnly) {
  struct Case {
    HttpError error;
    int status;
    uint64_t bytes;
    bool retry;
  } cases[] = {
      {HttpError::kNone, 200, 10, false},    {HttpError::kNone, 200, 0, true},
      {HttpError::kNone, 404, 0, false},     {HttpError::kNone, 403, 0, false},
      {HttpError::kNone, 429, 0, true},      {HttpError::kNone, 500, 0, true},
      {HttpError::kNone, 503, 0, true},      {HttpError::kNone, 302, 0, false},
      {HttpError::kConnect, 0, 0, true},     {HttpError::kTimeout, 200, 5, true},
      {HttpError::kTransport, 200, 5, true}, {HttpError::kCancelled, 0, 0, false},
      {HttpError::kSink, 200, 5, false},
  };
  for (const Case& c : cases) {
    HttpResult result;
    result.error = c.error;
    result.status = c.status;
    result.body_bytes = c.bytes;
    EXPECT_EQ(IsWorthRetrying(result), c.retry) << static_cast<int>(c.error) << " " << c.status;
  }
}

// The header may hold seconds or a date in any of the three HTTP forms. The current time is passed
// in, so the date rows do not depend on the clock.
TEST(RetryPolicyTest, ReadsRetryAfter) {
  // 2026-10-21 07:28:00 UTC
  const int64_t when = 1792567680;
  struct Case {
    std::string value;
    int64_t now;
    // No value means the header could not be read, which differs from 0, meaning no wait. A date
    // already past gives 0, never a negative wait.
    std::optional<double> seconds;
  } cases[] = {
      {"120", 0, 120},
      {" 0 ", 0, 0},
      {"99999999999", 0, kMaxWaitSeconds},
      {"Wed, 21 Oct 2026 07:28:00 GMT", when - 30, 30},
      {"Wednesday, 21-Oct-26 07:28:00 GMT", when - 30, 30},
      {"Wed Oct 21 07:28:00 2026", when - 30, 30},
      {"Wed, 21 Oct 2026 07:28:00 GMT", when + 100, 0},  // already past
      {"", 0, std::nullopt},
      {"-5", 0, std::nullopt},
      {"1.5", 0, std::nullopt},
      {"soon", 0, std::nullopt},
      {"Wed, 21 Foo 2026 07:28:00 GMT", 0, std::nullopt},
      {"Wed, 21 Oct 2026 25:28:00 GMT", 0, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RetryAfterSeconds(c.value, c.now), c.seconds) << c.value;
  }
}

// The wait is the base doubled for each further try, so base 2 gives 2, 4, 8. A longer Retry-After
// replaces it (10 over 2), a shorter one does not (8 over 1), and the cap applies to both. Sixty
// tries must reach the cap without overflowing.
TEST(RetryPolicyTest, WaitsGrowAndAreCapped) {
  struct Case {
    int tries_done;
    double base;
    std::optional<double> retry_after;
    double wait;
  } cases[] = {
      {1, 2, std::nullopt, 2},
      {2, 2, std::nullopt, 4},
      {3, 2, std::nullopt, 8},
      {1, 0, std::nullopt, 0},
      {1, 2, 10, 10},
      {3, 2, 1, 8},
      {1, 2, 100000, kMaxWaitSeconds},
      {60, 2, std::nullopt, kMaxWaitSeconds},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WaitBeforeRetry(c.tries_done, c.base, c.retry_after), c.wait) << c.tries_done;
  }
}

}  // namespace
}  // namespace citewalk
