// The fetch's settings: the pause between requests (--pause) and the
// documented environment variables
//   CITEWALK_FETCH_RETRIES  tries after the first for one page (default 4,
//                           0 to 100)
//   CITEWALK_FETCH_BACKOFF  the first wait before a retry in seconds, doubled
//                           for each further one (default 2)
//   CITEWALK_FETCH_TIMEOUT  seconds a transfer may go without receiving a
//                           byte, and the connect timeout (default 60 and 30;
//                           a value sets both), 1 to 3600
// Seconds are decimal ("0.5"; "0" allowed where a pause or wait is). An
// invalid value is an error naming the variable.
#ifndef CITEWALK_FETCH_FETCH_SETTINGS_H_
#define CITEWALK_FETCH_FETCH_SETTINGS_H_

#include <string>

namespace citewalk {

inline constexpr const char* kRetriesVariable = "CITEWALK_FETCH_RETRIES";
inline constexpr const char* kBackoffVariable = "CITEWALK_FETCH_BACKOFF";
inline constexpr const char* kTimeoutVariable = "CITEWALK_FETCH_TIMEOUT";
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
};

// Reads the variables through `lookup` (nullptr for one that is not set)
// into *settings. The error names the variable, or is empty.
std::string ReadFetchVariables(const char* (*lookup)(const char* name), FetchSettings* settings);

}  // namespace citewalk

#endif  // CITEWALK_FETCH_FETCH_SETTINGS_H_
