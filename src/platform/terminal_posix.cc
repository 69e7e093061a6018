#include "platform/terminal_posix.h"

#include <errno.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>

namespace citewalk::platform::terminal {

namespace {

// Everything a handler touches: lock-free flags and plain values that are
// written before the handlers can see them.
volatile sig_atomic_t resize_seen = 0;
volatile sig_atomic_t terminal_fd = -1;
volatile sig_atomic_t alert_fd = -1;
struct termios terminal_modes;
bool installed = false;
bool exit_hook_registered = false;

constexpr int kTaken[] = {SIGWINCH, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kTakenCount = sizeof(kTaken) / sizeof(kTaken[0]);
struct sigaction earlier[kTakenCount];

int IndexOf(int signal_number) {
  for (int i = 0; i < kTakenCount; ++i) {
    if (kTaken[i] == signal_number) return i;
  }
  return -1;
}

void OnResize(int) {
  const int saved_errno = errno;
  resize_seen = 1;
  const int wake = WakeFd();
  if (wake >= 0) {
    char byte = 1;
    (void)!write(wake, &byte, 1);
  }
  errno = saved_errno;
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

void RestoreAtExit() { RestoreTerminal(); }

}  // namespace

void Install() {
  if (installed) return;
  resize_seen = 0;
  for (int i = 0; i < kTakenCount; ++i) {
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    if (kTaken[i] == SIGWINCH) {
      action.sa_handler = OnResize;
      action.sa_flags = SA_RESTART;
    } else {
      action.sa_sigaction = OnFatal;
      action.sa_flags = SA_SIGINFO;
    }
    sigaction(kTaken[i], &action, &earlier[i]);
  }
  if (!exit_hook_registered) {
    exit_hook_registered = true;
    std::atexit(RestoreAtExit);
  }
  installed = true;
}

void Uninstall() {
  if (!installed) return;
  for (int i = 0; i < kTakenCount; ++i) sigaction(kTaken[i], &earlier[i], nullptr);
  installed = false;
}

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

}  // namespace citewalk::platform::terminal
