// A failure as a value, for the work beside the run (fetch, walk, export,
// check) where no runtime error report is wanted: ok, or the operating
// system's code (0 when there is none) and a one-line message that a caller
// prints as it is.
#ifndef CITEWALK_PLATFORM_FAILURE_H_
#define CITEWALK_PLATFORM_FAILURE_H_

#include <string>
#include <utility>

namespace citewalk::platform {

class Failure {
 public:
  Failure() = default;  // ok
  static Failure Of(std::string message, int os_code = 0) {
    Failure failure;
    failure.failed_ = true;
    failure.os_code_ = os_code;
    failure.message_ = std::move(message);
    return failure;
  }

  bool ok() const { return !failed_; }
  int os_code() const { return os_code_; }
  const std::string& message() const { return message_; }

 private:
  bool failed_ = false;
  int os_code_ = 0;
  std::string message_;
};

}  // namespace citewalk::platform

#endif  // CITEWALK_PLATFORM_FAILURE_H_
