// The run of one round, made in the round's folder as a function: the
// batch run with its file names taken in that folder (platform::FileFolder;
// the process's current folder is not changed) and a console without a
// user: the page count typed at the prompt; "Default" at the alert box of
// a count that does not fit the table (1000 or more: the row is kept with
// its citing patent, as the run states), the end of input, so "Quit", at
// any other. The run's console output is dropped; its reports go to
// standard error. A stop signal cancels it as Ctrl+Break would.
//
// After a run that ended normally, the round record (round.txt) is
// written whole: which rows of citing.dbf each page gave, for the export
// (round_state.h).
#ifndef CITEWALK_WALK_ROUND_RUN_H_
#define CITEWALK_WALK_ROUND_RUN_H_

#include <cstdint>
#include <string>

#include "platform/failure.h"

namespace citewalk {

struct RoundRunResult {
  int exit_status = 0;
  bool cancelled = false;
  platform::Failure failure;  // the record could not be written, or an alert box was quit
};

RoundRunResult RunRound(const std::string& folder, int64_t pages, const std::string& server);

}  // namespace citewalk

#endif  // CITEWALK_WALK_ROUND_RUN_H_
