// The rounds of a walk and when a round counts as run. Round 1 is the
// starting folder itself; round k >= 2 is its subfolder "round<k>". A round
// that is not known to have run, one interrupted at any point included,
// counts as not run: running it again is always safe, as a run replaces
// what an earlier one wrote. The survey only looks; it never writes.
#ifndef CITEWALK_WALK_ROUND_STATE_H_
#define CITEWALK_WALK_ROUND_STATE_H_

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/failure.h"

namespace citewalk {

// The folder of round `round` under the starting folder.
std::filesystem::path RoundFolder(const std::filesystem::path& start, int round);
// The list round `round`'s pages are fetched from: the previous round's
// list2.txt; empty for round 1.
std::filesystem::path UpstreamList(const std::filesystem::path& start, int round);

struct RoundFacts {
  // p1.htm .. pN.htm all exist, N the highest such (the rule --check uses).
  int64_t pages = 0;
  bool list2_present = false;
  bool list2_finished = false;  // its last byte is 0x1A
  bool citing_present = false;
  bool data_present = false;
  bool inputs_newer = false;    // a page or list.txt is newer than list2.txt
  bool upstream_newer = false;  // the previous round's list2.txt is newer than it
  bool record_present = false;  // round.txt, not older than list2.txt
};

// The round record, round.txt: one line per page the run analysed,
// "<page> <first row> <rows>" (the rows of citing.dbf it gave, first row
// counted from 1), then "rows <total>". Written whole; one whose last line
// is missing or does not add up counts as none.
struct RoundRecord {
  struct Page {
    int64_t page = 0;
    uint32_t first_row = 0;
    uint32_t rows = 0;
  };
  std::vector<Page> pages;
};
inline constexpr const char* kRoundRecordFile = "round.txt";
platform::Failure WriteRoundRecord(const std::string& folder, const RoundRecord& record);
bool ReadRoundRecord(const std::filesystem::path& folder, RoundRecord* record);
// The page of each row (index 0: row 1) from a record, for `rows` rows; empty
// when the record does not cover them.
std::vector<int64_t> PagesOfRows(const RoundRecord& record, size_t rows);

// `upstream`: the previous round's list2.txt; empty for round 1.
RoundFacts SurveyRound(const std::filesystem::path& folder,
                       const std::filesystem::path& upstream = {});

// A round has run when a run of the walk finished there after its pages
// and list.txt were last written:
//   - list2.txt exists and ends in the byte 0x1A (a run writes it whole,
//     late, before the close-down);
//   - citing.dbf exists;
//   - data.dbf does not (a run deletes it as its last step; a run cut short,
//     cancelled or ended by an error report leaves it);
//   - no page p1.htm .. pN.htm and not list.txt is newer than list2.txt (a
//     page fetched again or edited makes the round run again);
//   - the round record (round.txt) is there and not older than list2.txt:
//     the walk writes it after the run (a run made by hand leaves none, and
//     the walk runs the round again);
//   - for round k >= 2, list2.txt is not older than round k-1's list2.txt,
//     the list its pages were fetched from (a round run again makes the
//     rounds after it fetch and run again; a fetch keeps the pages that
//     are still right).
bool HasRun(const RoundFacts& facts);

// The URL lines of a finished URL list (list2.txt): its lines, CR LF
// separated, up to the byte 0x1A, blank ones not counted. -1 when it cannot
// be read.
int64_t CountUrlLines(const std::filesystem::path& list2);

}  // namespace citewalk

#endif  // CITEWALK_WALK_ROUND_STATE_H_
