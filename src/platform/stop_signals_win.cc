// The stop signals on Windows: the process's one console control handler.
// It runs on a thread of its own, started by the system, and sets the named
// flags and the event that ends a pause's wait.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <atomic>

#include "platform/stop_signals.h"

namespace citewalk::platform {

namespace {

std::atomic<bool> stop_requested{false};
std::atomic<bool> break_pressed{false};  // Ctrl+C, Ctrl+Break
std::atomic<bool> end_requested{false};  // the console's closing, logoff, shutdown
HANDLE stop_event = nullptr;
bool handler_set = false;

BOOL WINAPI OnControl(DWORD kind) {
  switch (kind) {
    case CTRL_C_EVENT:  // pipe mode, or a terminal's interrupt under Wine
    case CTRL_BREAK_EVENT:
      break_pressed.store(true);
      stop_requested.store(true);
      if (stop_event != nullptr) SetEvent(stop_event);
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      end_requested.store(true);
      stop_requested.store(true);
      if (stop_event != nullptr) SetEvent(stop_event);
      // The process ends when this handler returns; give the run the time
      // the system allows to close its files, then let it end anyway.
      ::Sleep(4000);
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

// The handler stays for the life of the process: holding and releasing
// change nothing more.
void InstallStopSignals() {
  if (stop_event == nullptr) stop_event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (!handler_set) handler_set = SetConsoleCtrlHandler(OnControl, TRUE) != 0;
}

void HoldStopSignals() { InstallStopSignals(); }

void ReleaseStopSignals() {}

bool StopRequested() { return stop_requested.load(); }

bool TakeBreak() { return break_pressed.exchange(false); }

bool EndRequested() { return end_requested.load(); }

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
