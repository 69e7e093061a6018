#include "runtime/error_handler.h"

#include <string>
#include <vector>

#include "platform/dos_codes.h"
#include "runtime/alert_box.h"

namespace citewalk {

HandlerChoice HandleRuntimeError(platform::Console& console, const RuntimeError& error) {
  if (error.gencode == 41 && error.can_retry) return HandlerChoice::kRetry;
  // Only a table open fails quietly; a text file that is refused (by the
  // text load or a text pass) is reported, so that a page or a list is
  // never lost without a word.
  if (error.gencode == 21 && error.os_code == platform::kSharingViolation && error.can_default &&
      error.subsystem == "DBFNTX") {
    return HandlerChoice::kDefault;
  }
  if (error.gencode == 40 && error.can_default) return HandlerChoice::kDefault;

  std::vector<std::string> lines{ErrorMessage(error)};
  std::string note = OsNote(error);
  if (!note.empty()) lines.push_back(note);
  std::vector<std::string> choices{"Quit"};
  std::vector<HandlerChoice> meaning{HandlerChoice::kQuit};
  if (error.can_retry) {
    choices.push_back("Retry");
    meaning.push_back(HandlerChoice::kRetry);
  }
  if (error.can_default) {
    choices.push_back("Default");
    meaning.push_back(HandlerChoice::kDefault);
  }
  int taken = RunAlertBox(console, lines, choices);
  if (taken < 0 || taken >= static_cast<int>(meaning.size())) taken = 0;
  return meaning[static_cast<size_t>(taken)];
}

}  // namespace citewalk
