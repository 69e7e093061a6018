// A stop asked for from outside the process: SIGINT, SIGTERM, SIGHUP and
// SIGQUIT on POSIX; Ctrl+C, Ctrl+Break and the console's closing, logoff
// and shutdown on Windows. This one module takes them, for the check, the
// fetch, the walk, the child processes they run, and the console.
//
// Once they are taken, StopRequested() turns true at the first stop and
// stays true, a PauseUnlessStopped() under way ends at once, and a stop
// interrupts a system call that waits (none is restarted).
#ifndef CITEWALK_PLATFORM_STOP_SIGNALS_H_
#define CITEWALK_PLATFORM_STOP_SIGNALS_H_

namespace citewalk::platform {

// Takes them for the rest of the process; on POSIX it also ignores SIGPIPE
// and SIGXFSZ, so that a closed pipe or a file-size limit is a failed write
// and not the end of the process.
void InstallStopSignals();
bool StopRequested();
// Waits `seconds` (0 or more). False when a stop was requested before or
// during the wait.
bool PauseUnlessStopped(double seconds);

// The two kinds of stop, for the console: a break (SIGINT, Ctrl+C,
// Ctrl+Break), its cancel key, which TakeBreak() reports once; and an end
// (the others), which EndRequested() reports from then on.
bool TakeBreak();
bool EndRequested();

// The console holds the stop signals while it is open: HoldStopSignals()
// takes them as InstallStopSignals() does, and ReleaseStopSignals() gives
// them back as they were before, unless they are taken for good.
void HoldStopSignals();
void ReleaseStopSignals();

}  // namespace citewalk::platform

#endif  // CITEWALK_PLATFORM_STOP_SIGNALS_H_
