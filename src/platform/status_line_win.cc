// The Windows console takes no escape sequences for granted: the line is
// redrawn from its start with blanks over what a longer line left.
#include <cstdio>
#include <string>

#include "platform/output_style.h"
#include "platform/status_line.h"

namespace citewalk::platform {

StatusLine::StatusLine() : terminal_(StandardErrorIsTerminal()) {}

void StatusLine::Draw(const std::string& text) {
  if (!terminal_) return;
  std::string line = "\r" + text;
  if (text.size() < shown_) line += std::string(shown_ - text.size(), ' ') + "\r" + text;
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
  shown_ = text.size();
}

void StatusLine::Clear() {
  if (shown_ == 0) return;
  const std::string blank = "\r" + std::string(shown_, ' ') + "\r";
  std::fputs(blank.c_str(), stderr);
  std::fflush(stderr);
  shown_ = 0;
}

}  // namespace citewalk::platform
