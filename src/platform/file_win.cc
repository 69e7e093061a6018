// Windows side of the file layer: HANDLEs from CreateFileA with share modes.
//
// Holding a file exclusively is the share mode 0: while we hold it, another
// opener (any program) gets ERROR_SHARING_VIOLATION, which is 32, and we get
// the same when another program holds a file we want. Files opened for
// reading share both reading and writing. The native error numbers of
// Windows are the DOS-style codes the reports show (2, 3, 4, 5, 32, 80,
// 112, ...), so they pass through unchanged.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <limits>

#include "platform/file.h"

namespace citewalk::platform {

namespace {

HANDLE AsHandle(NativeFile file) { return reinterpret_cast<HANDLE>(file); }

NativeFile FromHandle(HANDLE handle) { return reinterpret_cast<NativeFile>(handle); }

// The code of the last failure; a failure that left no error number still
// has to show as one.
int LastCode() {
  DWORD error = ::GetLastError();
  return error == 0 ? kOtherError : DosCodeFromNative(static_cast<int>(error));
}

void SetCode(int* os_code) {
  if (os_code != nullptr) *os_code = LastCode();
}

// One call moves at most a DWORD's worth of bytes.
DWORD ClampCount(size_t count) {
  constexpr size_t kMax = std::numeric_limits<DWORD>::max();
  return static_cast<DWORD>(count < kMax ? count : kMax);
}

OVERLAPPED AtOffset(uint64_t offset) {
  OVERLAPPED at = {};
  at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return at;
}

OpenResult Open(const std::string& name, DWORD access, DWORD share, DWORD disposition,
                DWORD flags = FILE_ATTRIBUTE_NORMAL) {
  HANDLE handle =
      ::CreateFileA(Located(name).c_str(), access, share, nullptr, disposition, flags, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return OpenResult{kNoFile, LastCode()};
  return OpenResult{FromHandle(handle), 0};
}

// Opens for writing without following a symbolic link or junction: the
// reparse point itself is opened and then refused (5), so nothing is ever
// written outside the folder through one. Only a disk file is accepted.
OpenResult OpenForWriting(const std::string& name, DWORD disposition) {
  OpenResult result = Open(name, GENERIC_READ | GENERIC_WRITE, 0, disposition,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT);
  if (result.file == kNoFile) return result;
  HANDLE handle = AsHandle(result.file);
  FILE_ATTRIBUTE_TAG_INFO tag = {};
  bool link = ::GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag) &&
              (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  if (link || ::GetFileType(handle) != FILE_TYPE_DISK) {
    ::CloseHandle(handle);
    return OpenResult{kNoFile, kAccessDenied};
  }
  return result;
}

}  // namespace

int DosCodeFromNative(int native_error) { return native_error < 0 ? kOtherError : native_error; }

OpenResult OpenForRead(const std::string& name) {
  OpenResult result = Open(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
  // A pipe or a device under the name would wait for ever: refused.
  if (result.file != kNoFile && ::GetFileType(AsHandle(result.file)) != FILE_TYPE_DISK) {
    ::CloseHandle(AsHandle(result.file));
    return OpenResult{kNoFile, kAccessDenied};
  }
  return result;
}

OpenResult CreateExclusive(const std::string& name) {
  // The file is opened first and cut only once it is ours and known to be
  // a plain disk file, so a file that another program holds (32) or a link
  // (5) is left untouched.
  OpenResult result = OpenForWriting(name, OPEN_ALWAYS);
  if (result.file == kNoFile) return result;
  int code = 0;
  if (!Truncate(result.file, 0, &code)) {
    ::CloseHandle(AsHandle(result.file));
    return OpenResult{kNoFile, code};
  }
  return result;
}

OpenResult OpenExclusive(const std::string& name) { return OpenForWriting(name, OPEN_EXISTING); }

int64_t Read(NativeFile file, void* buffer, size_t count, int* os_code) {
  if (file == kNoFile) return 0;
  DWORD got = 0;
  if (!::ReadFile(AsHandle(file), buffer, ClampCount(count), &got, nullptr)) {
    SetCode(os_code);
    return -1;
  }
  return got;
}

int64_t Write(NativeFile file, const void* data, size_t count, int* os_code) {
  if (file == kNoFile) return 0;
  DWORD put = 0;
  if (!::WriteFile(AsHandle(file), data, ClampCount(count), &put, nullptr)) {
    SetCode(os_code);
    return -1;
  }
  return put;
}

int64_t ReadAt(NativeFile file, void* buffer, size_t count, uint64_t offset, int* os_code) {
  if (file == kNoFile) return 0;
  OVERLAPPED at = AtOffset(offset);
  DWORD got = 0;
  if (!::ReadFile(AsHandle(file), buffer, ClampCount(count), &got, &at)) {
    // Reading at or past the end is not a failure: nothing is there.
    if (::GetLastError() == ERROR_HANDLE_EOF) return 0;
    SetCode(os_code);
    return -1;
  }
  return got;
}

int64_t WriteAt(NativeFile file, const void* data, size_t count, uint64_t offset, int* os_code) {
  if (file == kNoFile) return 0;
  OVERLAPPED at = AtOffset(offset);
  DWORD put = 0;
  if (!::WriteFile(AsHandle(file), data, ClampCount(count), &put, &at)) {
    SetCode(os_code);
    return -1;
  }
  return put;
}

bool Truncate(NativeFile file, uint64_t size, int* os_code) {
  // SetEndOfFile cuts at the file pointer; the caller's position is kept.
  HANDLE handle = AsHandle(file);
  LARGE_INTEGER zero = {};
  LARGE_INTEGER current = {};
  LARGE_INTEGER target = {};
  target.QuadPart = static_cast<LONGLONG>(size);
  if (!::SetFilePointerEx(handle, zero, &current, FILE_CURRENT) ||
      !::SetFilePointerEx(handle, target, nullptr, FILE_BEGIN)) {
    SetCode(os_code);
    return false;
  }
  bool cut = ::SetEndOfFile(handle) != 0;
  if (!cut) SetCode(os_code);
  ::SetFilePointerEx(handle, current, nullptr, FILE_BEGIN);
  return cut;
}

bool Reserve(NativeFile file, uint64_t size, int* os_code) {
  FILE_ALLOCATION_INFO room = {};
  room.AllocationSize.QuadPart = static_cast<LONGLONG>(size);
  if (::SetFileInformationByHandle(AsHandle(file), FileAllocationInfo, &room, sizeof room)) {
    return true;
  }
  // A file system (or an emulation) that cannot reserve leaves the check to
  // the writes.
  DWORD error = ::GetLastError();
  if (error == ERROR_CALL_NOT_IMPLEMENTED || error == ERROR_NOT_SUPPORTED ||
      error == ERROR_INVALID_FUNCTION || error == ERROR_INVALID_PARAMETER) {
    return true;
  }
  SetCode(os_code);
  return false;
}

int64_t AvailableRoom(NativeFile) {
  // Not asked here: the callers then keep to the exact room.
  return -1;
}

int64_t FileSize(NativeFile file) {
  LARGE_INTEGER size = {};
  if (!::GetFileSizeEx(AsHandle(file), &size)) return -1;
  return size.QuadPart;
}

bool Sync(NativeFile file, int* os_code) {
  if (::FlushFileBuffers(AsHandle(file))) return true;
  SetCode(os_code);
  return false;
}

bool Close(NativeFile file, int* os_code) {
  if (file == kNoFile) return false;
  if (::CloseHandle(AsHandle(file)) != 0) return true;
  if (os_code != nullptr) *os_code = LastCode();
  return false;
}

int Erase(const std::string& name) {
  if (::DeleteFileA(Located(name).c_str())) return 0;
  return LastCode();
}

LocalDate Today() {
  SYSTEMTIME now;
  ::GetLocalTime(&now);
  return LocalDate{now.wYear, now.wMonth, now.wDay};
}

}  // namespace citewalk::platform
