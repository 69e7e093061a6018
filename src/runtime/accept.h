// The console dialogue of the count prompt.
//
// Accept() writes CR LF and the prompt, then reads keys: printable keys are
// appended (at most 255 bytes) and echoed on a terminal, Backspace and Left
// remove the last byte and echo a step back that blanks it, Enter (or the
// end of input in pipe mode) ends the answer without echo, every other key
// is ignored. Alt+C or Ctrl+Break cancels instead.
//
// The run's machinery (src/runtime) stands below the phases that use it
// (passes, tables, analysis, urllist) and above text and platform.
#ifndef CITEWALK_RUNTIME_ACCEPT_H_
#define CITEWALK_RUNTIME_ACCEPT_H_

#include <string_view>

#include "platform/console.h"
#include "text/text.h"

namespace citewalk {

struct AcceptResult {
  Text answer;
  bool cancelled = false;
};

AcceptResult Accept(platform::Console& console, std::string_view prompt);

}  // namespace citewalk

#endif  // CITEWALK_RUNTIME_ACCEPT_H_
