// Process signals as the POSIX console sees them (POSIX builds only).
//
// Install() sets up, for the life of the console:
//   SIGINT            Ctrl+Break: TakeBreak() reports it once.
//   SIGTERM, SIGHUP   a request to end the run: EndRequested() stays true.
//                     A second such signal restores the terminal and ends
//                     the process the default way.
//   SIGWINCH          TakeResize() reports it once.
//   SIGPIPE           ignored, so a closed output pipe gives write errors.
//   SIGQUIT and the crash signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT)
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
