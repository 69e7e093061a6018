// A status line on standard error, redrawn in place while work goes on
// (the fetch's progress): drawn only when standard error is a terminal (a
// console on Windows), with the terminal's own means (escape sequences on
// POSIX, the console's cursor and blanks on Windows), and cleared before
// any other line is written to standard error.
#ifndef CITEWALK_PLATFORM_STATUS_LINE_H_
#define CITEWALK_PLATFORM_STATUS_LINE_H_

#include <string>

namespace citewalk::platform {

class StatusLine {
 public:
  StatusLine();
  ~StatusLine() { Clear(); }
  StatusLine(const StatusLine&) = delete;
  StatusLine& operator=(const StatusLine&) = delete;

  void Draw(const std::string& text);
  void Clear();

 private:
  bool terminal_;
  size_t shown_ = 0;  // the length drawn, 0 when nothing is
};

}  // namespace citewalk::platform

#endif  // CITEWALK_PLATFORM_STATUS_LINE_H_
