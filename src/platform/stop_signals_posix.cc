// The stop signals through the terminal signal layer: its handlers set the
// flag and make its wake descriptor readable, which ends a pause's poll().
#include <poll.h>

#include <chrono>

#include "platform/stop_signals.h"
#include "platform/terminal_signals.h"

namespace citewalk::platform {

void InstallStopSignals() { terminal_signals::Install(); }

bool StopRequested() { return terminal_signals::Interrupted(); }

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
      terminal_signals::WakeFd(), POLLIN, 0
    };
    const int timeout = left > 1000 ? 1000 : static_cast<int>(left);
    if (wake.fd < 0) {
      poll(nullptr, 0, timeout);
    } else if (poll(&wake, 1, timeout) > 0) {
      terminal_signals::DrainWake();
    }
  }
}

}  // namespace citewalk::platform
