// The runtime error value and the outcome of a runtime operation.
//
// Operations of the table layer, the text load and the alternate output file
// never stop the run themselves: they return a Status. An error Status
// carries the full RuntimeError (subsystem, codes, description, file or
// operation, OS code, permissions) plus the call levels of the runtime
// operations that raised it, innermost first. The step runner hands it to the
// default error handler, which decides whether the operation is retried,
// gives up with its failure result, or ends the run. A cancelled Status means
// a cancel key was seen during a long operation; its levels name where.
//
// The run's machinery (src/runtime) stands below the phases that use it
// (passes, tables, analysis, urllist) and above text and platform.
#ifndef CITEWALK_RUNTIME_RUNTIME_ERROR_H_
#define CITEWALK_RUNTIME_RUNTIME_ERROR_H_

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace citewalk {

enum class Severity { kWarning, kError };

// One active call level as the error and cancel reports show it: a runtime
// operation ("DBUSEAREA", line 0) or a record condition ("(b)CITEWALK", 91).
struct CallLevel {
  std::string name;
  int line = 0;
};

struct RuntimeError {
  Severity severity = Severity::kError;
  std::string subsystem;  // "DBFNTX", "SDF", "TERM", "DBCMD", "BASE"; empty: none
  int subcode = 0;        // subsystem code, e.g. 1004; 0: none
  int gencode = 0;        // generic code, e.g. 20
  std::string description;
  std::string filename;
  std::string operation;
  int os_code = 0;  // DOS-style operating-system code, 0: none
  bool can_retry = false;
  bool can_default = false;
  // Runtime levels, innermost first; the error report adds CITEWALK itself.
  std::vector<CallLevel> levels;
};

// Deletes a status's error out of line, so that destroying the usual ok
// status is a test of one pointer wherever it happens.
struct ErrorDeleter {
  void operator()(RuntimeError* error) const;
};

class Status {
 public:
  enum class Kind { kOk, kError, kCancelled };

  // The error lives on the heap, so that the usual outcome, ok, is one
  // pointer to pass back and nothing to build or destroy.
  Status() = default;
  Status(const Status& other)
      : kind_(other.kind_), error_(other.error_ ? MakeError(*other.error_) : nullptr) {}
  Status& operator=(const Status& other) {
    if (this != &other) {
      kind_ = other.kind_;
      error_ = other.error_ ? MakeError(*other.error_) : nullptr;
    }
    return *this;
  }
  Status(Status&&) noexcept = default;
  Status& operator=(Status&&) noexcept = default;

  static Status Ok() { return Status(); }
  static Status Error(RuntimeError error) {
    Status s;
    s.kind_ = Kind::kError;
    s.error_ = MakeError(std::move(error));
    return s;
  }
  // A cancel key was seen inside the runtime operations named by `levels`.
  static Status Cancelled(std::vector<CallLevel> levels) {
    Status s;
    s.kind_ = Kind::kCancelled;
    s.error_ = MakeError(RuntimeError());
    s.error_->levels = std::move(levels);
    return s;
  }

  bool ok() const { return kind_ == Kind::kOk; }
  bool is_error() const { return kind_ == Kind::kError; }
  bool is_cancelled() const { return kind_ == Kind::kCancelled; }
  Kind kind() const { return kind_; }
  // An ok status reads as an empty error.
  const RuntimeError& error() const { return error_ ? *error_ : NoError(); }
  RuntimeError& error() {
    if (!error_) error_ = MakeError(RuntimeError());
    return *error_;
  }
  // Adds an outer runtime level (a caller operation) to the levels.
  Status& Within(const std::string& operation) {
    error().levels.push_back(CallLevel{operation, 0});
    return *this;
  }

 private:
  using ErrorPointer = std::unique_ptr<RuntimeError, ErrorDeleter>;
  static ErrorPointer MakeError(RuntimeError error) {
    return ErrorPointer(new RuntimeError(std::move(error)));
  }
  static const RuntimeError& NoError() {
    static const RuntimeError none;
    return none;
  }

  Kind kind_ = Kind::kOk;
  ErrorPointer error_;
};

// Message line of the alert box and the report, e.g.
// "Error DBFNTX/1001  Open error: data.dbf".
std::string ErrorMessage(const RuntimeError& error);
// "(DOS Error 32)" or empty when os_code is 0.
std::string OsNote(const RuntimeError& error);
// The full error report: CR LF, message [+ blank + OS note], then a
// "Called from NAME(line)  " line per level (CITEWALK with `statement`
// last), no final line break.
std::string ErrorReport(const RuntimeError& error, int statement);
// The cancel report: CR LF, "Cancelled at: ", then "NAME (line)" per level,
// innermost first, CITEWALK last with " in " and the module name, each
// followed by CR LF.
std::string CancelReport(const std::vector<CallLevel>& levels, int statement);

// Module name that the cancel report shows for CITEWALK.
inline constexpr const char* kModuleName = "citewalk";

}  // namespace citewalk

#endif  // CITEWALK_RUNTIME_RUNTIME_ERROR_H_
