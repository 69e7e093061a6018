// The stop signals on POSIX. One handler takes all four: it sets the flags,
// puts the null device in the place of a standard stream being written
// (terminal_posix.h), so that the write ends at once, and makes the wake
// pipe readable, which ends a poll() that waits for input or a pause.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>

#include "platform/stop_signals.h"
#include "platform/terminal_posix.h"

namespace citewalk::platform {

namespace {

// Everything the handler touches: lock-free flags and plain values that are
// written before the handler can see them.
volatile sig_atomic_t stop_seen = 0;
volatile sig_atomic_t break_seen = 0;
volatile sig_atomic_t end_seen = 0;
volatile sig_atomic_t stream_fd = -1;  // a standard stream being written
int null_fd = -1;
int wake_pipe[2] = {-1, -1};

// The stop signals first, then those ignored with them.
constexpr int kTaken[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGXFSZ};
constexpr int kStops = 4;
constexpr int kTakenCount = sizeof(kTaken) / sizeof(kTaken[0]);
struct sigaction earlier[kTakenCount];
bool taken = false;
bool for_good = false;
int holds = 0;

void OnStop(int signal_number) {
  const int saved_errno = errno;
  stop_seen = 1;
  if (signal_number == SIGINT) {
    break_seen = 1;
  } else {
    end_seen = 1;
  }
  const int fd = stream_fd;
  if (fd >= 0 && null_fd >= 0) dup2(null_fd, fd);
  if (wake_pipe[1] >= 0) {
    char byte = 1;
    (void)!write(wake_pipe[1], &byte, 1);
  }
  errno = saved_errno;
}

void Take() {
  if (taken) return;
  if (wake_pipe[0] < 0 && pipe(wake_pipe) == 0) {
    for (int fd : wake_pipe) {
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
      fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
  }
  if (null_fd < 0) null_fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
  stop_seen = 0;
  break_seen = 0;
  end_seen = 0;
  for (int i = 0; i < kTakenCount; ++i) {
    struct sigaction action {};
    action.sa_handler = i < kStops ? OnStop : SIG_IGN;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no restart: a read, write or wait returns
    sigaction(kTaken[i], &action, &earlier[i]);
  }
  taken = true;
}

}  // namespace

void InstallStopSignals() {
  Take();
  for_good = true;
}

void HoldStopSignals() {
  Take();
  ++holds;
}

void ReleaseStopSignals() {
  if (holds > 0) --holds;
  if (holds > 0 || for_good || !taken) return;
  for (int i = 0; i < kTakenCount; ++i) sigaction(kTaken[i], &earlier[i], nullptr);
  taken = false;
}

bool StopRequested() { return stop_seen != 0; }

bool TakeBreak() {
  if (!break_seen) return false;
  break_seen = 0;
  return true;
}

bool EndRequested() { return end_seen != 0; }

bool PauseUnlessStopped(double seconds) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point end =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(
                         std::chrono::duration<double>(seconds > 0 ? seconds : 0));
  for (;;) {
    if (StopRequested()) return false;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    if (left <= 0) return true;
    struct pollfd wake {
      wake_pipe[0], POLLIN, 0
    };
    const int timeout = left > 1000 ? 1000 : static_cast<int>(left);
    if (wake.fd < 0) {
      poll(nullptr, 0, timeout);
    } else if (poll(&wake, 1, timeout) > 0) {
      terminal::DrainWake();
    }
  }
}

namespace terminal {

int WakeFd() { return wake_pipe[0]; }

void DrainWake() {
  if (wake_pipe[0] < 0) return;
  char buffer[64];
  while (read(wake_pipe[0], buffer, sizeof buffer) > 0) {
  }
}

void BeginStreamWrite(int fd) { stream_fd = fd; }

void EndStreamWrite() { stream_fd = -1; }

}  // namespace terminal

}  // namespace citewalk::platform
