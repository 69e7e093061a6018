// The POSIX console's own signal handling (POSIX builds only; private to
// console_posix.cc; the stop signals are stop_signals.h's): while the
// console is open, SIGWINCH and the crash signals, and the terminal and
// alert screen to put back when the process ends, however it ends.
#ifndef CITEWALK_PLATFORM_TERMINAL_POSIX_H_
#define CITEWALK_PLATFORM_TERMINAL_POSIX_H_

#include <termios.h>

namespace citewalk::platform::terminal {

// Sets up SIGWINCH, which TakeResize() reports once, and the crash signals
// (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT), which restore the terminal,
// then take their earlier action. Uninstall() puts back the earlier actions.
void Install();
void Uninstall();
bool TakeResize();

// `fd` is the terminal whose modes `saved` holds; -1 forgets it.
void SetTerminal(int fd, const struct termios* saved);
// While true, RestoreTerminal() first leaves the alert screen on `output_fd`
// (mouse reporting off, normal colours, main screen back).
void SetAlertScreen(int output_fd, bool up);
// Puts back both; async-signal-safe, and also run at exit().
void RestoreTerminal();

// The bytes that leave the alert screen.
inline constexpr char kLeaveAlertScreen[] = "\x1b[0m\x1b[?1006l\x1b[?1000l\x1b[?1049l";

// From the stop signals' handler (stop_signals_posix.cc), for the console's
// waits and writes. The handler, and SIGWINCH's, make WakeFd() readable, so
// that a poll() for a key wakes up; DrainWake() empties it.
int WakeFd();
void DrainWake();
// Bracket a write to a standard stream that may wait (a full pipe, a
// stalled terminal): a stop that comes meanwhile puts the null device in
// the stream's place, so that the write, begun or about to be, ends at once
// (what the ending run would still have written there is lost).
void BeginStreamWrite(int fd);
void EndStreamWrite();

}  // namespace citewalk::platform::terminal

#endif  // CITEWALK_PLATFORM_TERMINAL_POSIX_H_
