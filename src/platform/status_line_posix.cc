/*
 * Redraws by returning to the line's start and erasing whatever the new text leaves over.
 */
#include <cstdio>

#include "platform/output_style.h"
#include "platform/status_line.h"

namespace citewalk::platform {

StatusLine::StatusLine() : terminal_(StandardErrorIsTerminal()) {}

void StatusLine::Draw(const std::string& text) {
  if (!terminal_) return;
  std::fprintf(stderr, "\r%s\x1b[K", text.c_str());
  std::fflush(stderr);
  // One extra, so that an empty text still counts as drawn.
  shown_ = text.size() + 1;
}

void StatusLine::Clear() {
  if (shown_ == 0) return;
  std::fputs("\r\x1b[K", stderr);
  std::fflush(stderr);
  shown_ = 0;
}

}  // namespace citewalk::platform
