// The fetch log, DIR/fetch.log: one line per page written, appended after
// the page's file has its final name, so that an entry never names bytes
// that are not on disk. A line:
//   <page number> <HTTP status> <bytes> <CRC-32, 8 hex digits> <URL> [<final URL>]
// ended by LF; the final URL, where the answer came from after redirects,
// only when it is another (URLs hold no blanks). A later line for the same
// page number replaces an earlier one. A line that does not parse (the
// last one, cut short by a crash) is ignored.
#ifndef CITEWALK_FETCH_FETCH_LOG_H_
#define CITEWALK_FETCH_FETCH_LOG_H_

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace citewalk {

struct LogEntry {
  long page = 0;
  int status = 0;
  uint64_t bytes = 0;
  uint32_t crc = 0;
  std::string url;
  std::string final_url;  // empty: the answer came from `url`

  bool operator==(const LogEntry&) const = default;
};

std::string FormatLogLine(const LogEntry& entry);
// One line without its LF (a CR before the LF is dropped too).
std::optional<LogEntry> ParseLogLine(std::string_view line);
// Every entry of a log's bytes, by page number, the last line for a page
// winning.
std::map<long, LogEntry> ParseLog(std::string_view bytes);

}  // namespace citewalk

#endif  // CITEWALK_FETCH_FETCH_LOG_H_
