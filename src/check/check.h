// citewalk --check [N]: what a run over pages 1..N would give, told before
// the run, with nothing written in the working folder.
//
// Without N (pages < 0), N is the highest n such that p1.htm .. pn.htm all
// exist. The folder is surveyed, the real run is made on a scratch copy
// (scratch_run.h), and the report (check_report.h) goes to standard output;
// a check that cannot be made says why on standard error. The cancel keys
// and signals of a run stop the check too; its scratch folder is removed.
// Returns the exit status (platform/exit_status.h): kExitComplete without
// warnings, kExitWarnings with warnings, kExitFailed when the check failed
// or was cancelled.
#ifndef CITEWALK_CHECK_CHECK_H_
#define CITEWALK_CHECK_CHECK_H_

#include <string>

#include "platform/exit_status.h"

namespace citewalk {

ExitStatus RunCheck(long pages, const std::string& search_server);

}  // namespace citewalk

#endif  // CITEWALK_CHECK_CHECK_H_
