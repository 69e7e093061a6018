/*
 * Turns Ctrl+C and Ctrl+Break into a flag, atomic because the system sets it from another thread,
 * and never cleared.
 */
#include <windows.h>

#include <atomic>

#include "platform/end_signals.h"

namespace citewalk::platform {

namespace {

std::atomic<bool> end_seen{false};

BOOL WINAPI OnControlEvent(DWORD event) {
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
    end_seen.store(true);
    return TRUE;
  }
  // Close, logoff and shutdown go on to the next handler.
  return FALSE;
}

}  // namespace

void NoteEndSignals() { ::SetConsoleCtrlHandler(OnControlEvent, TRUE); }

bool EndSignalSeen() { return end_seen.load(); }

}  // namespace citewalk::platform
