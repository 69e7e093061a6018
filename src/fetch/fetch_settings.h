// The fetch's settings: the pause between requests (--pause) and the
// documented CITEWALK_FETCH_* environment variables, each checked to lie in
// its range; an invalid value is an error naming the variable.
#ifndef CITEWALK_FETCH_FETCH_SETTINGS_H_
#define CITEWALK_FETCH_FETCH_SETTINGS_H_

#include <cstdint>
#include <string>

#include "platform/failure.h"

namespace citewalk {

inline constexpr const char* kRetriesVariable = "CITEWALK_FETCH_RETRIES";
inline constexpr const char* kBackoffVariable = "CITEWALK_FETCH_BACKOFF";
inline constexpr const char* kTimeoutVariable = "CITEWALK_FETCH_TIMEOUT";
inline constexpr const char* kMaxHitPagesVariable = "CITEWALK_FETCH_MAX_HIT_PAGES";
inline constexpr const char* kMaxPageBytesVariable = "CITEWALK_FETCH_MAX_PAGE_BYTES";
// The largest pause, backoff or timeout that is taken.
inline constexpr double kMaxSettingSeconds = 3600;

struct FetchSettings {
  double pause_seconds = 1;
  int retries = 4;
  double backoff_seconds = 2;
  long stall_timeout_seconds = 60;
  long connect_timeout_seconds = 30;
  // No single transfer takes longer than this.
  long total_timeout_seconds = 1800;
  // One search's hit pages stop here (50 hits a page).
  long max_hit_pages = 200;
  // A larger answer is refused (real pages are under 300 KB).
  uint64_t max_page_bytes = uint64_t{16} << 20;
};

// RETRIES: tries after the first for one page, 0 to 100. BACKOFF: the first
// wait before a retry in seconds, doubled for each further one. TIMEOUT:
// seconds a transfer may go without receiving a byte, and the connect
// timeout (a value sets both), 1 to 3600. MAX_HIT_PAGES: 1 to 100000.
// MAX_PAGE_BYTES: 1024 to 1073741824. Seconds are decimal ("0.5"; "0"
// allowed where a pause or wait is).
// Reads the variables through `lookup` (nullptr for one that is not set)
// into *settings; a failure names the variable.
platform::Failure ReadFetchVariables(const char* (*lookup)(const char* name),
                                     FetchSettings* settings);

}  // namespace citewalk

#endif  // CITEWALK_FETCH_FETCH_SETTINGS_H_
