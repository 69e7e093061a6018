#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "platform/output_style.h"

namespace citewalk::platform {

bool StandardOutputIsTerminal() {
  HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  return out != nullptr && out != INVALID_HANDLE_VALUE && ::GetConsoleMode(out, &mode);
}

bool StandardErrorIsTerminal() {
  HANDLE err = ::GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  return err != nullptr && err != INVALID_HANDLE_VALUE && ::GetConsoleMode(err, &mode);
}

// The console shows the marker alone: colour sequences would need its
// virtual-terminal mode, which older consoles lack.
bool StandardOutputShowsColour() { return false; }

}  // namespace citewalk::platform
