/*
 * Reads five environment variables through the caller's lookup and turns them into fields of the
 * settings, stopping at the first value out of range. An unset or empty variable leaves its field
 * as it was, so the defaults stand. Fields are written one by one: when a later variable fails,
 * those before it have already changed, so a failure does not mean untouched settings.
 */
#include "fetch/fetch_settings.h"

#include <cmath>

#include "text/seconds.h"

namespace citewalk {

platform::Failure ReadFetchVariables(const char* (*lookup)(const char* name),
                                     FetchSettings* settings) {
  if (const char* value = lookup(kRetriesVariable); value != nullptr && *value != '\0') {
    std::optional<double> retries = ParseSeconds(value, kMaxSettingSeconds);
    // ParseSeconds also takes fractions, so the floor test is what keeps 2.5 out; the limit of 100
    // is tested here because the parser is given the general 3600.
    if (!retries || *retries != std::floor(*retries) || *retries > 100) {
      return platform::Failure::Of(std::string(kRetriesVariable) +
                                   " must be a whole number from 0 to 100, not '" + value + "'");
    }
    settings->retries = static_cast<int>(*retries);
  }
  if (const char* value = lookup(kBackoffVariable); value != nullptr && *value != '\0') {
    std::optional<double> backoff = ParseSeconds(value, kMaxSettingSeconds);
    if (!backoff) {
      return platform::Failure::Of(std::string(kBackoffVariable) +
                                   " must be seconds from 0 to 3600, not '" + value + "'");
    }
    settings->backoff_seconds = *backoff;
  }
  if (const char* value = lookup(kTimeoutVariable); value != nullptr && *value != '\0') {
    std::optional<double> timeout = ParseSeconds(value, kMaxSettingSeconds);
    if (!timeout || *timeout < 1) {
      return platform::Failure::Of(std::string(kTimeoutVariable) +
                                   " must be seconds from 1 to 3600, not '" + value + "'");
    }
    // Rounded up, as both fields hold whole seconds: 1.2 becomes 2, never a value below the one
    // asked for.
    settings->stall_timeout_seconds = static_cast<long>(std::ceil(*timeout));
    settings->connect_timeout_seconds = settings->stall_timeout_seconds;
  }
  struct Whole {
    const char* name;
    double low, high;
  };
  for (Whole whole :
       {Whole{kMaxHitPagesVariable, 1, 100000}, Whole{kMaxPageBytesVariable, 1024, 1073741824}}) {
    const char* value = lookup(whole.name);
    if (value == nullptr || *value == '\0') continue;
    std::optional<double> number = ParseSeconds(value, whole.high);
    if (!number || *number != std::floor(*number) || *number < whole.low) {
      return platform::Failure::Of(std::string(whole.name) + " must be a whole number from " +
                                   std::to_string(static_cast<long long>(whole.low)) + " to " +
                                   std::to_string(static_cast<long long>(whole.high)) + ", not '" +
                                   value + "'");
    }
    // Compares pointers, not text: this works because whole.name was copied from that very
    // constant.
    if (whole.name == kMaxHitPagesVariable) {
      settings->max_hit_pages = static_cast<long>(*number);
    } else {
      settings->max_page_bytes = static_cast<uint64_t>(*number);
    }
  }
  return platform::Failure();
}

}  // namespace citewalk
