// A stop asked for from outside, for work that runs without a console
// dialogue (the fetch): SIGINT, SIGTERM and SIGHUP on POSIX; Ctrl+C,
// Ctrl+Break and the console's closing on Windows.
//
// InstallStopSignals() sets this up for the rest of the process. After it,
// StopRequested() turns true at the first such signal and stays true, and a
// PauseUnlessStopped() under way ends at once.
#ifndef CITEWALK_PLATFORM_STOP_SIGNALS_H_
#define CITEWALK_PLATFORM_STOP_SIGNALS_H_

namespace citewalk::platform {

void InstallStopSignals();
bool StopRequested();
// Waits `seconds` (0 or more). False when a stop was requested before or
// during the wait.
bool PauseUnlessStopped(double seconds);

}  // namespace citewalk::platform

#endif  // CITEWALK_PLATFORM_STOP_SIGNALS_H_
