#include "platform/file.h"

namespace citewalk::platform {

namespace {

std::string& Folder() {
  static std::string folder;
  return folder;
}

bool IsAbsolute(const std::string& name) {
  if (!name.empty() && (name[0] == '/' || name[0] == '\\')) return true;
  return name.size() >= 2 && name[1] == ':';  // a drive letter
}

}  // namespace

FileFolder::FileFolder(const std::string& folder) { Folder() = folder; }

FileFolder::~FileFolder() { Folder().clear(); }

std::string Located(const std::string& name) {
  const std::string& folder = Folder();
  if (folder.empty() || IsAbsolute(name)) return name;
  std::string path = folder;
  if (path.back() != '/' && path.back() != '\\') path += '/';
  return path + name;
}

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
