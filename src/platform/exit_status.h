// The exit statuses of every form of citewalk, in one list. Each form uses
// the ones its documentation names (README, --help and the manual page list
// the same ones).
#ifndef CITEWALK_PLATFORM_EXIT_STATUS_H_
#define CITEWALK_PLATFORM_EXIT_STATUS_H_

namespace citewalk {

enum ExitStatus : int {
  kExitComplete = 0,       // the results are complete
  kExitFailed = 1,         // an error report, or the work could not be done
  kExitUsage = 2,          // the command line is wrong; nothing was done
  kExitWarnings = 3,       // complete, with warnings (--check, --export)
  kExitPagesMissing = 4,   // a fetch or a walk left pages missing
  kExitInterrupted = 130,  // a fetch or a walk was stopped by a signal
};

}  // namespace citewalk

#endif  // CITEWALK_PLATFORM_EXIT_STATUS_H_
