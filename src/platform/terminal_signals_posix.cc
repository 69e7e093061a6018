#include "platform/terminal_signals.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>

namespace citewalk::platform::terminal_signals {

namespace {

// Everything a handler touches: lock-free flags and plain values that are
// written before the handlers can see them.
volatile sig_atomic_t break_seen = 0;
volatile sig_atomic_t end_requests = 0;
volatile sig_atomic_t resize_seen = 0;
volatile sig_atomic_t terminal_fd = -1;
volatile sig_atomic_t alert_fd = -1;
volatile sig_atomic_t interrupted = 0;
volatile sig_atomic_t stream_fd = -1;  // a standard stream being written
int null_fd = -1;
struct termios terminal_modes;
int wake_pipe[2] = {-1, -1};
bool installed = false;
bool exit_hook_registered = false;

constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGQUIT};
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kAllSignals[] = {SIGINT,  SIGTERM, SIGHUP, SIGWINCH, SIGPIPE, SIGXFSZ,
                               SIGQUIT, SIGSEGV, SIGBUS, SIGFPE,   SIGILL,  SIGABRT};
constexpr int kSignalCount = sizeof(kAllSignals) / sizeof(kAllSignals[0]);
struct sigaction earlier[kSignalCount];

int IndexOf(int signal_number) {
  for (int i = 0; i < kSignalCount; ++i) {
    if (kAllSignals[i] == signal_number) return i;
  }
  return -1;
}

void Wake() {
  int saved_errno = errno;
  if (wake_pipe[1] >= 0) {
    char byte = 1;
    (void)!write(wake_pipe[1], &byte, 1);
  }
  errno = saved_errno;
}

// The run is to end: a write to a standard stream must not keep it waiting.
void Interrupt() {
  interrupted = 1;
  int fd = stream_fd;
  if (fd >= 0 && null_fd >= 0) {
    int saved_errno = errno;
    dup2(null_fd, fd);
    errno = saved_errno;
  }
  Wake();
}

void OnBreak(int) {
  break_seen = 1;
  Interrupt();
}

void OnEnd(int) {
  end_requests = 1;
  Interrupt();
}

void OnResize(int) {
  resize_seen = 1;
  Wake();
}

// Restores the terminal, then leaves the process to the signal's earlier
// action: a fault returns to its instruction, which faults again and meets
// that action with its own details; a sent signal is raised again and is
// delivered as this handler returns.
void OnFatal(int signal_number, siginfo_t* info, void*) {
  RestoreTerminal();
  int index = IndexOf(signal_number);
  if (index >= 0) sigaction(signal_number, &earlier[index], nullptr);
  if (info == nullptr || info->si_code <= 0) raise(signal_number);
}

void Handle(int signal_number, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(signal_number, &action, &earlier[IndexOf(signal_number)]);
}

void HandleFatal(int signal_number) {
  struct sigaction action {};
  action.sa_sigaction = OnFatal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_SIGINFO;
  sigaction(signal_number, &action, &earlier[IndexOf(signal_number)]);
}

void RestoreAtExit() { RestoreTerminal(); }

}  // namespace

void Install() {
  if (installed) return;
  if (wake_pipe[0] < 0 && pipe(wake_pipe) == 0) {
    for (int fd : wake_pipe) {
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
      fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
  }
  if (null_fd < 0) null_fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
  break_seen = 0;
  end_requests = 0;
  resize_seen = 0;
  interrupted = 0;
  // No SA_RESTART: a read, write or wait that these signals interrupt
  // returns, and the run looks at the flags.
  Handle(SIGINT, OnBreak, 0);
  for (int signal_number : kEndSignals) Handle(signal_number, OnEnd, 0);
  Handle(SIGWINCH, OnResize, SA_RESTART);
  Handle(SIGPIPE, SIG_IGN, 0);
  // A file-size limit reached is a failed write (a write error on a table),
  // not the end of the process with its tables half written.
  Handle(SIGXFSZ, SIG_IGN, 0);
  for (int signal_number : kFatalSignals) HandleFatal(signal_number);
  if (!exit_hook_registered) {
    exit_hook_registered = true;
    std::atexit(RestoreAtExit);
  }
  installed = true;
}

void Uninstall() {
  if (!installed) return;
  for (int i = 0; i < kSignalCount; ++i) sigaction(kAllSignals[i], &earlier[i], nullptr);
  installed = false;
}

int WakeFd() { return wake_pipe[0]; }

void DrainWake() {
  if (wake_pipe[0] < 0) return;
  char buffer[64];
  while (read(wake_pipe[0], buffer, sizeof buffer) > 0) {
  }
}

bool TakeBreak() {
  if (!break_seen) return false;
  break_seen = 0;
  return true;
}

bool EndRequested() { return end_requests > 0; }

bool Interrupted() { return interrupted != 0; }

void BeginStreamWrite(int fd) { stream_fd = fd; }

void EndStreamWrite() { stream_fd = -1; }

bool TakeResize() {
  if (!resize_seen) return false;
  resize_seen = 0;
  return true;
}

void SetTerminal(int fd, const struct termios* saved) {
  terminal_fd = -1;
  if (fd >= 0 && saved != nullptr) {
    terminal_modes = *saved;
    terminal_fd = fd;
  }
}

void SetAlertScreen(int output_fd, bool up) { alert_fd = up ? output_fd : -1; }

void RestoreTerminal() {
  int saved_errno = errno;
  int screen = alert_fd;
  if (screen >= 0) {
    alert_fd = -1;
    (void)!write(screen, kLeaveAlertScreen, sizeof kLeaveAlertScreen - 1);
  }
  int fd = terminal_fd;
  if (fd >= 0) tcsetattr(fd, TCSANOW, &terminal_modes);
  errno = saved_errno;
}

}  // namespace citewalk::platform::terminal_signals
