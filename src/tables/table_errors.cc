/*
 * Builds the error values of the table layer and the text load; nothing is raised here. Faults of
 * a file go through FileFault() with its name and OS code, while the others are put together by
 * Make() and then WithOperation(), which stores a field name or an operation in the same
 * `operation` member.
 */
#include "tables/table_errors.h"

#include "runtime/file_fault.h"

namespace citewalk {

namespace {

// The two flags are adjacent bools, so a swapped pair still compiles: DataWidthError() passes
// false, true and so allows the default but no retry.
RuntimeError Make(const char* subsystem, int subcode, int gencode, const char* description,
                  bool can_retry, bool can_default) {
  RuntimeError e;
  e.subsystem = subsystem;
  e.subcode = subcode;
  e.gencode = gencode;
  e.description = description;
  e.can_retry = can_retry;
  e.can_default = can_default;
  return e;
}

RuntimeError WithOperation(RuntimeError e, const std::string& operation) {
  e.operation = operation;
  return e;
}

}  // namespace

RuntimeError CreateError(const std::string& file, int os_code) {
  return FileFault({"DBFNTX", 1004, 20, "Create error"}, nullptr, file, os_code, {true, true});
}

RuntimeError OpenError(const std::string& file, int os_code) {
  return FileFault({"DBFNTX", 1001, 21, "Open error"}, nullptr, file, os_code, {true, true});
}

// The OS code is 0 because the caller has none to give.
RuntimeError CorruptionError(const std::string& file) {
  return FileFault({"DBFNTX", 1012, 32, "Corruption detected"}, nullptr, file, 0, {false, true});
}

RuntimeError ReadError(const std::string& file, int os_code) {
  return FileFault({"DBFNTX", 1010, 23, "Read error"}, nullptr, file, os_code, {false, false});
}

// For a write that takes no bytes yet reports no failure, TableFile::WriteRest() passes 112 as
// `os_code`.
RuntimeError WriteError(const std::string& file, int os_code) {
  return FileFault({"DBFNTX", 1011, 24, "Write error"}, nullptr, file, os_code, {false, false});
}

RuntimeError DataWidthError(const std::string& field) {
  return WithOperation(Make("DBFNTX", 1021, 34, "Data width error", false, true), field);
}

RuntimeError DataTypeError(const std::string& field) {
  return WithOperation(Make("DBFNTX", 1020, 33, "Data type error", false, true), field);
}

RuntimeError WorkareaNotInUse(const std::string& operation) {
  return WithOperation(Make("DBCMD", 2001, 35, "Workarea not in use", false, false), operation);
}

RuntimeError VariableDoesNotExist(const std::string& field) {
  return WithOperation(Make("BASE", 1003, 14, "Variable does not exist", true, false), field);
}

// Shares 1001 and 21 with OpenError(), so only the subsystem tells the two apart.
RuntimeError TextOpenError(const std::string& file, int os_code) {
  return FileFault({"SDF", 1001, 21, "Open error"}, nullptr, file, os_code, {true, true});
}

RuntimeError TextReadError(const std::string& file, int os_code) {
  return FileFault({"SDF", 1010, 23, "Read error"}, nullptr, file, os_code, {false, false});
}

}  // namespace citewalk
