// The batch run: the system's one procedure, CITEWALK.
//
// Execute() asks for the page count and runs the phases in their fixed
// order, each to completion: page text conversion, table set-up with the
// load of list.txt, page analysis, URL list, URL list finishing, close-down.
// It returns the exit status: 0 after a normal run or a cancel, 1 after
// "Quit" in the alert box of a runtime error.
//
// The phases work on the run through Step() and Do(). Both record the
// statement that is executing, which the error and cancel reports show, and
// both return false when the run has ended (cancel or "Quit"); the phase
// then returns false at once and the run winds down: open tables are closed
// as by the close-down, the alternate output file is closed, data.dbf stays.
#ifndef CITEWALK_BATCH_BATCH_RUN_H_
#define CITEWALK_BATCH_BATCH_RUN_H_

#include <functional>
#include <string>

#include "batch/file_facilities.h"
#include "batch/run_state.h"
#include "batch/runtime_error.h"
#include "platform/console.h"
#include "tables/work_areas.h"
#include "urllist/output_channel.h"

namespace citewalk {

class BatchRun {
 public:
  BatchRun(platform::Console& console, std::string search_server);
  BatchRun(const BatchRun&) = delete;
  BatchRun& operator=(const BatchRun&) = delete;

  int Execute();

  // Marks `statement` as executing and checks for a cancel key: the console
  // is asked every few steps, and at the first step after keys were read.
  [[nodiscard]] bool Step(int statement) {
    if (ended_) return false;
    statement_ = statement;
    if (--steps_to_poll_ > 0) return true;
    return PollCancel();
  }
  // Step(statement), then runs `op` under the default error handler:
  // "Retry" runs it again, "Default" (or a quiet failure) goes on.
  [[nodiscard]] bool Do(int statement, const std::function<Status()>& op);
  // Hands the failed outcome of an operation of the current statement to
  // the default error handler, as Do() does after its first try; "Retry"
  // runs `retry`. For an operation tried outside Do() because it runs often
  // and seldom fails.
  [[nodiscard]] bool Handle(Status failed, const std::function<Status()>& retry);
  // Asks the console at every step instead of every few steps, for a caller
  // that follows the run statement by statement.
  void PollEveryStep() { steps_per_poll_ = 1; }
  // Reports a cancel seen inside a runtime operation (levels innermost first).
  void EndByCancel(const std::vector<CallLevel>& levels);

  int statement() const { return statement_; }
  bool ended() const { return ended_; }
  RunState& vars() { return vars_; }
  WorkAreas& tables() { return tables_; }
  OutputChannel& output() { return output_; }
  FileFacilities& files() { return files_; }
  platform::Console& console() { return console_; }
  const std::string& search_server() const { return search_server_; }

 private:
  bool PollCancel();
  bool CountPrompt();
  void CloseDown();
  void WindDown();

  platform::Console& console_;
  std::string search_server_;
  RunState vars_;
  WorkAreas tables_;
  OutputChannel output_;
  FileFacilities files_;
  int statement_ = 0;
  int steps_per_poll_ = 8;
  int steps_to_poll_ = 1;
  bool ended_ = false;
  int exit_status_ = 0;
};

}  // namespace citewalk

#endif  // CITEWALK_BATCH_BATCH_RUN_H_
