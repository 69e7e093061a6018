/*
 * Completes file names by their text alone, without disk access.
 */
#include "platform/file.h"

namespace citewalk::platform {

std::string WithDefaultExtension(const std::string& name, const std::string& extension) {
  size_t base = name.find_last_of("/\\");
  base = base == std::string::npos ? 0 : base + 1;
  // Searched from base, so "a.b/c" gains the extension but "c." does not.
  if (name.find('.', base) != std::string::npos) return name;
  return name + extension;
}

}  // namespace citewalk::platform
