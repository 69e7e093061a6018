// The runtime error of a file fault: one place that turns an operating-system
// failure on a file into the error the default error handler reports.
//
// A FaultKind names the report (subsystem, subsystem code, generic code,
// description); FileFault() fills in the rest from the file, the OS code
// and the choices the failing operation allows. `operation` is the runtime
// operation that met the fault ("FREAD", "QOUT"); when given it becomes the
// first call level of the report. Table operations leave it empty and add
// their levels as the error travels outward.
//
// The run's machinery (src/runtime) stands below the phases that use it
// (passes, tables, analysis, urllist) and above text and platform.
#ifndef CITEWALK_RUNTIME_FILE_FAULT_H_
#define CITEWALK_RUNTIME_FILE_FAULT_H_

#include <string>

#include "runtime/runtime_error.h"

namespace citewalk {

struct FaultKind {
  const char* subsystem;
  int subcode;
  int gencode;
  const char* description;
};

// The choices an operation offers after a fault.
struct FaultChoices {
  bool can_retry = false;
  bool can_default = false;
};

RuntimeError FileFault(const FaultKind& kind, const char* operation, const std::string& file,
                       int os_code, FaultChoices choices);

}  // namespace citewalk

#endif  // CITEWALK_RUNTIME_FILE_FAULT_H_
