// The runtime errors of the table layer and the text load, with their
// subsystem, codes, description, file or operation, OS code and choices.
// Call levels are added by the operation that raises them.
#ifndef CITEWALK_TABLES_TABLE_ERRORS_H_
#define CITEWALK_TABLES_TABLE_ERRORS_H_

#include <string>

#include "runtime/runtime_error.h"

namespace citewalk {

// DBFNTX/1004 (20) "Create error": file, OS code; Quit, Retry, Default.
RuntimeError CreateError(const std::string& file, int os_code);
// DBFNTX/1001 (21) "Open error": file, OS code; Quit, Retry, Default.
RuntimeError OpenError(const std::string& file, int os_code);
// DBFNTX/1012 (32) "Corruption detected": a file that is no table of ours.
RuntimeError CorruptionError(const std::string& file);
// DBFNTX/1010 (23) "Read error": file, OS code; Quit.
RuntimeError ReadError(const std::string& file, int os_code);
// DBFNTX/1011 (24) "Write error": file, OS code; Quit.
RuntimeError WriteError(const std::string& file, int os_code);
// DBFNTX/1021 (34) "Data width error": the field name; Quit, Default.
RuntimeError DataWidthError(const std::string& field);
// DBFNTX/1020 (33) "Data type error": the field name; Quit, Default.
RuntimeError DataTypeError(const std::string& field);
// DBCMD/2001 (35) "Workarea not in use": the operation; Quit.
RuntimeError WorkareaNotInUse(const std::string& operation);
// BASE/1003 (14) "Variable does not exist": the field name; Quit, Retry.
RuntimeError VariableDoesNotExist(const std::string& field);
// SDF/1001 (21) "Open error" of a text file: file, OS code; Quit, Retry,
// Default. Raised for every refused open, code 32 included.
RuntimeError TextOpenError(const std::string& file, int os_code);
// SDF/1010 (23) "Read error" of a text file: file, OS code; Quit.
RuntimeError TextReadError(const std::string& file, int os_code);

}  // namespace citewalk

#endif  // CITEWALK_TABLES_TABLE_ERRORS_H_
