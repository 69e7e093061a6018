// The batch run: the system's one procedure, CITEWALK.
//
// Execute() asks for the page count and runs the phases in their fixed
// order, each to completion: page text conversion, table set-up with the
// load of list.txt, page analysis, URL list, URL list finishing, close-down.
// It returns the exit status: 0 after a normal run or a cancel, 1 after
// "Quit" in the alert box of a runtime error.
//
// The batch run owns what the phases share (the statement tracking, the run
// state, the work areas, the output channel, the file facilities) and hands
// each phase only the parts it works on. When a phase returns false the run
// has ended (cancel or "Quit") and winds down: open tables are closed as by
// the close-down, the alternate output file is closed, data.dbf stays.
//
// The batch run orders the phases (src/passes, src/setup, src/analysis,
// src/urllist), which stand on the table engine and the run's machinery;
// the check, the walk and the command line stand above it.
#ifndef CITEWALK_BATCH_BATCH_RUN_H_
#define CITEWALK_BATCH_BATCH_RUN_H_

#include <string>

#include "platform/console.h"
#include "runtime/file_facilities.h"
#include "runtime/run_observer.h"
#include "runtime/run_state.h"
#include "runtime/step_runner.h"
#include "tables/work_areas.h"
#include "urllist/output_channel.h"

namespace citewalk {

class BatchRun {
 public:
  BatchRun(platform::Console& console, std::string search_server);
  BatchRun(const BatchRun&) = delete;
  BatchRun& operator=(const BatchRun&) = delete;

  int Execute();
  // Lets `observer` hear the page analysis and the URL list (run_observer.h);
  // nullptr: nobody listens. What the run writes and shows stays the same.
  void SetObserver(RunObserver* observer) { observer_ = observer; }

  StepRunner& steps() { return steps_; }
  RunState& vars() { return vars_; }
  WorkAreas& tables() { return tables_; }
  OutputChannel& output() { return output_; }
  FileFacilities& files() { return files_; }
  const std::string& search_server() const { return search_server_; }

 private:
  bool CountPrompt();
  void CloseDown();
  void WindDown();

  platform::Console& console_;
  std::string search_server_;
  StepRunner steps_;
  RunState vars_;
  WorkAreas tables_;
  OutputChannel output_;
  FileFacilities files_;
  RunObserver* observer_ = nullptr;
};

}  // namespace citewalk

#endif  // CITEWALK_BATCH_BATCH_RUN_H_
