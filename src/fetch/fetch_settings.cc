/*
 * Reads the three variables in turn through the lookup, checks each and stores it. An unset or
 * empty one keeps the value already in *settings. The first invalid one ends the reading, with
 * those before it already stored.
 */
#include "fetch/fetch_settings.h"

#include <cmath>

#include "text/seconds.h"

namespace citewalk {

std::string ReadFetchVariables(const char* (*lookup)(const char* name), FetchSettings* settings) {
  if (const char* value = lookup(kRetriesVariable); value != nullptr && *value != '\0') {
    std::optional<double> retries = ParseSeconds(value, kMaxSettingSeconds);
    // The count comes through the parser for seconds, so a fraction such as 2.5 is refused here;
    // the cast would cut it to 2.
    if (!retries || *retries != std::floor(*retries) || *retries > 100) {
      return std::string(kRetriesVariable) + " must be a whole number from 0 to 100, not '" +
             value + "'";
    }
    settings->retries = static_cast<int>(*retries);
  }
  if (const char* value = lookup(kBackoffVariable); value != nullptr && *value != '\0') {
    std::optional<double> backoff = ParseSeconds(value, kMaxSettingSeconds);
    if (!backoff) {
      return std::string(kBackoffVariable) + " must be seconds from 0 to 3600, not '" + value + "'";
    }
    settings->backoff_seconds = *backoff;
  }
  if (const char* value = lookup(kTimeoutVariable); value != nullptr && *value != '\0') {
    std::optional<double> timeout = ParseSeconds(value, kMaxSettingSeconds);
    if (!timeout || *timeout < 1) {
      return std::string(kTimeoutVariable) + " must be seconds from 1 to 3600, not '" + value + "'";
    }
    // The limits are whole seconds, so 1.2 becomes 2 and a fraction does not shorten the time
    // asked for.
    settings->stall_timeout_seconds = static_cast<long>(std::ceil(*timeout));
    settings->connect_timeout_seconds = settings->stall_timeout_seconds;
  }
  return "";
}

}  // namespace citewalk
