// The stop signals on Windows: a console control handler sets the flag and
// an event that ends a pause's wait.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "platform/stop_signals.h"

namespace citewalk::platform {

namespace {

volatile LONG stop_requested = 0;
HANDLE stop_event = nullptr;

BOOL WINAPI OnControl(DWORD kind) {
  switch (kind) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      InterlockedExchange(&stop_requested, 1);
      if (stop_event != nullptr) SetEvent(stop_event);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

void InstallStopSignals() {
  if (stop_event == nullptr) stop_event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  SetConsoleCtrlHandler(OnControl, TRUE);
}

bool StopRequested() { return InterlockedCompareExchange(&stop_requested, 0, 0) != 0; }

bool PauseUnlessStopped(double seconds) {
  if (StopRequested()) return false;
  const DWORD millis = seconds > 0 ? static_cast<DWORD>(seconds * 1000.0 + 0.5) : 0;
  if (stop_event != nullptr) {
    WaitForSingleObject(stop_event, millis);
  } else {
    Sleep(millis);
  }
  return !StopRequested();
}

}  // namespace citewalk::platform
