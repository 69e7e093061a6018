// Windows side of the folder lock: the lock file held open for writing
// with no writing shared, which the system closes when the holder ends.
// Reading stays shared, so that a second walk can read the holder's number.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>

#include "platform/dos_codes.h"
#include "platform/folder_lock.h"

namespace citewalk::platform {

namespace {

std::string LockPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  const char last = folder.back();
  return last == '\\' || last == '/' ? folder + name : folder + '\\' + name;
}

// Opens the file anew by its path, because the caller's own open was refused and left no handle.
// Writing must be shared here: the holder has the file open for writing, and an open that did not
// allow that would fail. An empty file means the number is not written yet, so up to 20 looks
// follow, 5 ms apart, about 100 ms in all.
std::string ReadHolder(const std::string& path) {
  for (int look = 0; look < 20; ++look) {
    HANDLE file = ::CreateFileA(path.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "";
    char bytes[32];
    DWORD got = 0;
    const BOOL read = ::ReadFile(file, bytes, sizeof bytes, &got, nullptr);
    ::CloseHandle(file);
    if (read && got > 0) return HolderFromLockText(std::string(bytes, got));
    ::Sleep(5);
  }
  return "";
}

Failure LockFailure(const std::string& path, DWORD native) {
  const int code = DosCodeFromNative(static_cast<int>(native));
  return Failure::Of("cannot make the lock file " + path + ": " + DescribeDosCode(code), code);
}

}  // namespace

bool FolderLock::TryTake(const std::string& folder, const std::string& name, std::string* holder,
                         Failure* failure) {
  // Our own handle would refuse the open below if this object already held the same lock.
  Release();
  holder->clear();
  *failure = Failure();
  const std::string path = LockPath(folder, name);
  // This open is the lock: it asks for writing and shares only reading, so a second such open
  // fails while the first handle lives. OPEN_ALWAYS also accepts the file an earlier run left
  // behind. A link at the name is opened itself, not its target, so that the attribute check below
  // can see it.
  HANDLE file =
      ::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD native = ::GetLastError();
    if (native == ERROR_SHARING_VIOLATION || native == ERROR_LOCK_VIOLATION) {
      *holder = ReadHolder(path);
    } else {
      *failure = LockFailure(path, native);
    }
    return false;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(file, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    ::CloseHandle(file);
    *failure = Failure::Of(path + " is a symbolic link; citewalk does not write through links",
                           kAccessDenied);
    return false;
  }
  // The old content is cut off first, so that a shorter number leaves no digits of a longer one
  // behind. The results go unchecked, as the hold rests on the open handle and not on the text.
  const std::string text = std::to_string(::GetCurrentProcessId()) + "\n";
  DWORD written = 0;
  ::SetFilePointer(file, 0, nullptr, FILE_BEGIN);
  ::SetEndOfFile(file);
  ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  file_ = reinterpret_cast<NativeFile>(file);
  return true;
}

// Empties the file while the handle still keeps others out; once it is closed, the number there
// may be the next holder's.
void FolderLock::Release() {
  if (file_ == kNoFile) return;
  HANDLE file = reinterpret_cast<HANDLE>(file_);
  ::SetFilePointer(file, 0, nullptr, FILE_BEGIN);
  ::SetEndOfFile(file);
  ::CloseHandle(file);
  file_ = kNoFile;
}

FolderLock::~FolderLock() { Release(); }

}  // namespace citewalk::platform
