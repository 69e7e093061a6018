/*
 * Places relative names in one process-wide folder, set by FileFolder and emptied by its
 * destructor; while it is empty, names stay as given.
 */
#include "platform/file.h"

namespace citewalk::platform {

namespace {

std::string& Folder() {
  static std::string folder;
  return folder;
}

// Both separators and the colon count on every platform, so "C:x" is absolute on POSIX too.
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
  // Dots in folders don't count: "v1.2/notes" with ".txt" becomes "v1.2/notes.txt".
  size_t base = name.find_last_of("/\\");
  base = base == std::string::npos ? 0 : base + 1;
  if (name.find('.', base) != std::string::npos) return name;
  return name + extension;
}

}  // namespace citewalk::platform
