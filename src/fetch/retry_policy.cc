/*
 * Decides whether a failed request is repeated and how long to wait first. IsWorthRetrying sorts
 * by transfer error and then by status; RetryAfterSeconds reads the server's wish as plain digits
 * or, failing that, as a date split into words; WaitBeforeRetry joins it with the growing backoff
 * under the cap. Nothing here keeps state, and the current time is passed in.
 */
#include "fetch/retry_policy.h"

#include <cmath>
#include <cstring>
#include <string>

namespace citewalk {

namespace {

using platform::HttpError;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Days from 1970-01-01 to the given civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  // The year is taken to start in March, so that a leap day comes last; January and February count
  // to the year before. For 1970-01-01: y = 1969, era = 4, yoe = 369, doy = 306, doe = 135080, and
  // 4 * 146097 + 135080 - 719468 = 0.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

int MonthOf(std::string_view name) {
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  for (int i = 0; i < 12; ++i) {
    if (name == kMonths[i]) return i + 1;
  }
  return 0;
}

// Splits at blanks, commas and hyphens: "Wed, 21 Oct 2026 07:28:00 GMT",
// "Wednesday, 21-Oct-26 07:28:00 GMT", "Wed Oct 21 07:28:00 2026".
int Words(std::string_view text, std::string_view* words, int room) {
  int count = 0;
  size_t i = 0;
  while (i < text.size() && count < room) {
    while (i < text.size() && (text[i] == ' ' || text[i] == ',' || text[i] == '-')) ++i;
    const size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != ',' && text[i] != '-') ++i;
    if (i > start) words[count++] = text.substr(start, i - start);
  }
  return count;
}

bool Number(std::string_view digits, int64_t* value) {
  // Nine digits at most, so the sum cannot overflow.
  if (digits.empty() || digits.size() > 9) return false;
  int64_t result = 0;
  for (char c : digits) {
    if (!IsDigit(c)) return false;
    result = result * 10 + (c - '0');
  }
  *value = result;
  return true;
}

bool Clock(std::string_view text, int64_t* seconds) {
  int64_t h, m, s;
  // A second of 60 is let through for leap seconds.
  if (text.size() != 8 || text[2] != ':' || text[5] != ':' || !Number(text.substr(0, 2), &h) ||
      !Number(text.substr(3, 2), &m) || !Number(text.substr(6, 2), &s) || h > 23 || m > 59 ||
      s > 60) {
    return false;
  }
  *seconds = h * 3600 + m * 60 + s;
  return true;
}

std::optional<int64_t> HttpDate(std::string_view text) {
  // One slot more than the longest form has words, so that a date with a seventh word gives n = 7
  // and matches neither form.
  std::string_view w[7];
  const int n = Words(text, w, 7);
  int64_t day, year, clock;
  int month;
  if (n == 6 && w[5] == "GMT" && (month = MonthOf(w[2])) != 0 && Number(w[1], &day) &&
      Number(w[3], &year) && Clock(w[4], &clock)) {
    // Two digits: 26 gives 2026 and 94 gives 1994.
    if (w[3].size() == 2) year += year < 70 ? 2000 : 1900;  // RFC 850
  } else if (n == 5 && (month = MonthOf(w[1])) != 0 && Number(w[2], &day) && Clock(w[3], &clock) &&
             Number(w[4], &year)) {
    // asctime
  } else {
    return std::nullopt;
  }
  if (day < 1 || day > 31) return std::nullopt;
  return DaysFromCivil(year, month, day) * 86400 + clock;
}

}  // namespace

bool IsWorthRetrying(const platform::HttpResult& result) {
  switch (result.error) {
    case HttpError::kConnect:
    case HttpError::kTimeout:
    case HttpError::kTransport:
      return true;
    case HttpError::kCancelled:
    // LazyHttpClient also reports a client that cannot be opened this way; it keeps that failure,
    // so a retry would meet it again.
    case HttpError::kSink:
    case HttpError::kOffSite:
    case HttpError::kTooLarge:
      return false;
    case HttpError::kNone:
      break;
  }
  if (result.status == 429 || (result.status >= 500 && result.status <= 599)) return true;
  return result.status >= 200 && result.status <= 299 && result.body_bytes == 0;
}

std::optional<double> RetryAfterSeconds(std::string_view value, int64_t now) {
  while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
  while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
  if (value.empty()) return std::nullopt;
  bool digits = true;
  for (char c : value) digits = digits && IsDigit(c);
  if (digits) {
    // Too long for Number; taken as the longest wait.
    if (value.size() > 9) return kMaxWaitSeconds;
    int64_t seconds = 0;
    Number(value, &seconds);
    return static_cast<double>(seconds);
  }
  std::optional<int64_t> when = HttpDate(value);
  if (!when) return std::nullopt;
  return *when > now ? static_cast<double>(*when - now) : 0.0;
}

double WaitBeforeRetry(int tries_done, double base_seconds, std::optional<double> retry_after) {
  const int doublings = tries_done > 1 ? (tries_done - 1 > 30 ? 30 : tries_done - 1) : 0;
  // With a base of 2 the waits are 2, 4, 8 and 16 seconds; a Retry-After of 10 after the first try
  // makes it 10, and the 512 of the ninth is cut to 300.
  double wait = base_seconds * std::ldexp(1.0, doublings);
  if (retry_after && *retry_after > wait) wait = *retry_after;
  return wait < kMaxWaitSeconds ? wait : kMaxWaitSeconds;
}

}  // namespace citewalk
