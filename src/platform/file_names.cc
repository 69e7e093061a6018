#include "platform/file.h"

namespace citewalk::platform {

std::string WithDefaultExtension(const std::string& name, const std::string& extension) {
  size_t base = name.find_last_of("/\\");
  base = base == std::string::npos ? 0 : base + 1;
  if (name.find('.', base) != std::string::npos) return name;
  return name + extension;
}

std::string DescribeOsCode(int code) {
  switch (code) {
    case 2:
      return "no such file";
    case 3:
      return "no such folder";
    case 4:
      return "too many open files";
    case 5:
      return "access denied";
    case 32:
      return "in use by another program";
    case 80:
      return "a file of that name exists";
    case 112:
      return "disk full";
    default:
      return "error " + std::to_string(code);
  }
}

}  // namespace citewalk::platform
