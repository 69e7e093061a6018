/*
 * Turns error values and call levels into the text of the alert and the reports, and writes
 * nothing itself. ErrorReport() builds on ErrorMessage() and OsNote(), while CancelReport() needs
 * only the levels and the statement.
 */
#include "runtime/runtime_error.h"

namespace citewalk {

void ErrorDeleter::operator()(RuntimeError* error) const { delete error; }

std::string ErrorMessage(const RuntimeError& error) {
  std::string message = error.severity == Severity::kError ? "Error " : "Warning ";
  message += error.subsystem.empty() ? "???" : error.subsystem;
  message += error.subcode != 0 ? "/" + std::to_string(error.subcode) : "/???";
  if (!error.description.empty()) message += "  " + error.description;
  if (!error.filename.empty()) {
    // The operation is named only when there is no file name.
    message += ": " + error.filename;
  } else if (!error.operation.empty()) {
    message += ": " + error.operation;
  }
  return message;
}

std::string OsNote(const RuntimeError& error) {
  if (error.os_code == 0) return std::string();
  return "(DOS Error " + std::to_string(error.os_code) + ")";
}

std::string ErrorReport(const RuntimeError& error, int statement) {
  std::string report = "\r\n" + ErrorMessage(error);
  std::string note = OsNote(error);
  if (!note.empty()) report += " " + note;
  for (const CallLevel& level : error.levels) {
    report += "\r\nCalled from " + level.name + "(" + std::to_string(level.line) + ")  ";
  }
  report += "\r\nCalled from CITEWALK(" + std::to_string(statement) + ")  ";
  return report;
}

std::string CancelReport(const std::vector<CallLevel>& levels, int statement) {
  std::string report = "\r\nCancelled at: ";
  for (const CallLevel& level : levels) {
    // Each level ends its own line, so with no levels CITEWALK follows "Cancelled at: " directly.
    report += level.name + " (" + std::to_string(level.line) + ")\r\n";
  }
  report += "CITEWALK (" + std::to_string(statement) + ") in " + kModuleName + "\r\n";
  return report;
}

}  // namespace citewalk
