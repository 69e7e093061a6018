// The stop signals: what a stop sets, what a pause does with it, and what
// the console's hold gives back. Each case runs in a child of its own, as
// the signals' set-up is the process's.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "platform/stop_signals.h"

namespace citewalk::platform {
namespace {

bool HandlerIs(int signal_number, void (*handler)(int)) {
  struct sigaction now {};
  sigaction(signal_number, nullptr, &now);
  return now.sa_handler == handler;
}

// Runs `body` in a child; true when it returned true.
bool InChild(bool (*body)()) {
  pid_t child = fork();
  if (child == 0) _exit(body() ? 0 : 1);
  int status = 0;
  if (waitpid(child, &status, 0) != child) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(StopSignalsPosixTest, AStopIsKeptAndEndsAPause) {
  EXPECT_TRUE(InChild([] {
    InstallStopSignals();
    if (StopRequested() || !PauseUnlessStopped(0) || !HandlerIs(SIGPIPE, SIG_IGN)) return false;
    // A break 100 ms into a long pause ends it at once.
    const pid_t waiting = getpid();
    if (fork() == 0) {
      usleep(100 * 1000);
      kill(waiting, SIGINT);
      _exit(0);
    }
    const auto started = std::chrono::steady_clock::now();
    if (PauseUnlessStopped(30)) return false;
    if (std::chrono::steady_clock::now() - started > std::chrono::milliseconds(800)) return false;
    // Reported once as a break, and the stop for good.
    return StopRequested() && !EndRequested() && TakeBreak() && !TakeBreak() &&
           !PauseUnlessStopped(0);
  }));
  for (int end : {SIGTERM, SIGHUP, SIGQUIT}) {
    static int signal_number;
    signal_number = end;
    EXPECT_TRUE(InChild([] {
      InstallStopSignals();
      raise(signal_number);
      return StopRequested() && EndRequested() && EndRequested() && !TakeBreak();
    })) << end;
  }
}

TEST(StopSignalsPosixTest, TheConsolesHoldGivesBackWhatWasThere) {
  EXPECT_TRUE(InChild([] {
    HoldStopSignals();
    const bool held = !HandlerIs(SIGTERM, SIG_DFL) && HandlerIs(SIGXFSZ, SIG_IGN);
    ReleaseStopSignals();
    return held && HandlerIs(SIGTERM, SIG_DFL) && HandlerIs(SIGPIPE, SIG_DFL) &&
           HandlerIs(SIGXFSZ, SIG_DFL);
  }));
  // Taken for good before the console, they stay after it.
  EXPECT_TRUE(InChild([] {
    InstallStopSignals();
    HoldStopSignals();
    ReleaseStopSignals();
    raise(SIGTERM);
    return StopRequested() && HandlerIs(SIGPIPE, SIG_IGN);
  }));
}

}  // namespace
}  // namespace citewalk::platform
