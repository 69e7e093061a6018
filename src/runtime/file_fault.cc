/*
 * Builds the error value of a failed file operation from its fixed kind and the details of the one
 * case; severity keeps its default, kError.
 */
#include "runtime/file_fault.h"

namespace citewalk {

RuntimeError FileFault(const FaultKind& kind, const char* operation, const std::string& file,
                       int os_code, FaultChoices choices) {
  RuntimeError e;
  e.subsystem = kind.subsystem;
  e.subcode = kind.subcode;
  e.gencode = kind.gencode;
  e.description = kind.description;
  e.filename = file;
  e.os_code = os_code;
  e.can_retry = choices.can_retry;
  e.can_default = choices.can_default;
  // The null test comes first, as operation[0] cannot be read through a null pointer.
  if (operation != nullptr && operation[0] != '\0') e.levels = {CallLevel{operation, 0}};
  return e;
}

}  // namespace citewalk
