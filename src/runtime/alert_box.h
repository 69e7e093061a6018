// The alert box of the default error handler.
//
// Shows the message lines and the choices and waits for a choice: Enter or
// Space take the current one, Right/Tab and Left/Shift+Tab move through them
// (wrapping), a printable key takes the first choice with that first letter
// (any case), a left click on a choice takes it, Esc shows the box afresh
// with the first choice current. Cancel keys are ignored while it waits.
// In pipe mode a choice letter followed directly by a line end (CR, LF or
// CR LF) is one answer: that line end is not taken as Enter by the next box.
// Returns the index of the choice taken; at the end of input in pipe mode,
// the index of "Quit" (always choice 0).
//
// The run's machinery (src/runtime) stands below the phases that use it
// (passes, tables, analysis, urllist) and above text and platform.
#ifndef CITEWALK_RUNTIME_ALERT_BOX_H_
#define CITEWALK_RUNTIME_ALERT_BOX_H_

#include <string>
#include <vector>

#include "platform/console.h"

namespace citewalk {

int RunAlertBox(platform::Console& console, const std::vector<std::string>& lines,
                const std::vector<std::string>& choices);

}  // namespace citewalk

#endif  // CITEWALK_RUNTIME_ALERT_BOX_H_
