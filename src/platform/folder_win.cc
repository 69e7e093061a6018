#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// <windows.h> names ReplaceFileA/W by the macro ReplaceFile.
#undef ReplaceFile

#include "platform/file.h"
#include "platform/folder.h"

namespace citewalk::platform {

int MakeFolder(const std::string& path) {
  if (::CreateDirectoryA(path.c_str(), nullptr)) return 0;
  const DWORD native = ::GetLastError();
  if (native == ERROR_ALREADY_EXISTS) {
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return 0;
    return kFileExists;
  }
  return DosCodeFromNative(static_cast<int>(native));
}

int ReplaceFile(const std::string& from, const std::string& to) {
  if (::MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return 0;
  }
  return DosCodeFromNative(static_cast<int>(::GetLastError()));
}

// The folder's entries go to the disk with the renames (MOVEFILE_WRITE_THROUGH).
void SyncFolder(const std::string&) {}

char PathSeparator() { return '\\'; }

}  // namespace citewalk::platform
