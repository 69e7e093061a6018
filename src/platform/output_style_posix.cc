#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/output_style.h"

namespace citewalk::platform {

bool StandardOutputIsTerminal() { return isatty(1) == 1; }

// NO_COLOR set and not empty asks for no colour, whatever the terminal; a
// terminal whose TERM is unset, empty or "dumb" shows none.
bool StandardOutputShowsColour() {
  const char* no_colour = std::getenv("NO_COLOR");
  if (no_colour != nullptr && no_colour[0] != '\0') return false;
  const char* term = std::getenv("TERM");
  return StandardOutputIsTerminal() && term != nullptr && term[0] != '\0' &&
         std::strcmp(term, "dumb") != 0;
}

}  // namespace citewalk::platform
