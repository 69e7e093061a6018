/*
 * Reads the holder's process number back out of a lock file's text.
 */
#include "platform/folder_lock.h"

#include <cctype>

namespace citewalk::platform {

std::string HolderFromLockText(const std::string& text) {
  size_t end = 0;
  while (end < text.size() && end < 10 && std::isdigit(static_cast<unsigned char>(text[end]))) {
    ++end;
  }
  // "1234\n" gives "process 1234"; "12x" or eleven digits give "".
  if (end == 0 || (end < text.size() && text[end] != '\n')) return "";
  return "process " + text.substr(0, end);
}

}  // namespace citewalk::platform
