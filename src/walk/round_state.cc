/*
 * Decides from file times and contents whether a round still has to be run, and keeps the record
 * that this decision partly rests on. SurveyRound gathers the facts and HasRun reduces them to yes
 * or no, so a survey has to be taken again once a fetch or a run has changed the folder.
 * ReadRoundRecord accepts a record only when its total adds up, and PagesOfRows turns an accepted
 * one into a page number per row.
 */
#include "walk/round_state.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>

#include "check/folder_survey.h"
#include "platform/whole_file.h"

namespace citewalk {

namespace fs = std::filesystem;

fs::path RoundFolder(const fs::path& start, int round) {
  return round <= 1 ? start : start / ("round" + std::to_string(round));
}

fs::path UpstreamList(const fs::path& start, int round) {
  return round <= 1 ? fs::path() : RoundFolder(start, round - 1) / "list2.txt";
}

namespace {

bool LastByteIsEnd(const fs::path& file) {
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) return false;
  // The file is opened at its end, so the position is its size. An empty file has no last byte to
  // read and counts as unfinished.
  std::streamoff size = in.tellg();
  if (size <= 0) return false;
  in.seekg(size - 1);
  char last = 0;
  in.get(last);
  return in && last == '\x1a';
}

}  // namespace

RoundFacts SurveyRound(const fs::path& folder, const fs::path& upstream) {
  RoundFacts facts;
  std::error_code error;
  facts.pages = PagesPresent(folder);
  fs::path list2 = folder / "list2.txt";
  facts.list2_present = fs::is_regular_file(list2, error);
  facts.list2_finished = facts.list2_present && LastByteIsEnd(list2);
  facts.citing_present = fs::exists(folder / "citing.dbf", error);
  facts.data_present = fs::exists(folder / "data.dbf", error);
  if (facts.list2_present) {
    fs::file_time_type written = fs::last_write_time(list2, error);
    // Without a time for list2.txt nothing can be compared, so the inputs count as newer and the
    // round is run again.
    if (error) {
      facts.inputs_newer = true;
      return facts;
    }
    // An input that is missing, or has the same time as list2.txt, does not count as newer.
    auto newer = [&](const fs::path& input) {
      std::error_code missing;
      fs::file_time_type time = fs::last_write_time(input, missing);
      return !missing && time > written;
    };
    for (int64_t page = 1; page <= facts.pages && !facts.inputs_newer; ++page) {
      facts.inputs_newer = newer(folder / PageFileName(page));
    }
    if (newer(folder / "list.txt")) facts.inputs_newer = true;
    if (!upstream.empty()) facts.upstream_newer = newer(upstream);
    RoundRecord record;
    // Equal times pass, so a record written within the same clock tick as list2.txt is still
    // accepted.
    facts.record_present = ReadRoundRecord(folder, &record) &&
                           !(fs::last_write_time(folder / kRoundRecordFile, error) < written) &&
                           !error;
  }
  return facts;
}

bool HasRun(const RoundFacts& facts) {
  return facts.pages > 0 && facts.list2_present && facts.list2_finished && facts.citing_present &&
         !facts.data_present && !facts.inputs_newer && !facts.upstream_newer &&
         facts.record_present;
}

platform::Failure WriteRoundRecord(const std::string& folder, const RoundRecord& record) {
  std::string text;
  uint64_t rows = 0;
  // Page 1 with 50 rows and page 2 with 7 give the lines "1 1 50", "2 51 7" and "rows 57".
  for (const RoundRecord::Page& page : record.pages) {
    text += std::to_string(page.page) + " " + std::to_string(page.first_row) + " " +
            std::to_string(page.rows) + "\n";
    rows += page.rows;
  }
  text += "rows " + std::to_string(rows) + "\n";
  return platform::WriteWholeFile((fs::path(folder) / kRoundRecordFile).string(), text);
}

bool ReadRoundRecord(const fs::path& folder, RoundRecord* record) {
  std::ifstream in(folder / kRoundRecordFile, std::ios::binary);
  if (!in) return false;
  RoundRecord read;
  std::string line;
  uint64_t rows = 0;
  while (std::getline(in, line)) {
    if (line.rfind("rows ", 0) == 0) {
      // The total is compared as text, so a cut number or trailing bytes reject the record. The
      // caller's record is assigned only on a match and is left as it was on failure.
      const bool whole = line.substr(5) == std::to_string(rows);
      if (whole) *record = std::move(read);
      return whole;
    }
    long long page = 0;
    unsigned long first = 0, count = 0;
    if (std::sscanf(line.c_str(), "%lld %lu %lu", &page, &first, &count) != 3) return false;
    read.pages.push_back(
        RoundRecord::Page{page, static_cast<uint32_t>(first), static_cast<uint32_t>(count)});
    rows += count;
  }
  return false;
}

std::vector<int64_t> PagesOfRows(const RoundRecord& record, size_t rows) {
  std::vector<int64_t> pages(rows, 0);
  size_t covered = 0;
  for (const RoundRecord::Page& page : record.pages) {
    for (uint32_t i = 0; i < page.rows; ++i) {
      const size_t index = page.first_row - 1 + i;
      // Rows count from 1 and the vector from 0: first row 51 fills index 50 first. A first row of
      // 0 would wrap around in the subtraction, so it is refused before the index is used.
      if (page.first_row == 0 || index >= rows) return {};
      pages[index] = page.page;
      ++covered;
    }
  }
  if (covered != rows) return {};
  return pages;
}

int64_t CountUrlLines(const fs::path& list2) {
  std::ifstream in(list2, std::ios::binary);
  if (!in) return -1;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return -1;
  size_t end = bytes.find('\x1a');
  if (end != std::string::npos) bytes.resize(end);
  int64_t lines = 0;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t next = bytes.find("\r\n", start);
    // A last line without CR LF still counts; start then moves past the end and the loop stops.
    // For example "a", a line of blanks and "b" before the 0x1A count as 2.
    if (next == std::string::npos) next = bytes.size();
    bool blank = true;
    for (size_t i = start; i < next; ++i) {
      if (bytes[i] != ' ') blank = false;
    }
    if (!blank) ++lines;
    start = next + 2;
  }
  return lines;
}

}  // namespace citewalk
