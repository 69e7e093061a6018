// Process signals as the POSIX console sees them (POSIX builds only).
//
// Install() sets up, for the life of the console:
//   SIGINT            Ctrl+Break: TakeBreak() reports it once.
//   SIGTERM, SIGHUP, SIGQUIT
//                     a request to end the run: EndRequested() stays true.
//                     Further ones change nothing: the run ends by itself,
//                     with its tables closed complete.
//   SIGWINCH          TakeResize() reports it once.
//   SIGPIPE           ignored, so a closed output pipe gives write errors.
//   SIGXFSZ           ignored, so a write past a file-size limit fails.
// SIGINT, SIGTERM, SIGHUP and SIGQUIT interrupt a system call that waits (no
// restart), so that the run can end within a moment wherever it is. A
// write to a standard stream that may wait (a full pipe, a stalled
// terminal) is bracketed by BeginStreamWrite()/EndStreamWrite(): if one of
// these signals comes meanwhile, the handler puts the null device in the
// stream's place, so that the write, whether it has begun to wait or is
// about to, ends at once. The run is ending then; what it would still have
// written to that stream is lost.
//   the crash signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT)
//                     restore the terminal, then take their earlier action.
// Every handled signal also makes WakeFd() readable, so that a console
// waiting for a key in poll() wakes up; DrainWake() empties it.
//
// The terminal to restore is registered with SetTerminal() and the alert
// screen state with SetAlertScreen(); RestoreTerminal() puts back both and is
// async-signal-safe. It also runs at exit(). Uninstall() puts back the
// earlier signal actions.
#ifndef CITEWALK_PLATFORM_TERMINAL_SIGNALS_H_
#define CITEWALK_PLATFORM_TERMINAL_SIGNALS_H_

#include <termios.h>

namespace citewalk::platform::terminal_signals {

void Install();
void Uninstall();

int WakeFd();
void DrainWake();

bool TakeBreak();
bool EndRequested();
// True once SIGINT, SIGTERM, SIGHUP or SIGQUIT came and the run has yet to end
// (TakeBreak() does not clear it).
bool Interrupted();

void BeginStreamWrite(int fd);
void EndStreamWrite();
bool TakeResize();

// `fd` is the terminal whose modes `saved` holds; -1 forgets it.
void SetTerminal(int fd, const struct termios* saved);
// While true, RestoreTerminal() first leaves the alert screen on `output_fd`
// (mouse reporting off, normal colours, main screen back).
void SetAlertScreen(int output_fd, bool up);
void RestoreTerminal();

// The bytes that leave the alert screen.
inline constexpr char kLeaveAlertScreen[] = "\x1b[0m\x1b[?1006l\x1b[?1000l\x1b[?1049l";

}  // namespace citewalk::platform::terminal_signals

#endif  // CITEWALK_PLATFORM_TERMINAL_SIGNALS_H_
