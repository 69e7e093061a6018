/*
 * Turns log entries into lines of text and back. A line holds page, status, byte count, checksum
 * and URL, parted by blanks, with the final URL added when it differs. FormatLogLine and
 * ParseLogLine must therefore agree on the order of the fields. ParseLog applies the parser to a
 * whole log, passes over lines that do not parse, and keeps one entry per page.
 */
#include "fetch/fetch_log.h"

#include <cstdint>
#include <cstdio>
#include <utility>

namespace citewalk {

namespace {

// The next field of `line` up to a blank, which is taken off too.
std::string_view TakeField(std::string_view* line) {
  const size_t blank = line->find(' ');
  // The empty result is refused by ParseUnsigned, so a line with too few fields fails as a whole.
  if (blank == std::string_view::npos) return {};
  const std::string_view field = line->substr(0, blank);
  line->remove_prefix(blank + 1);
  return field;
}

bool ParseUnsigned(std::string_view digits, int base, uint64_t limit, uint64_t* value) {
  if (digits.empty() || digits.size() > 20) return false;
  uint64_t result = 0;
  for (char c : digits) {
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else {
      return false;
    }
    // Tests before multiplying, so result can neither overflow nor pass the limit. With limit 999
    // and base 10, 99 followed by 9 passes, as (999 - 9) / 10 is 99; 100 followed by 0 is refused.
    if (result > (limit - static_cast<uint64_t>(digit)) / static_cast<uint64_t>(base)) {
      return false;
    }
    result = result * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
  }
  *value = result;
  return true;
}

}  // namespace

std::string FormatLogLine(const LogEntry& entry) {
  char head[96];
  std::snprintf(head, sizeof head, "%ld %d %llu %08x ", entry.page, entry.status,
                static_cast<unsigned long long>(entry.bytes), static_cast<unsigned>(entry.crc));
  // The URL is appended outside the fixed buffer, so its length is not bounded by it.
  std::string line = head + entry.url;
  // A final URL equal to the first is left out and comes back empty from ParseLogLine.
  if (!entry.final_url.empty() && entry.final_url != entry.url) line += " " + entry.final_url;
  return line + "\n";
}

std::optional<LogEntry> ParseLogLine(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  const std::string_view page = TakeField(&line);
  const std::string_view status = TakeField(&line);
  const std::string_view bytes = TakeField(&line);
  const std::string_view crc = TakeField(&line);
  uint64_t page_value, status_value, bytes_value, crc_value;
  // Page 0 is refused, the checksum must have exactly eight digits as written by FormatLogLine,
  // and an empty rest means that the URL is missing.
  if (!ParseUnsigned(page, 10, 99999999, &page_value) || page_value == 0 ||
      !ParseUnsigned(status, 10, 999, &status_value) ||
      !ParseUnsigned(bytes, 10, UINT64_MAX, &bytes_value) || crc.size() != 8 ||
      !ParseUnsigned(crc, 16, 0xFFFFFFFFu, &crc_value) || line.empty()) {
    return std::nullopt;
  }
  LogEntry entry;
  entry.page = static_cast<long>(page_value);
  entry.status = static_cast<int>(status_value);
  entry.bytes = bytes_value;
  entry.crc = static_cast<uint32_t>(crc_value);
  const size_t blank = line.find(' ');
  entry.url = std::string(line.substr(0, blank));
  if (blank != std::string_view::npos) entry.final_url = std::string(line.substr(blank + 1));
  return entry;
}

std::map<long, LogEntry> ParseLog(std::string_view bytes) {
  std::map<long, LogEntry> entries;
  while (!bytes.empty()) {
    const size_t end = bytes.find('\n');
    if (end == std::string_view::npos) break;  // a last line without its LF was cut short
    if (std::optional<LogEntry> entry = ParseLogLine(bytes.substr(0, end))) {
      // A later line for the same page replaces the earlier one.
      entries[entry->page] = std::move(*entry);
    }
    bytes.remove_prefix(end + 1);
  }
  return entries;
}

}  // namespace citewalk
