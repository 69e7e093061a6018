#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/output_style.h"

namespace citewalk::platform {

bool StandardOutputIsTerminal() { return isatty(1) == 1; }

bool StandardErrorIsTerminal() { return isatty(2) == 1; }

bool StandardOutputShowsColour() {
  const char* term = std::getenv("TERM");
  return StandardOutputIsTerminal() && term != nullptr && std::strcmp(term, "dumb") != 0;
}

}  // namespace citewalk::platform
