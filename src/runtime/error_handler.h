// The default error handler: decides what happens to a runtime error.
//
// In this order: a retryable "Lock failure" (41) is retried silently; an
// "Open error" (21) of a table with OS code 32 that may give up, and an
// "Append lock failed" (40) that may give up, fail quietly (kDefault, no
// alert box); any other error shows the alert box with "Quit", then "Retry"
// and "Default" where the error permits them, and returns the choice taken.
// The handler writes no report; the step runner does that on "Quit".
//
// The run's machinery (src/runtime) stands below the phases that use it
// (passes, tables, analysis, urllist) and above text and platform.
#ifndef CITEWALK_RUNTIME_ERROR_HANDLER_H_
#define CITEWALK_RUNTIME_ERROR_HANDLER_H_

#include "platform/console.h"
#include "runtime/runtime_error.h"

namespace citewalk {

enum class HandlerChoice { kRetry, kDefault, kQuit };

HandlerChoice HandleRuntimeError(platform::Console& console, const RuntimeError& error);

}  // namespace citewalk

#endif  // CITEWALK_RUNTIME_ERROR_HANDLER_H_
