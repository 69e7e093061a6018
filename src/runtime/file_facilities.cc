/*
 * Opens, reads, closes and erases files by number, and keeps the handles it has opened in open_,
 * so that the destructor can close those still left. Some calls answer a failure with a bare -1 or
 * false; the others build a Status that names the operation, the file and the system's code, from
 * which an error handler can work.
 */
#include "runtime/file_facilities.h"

#include <algorithm>

#include "platform/file.h"
#include "runtime/file_fault.h"

namespace citewalk {

namespace {

constexpr FaultKind kOpenError{"BASE", 1001, 21, "Open error"};
constexpr FaultKind kCreateError{"BASE", 1004, 20, "Create error"};
constexpr FaultKind kReadError{"BASE", 1010, 23, "Read error"};
constexpr FaultKind kWriteError{"BASE", 1011, 24, "Write error"};

// The report of a write that moved `put` bytes (0 or -1). Kept out of
// line, so that a write that succeeds does not pay for building it.
[[gnu::noinline]] Status WriteFailure(const std::string& name, int64_t put, int os_code) {
  // A write that moves nothing without an error has met the end of the
  // room (a full disk, a file-size limit).
  if (put == 0) os_code = platform::kDiskFull;
  return Status::Error(FileFault(kWriteError, "FWRITE", name, os_code, {true, false}));
}

}  // namespace

FileFacilities::~FileFacilities() {
  // The results are dropped here; a caller that must learn of a failed close uses FCloseReported()
  // first.
  for (int64_t handle : open_.all()) platform::Close(static_cast<platform::NativeFile>(handle));
}

int64_t FileFacilities::FOpen(const Text& name) {
  platform::OpenResult r = platform::OpenForRead(name);
  if (r.file == platform::kNoFile) return -1;
  open_.Add(r.file);
  return r.file;
}

int64_t FileFacilities::FRead(int64_t handle, Text& buffer, int64_t count) {
  // The count is cut to the buffer's present size, which does not grow: asking for 100 with a
  // buffer of 64 reads at most 64.
  return FRead(handle, buffer.data(), std::min(count, static_cast<int64_t>(buffer.size())));
}

bool FileFacilities::FClose(int64_t handle) {
  // A number that is not in open_, such as one closed before, never reaches the system, where it
  // might by now belong to another file.
  if (handle < 0 || !open_.Contains(handle)) return false;
  open_.Remove(handle);
  return platform::Close(static_cast<platform::NativeFile>(handle));
}

int FileFacilities::FErase(const Text& name) { return platform::Erase(name) == 0 ? 0 : -1; }

Status FileFacilities::FOpenReported(const Text& name, int64_t* handle) {
  *handle = -1;
  platform::OpenResult r = platform::OpenForRead(name);
  if (r.file == platform::kNoFile) {
    // A missing file is no error: the status is Ok and the handle stays -1, so callers must test
    // both.
    if (r.os_code == platform::kFileNotFound) return Status::Ok();
    return Status::Error(FileFault(kOpenError, "FOPEN", name, r.os_code, {true, true}));
  }
  open_.Add(r.file);
  *handle = r.file;
  return Status::Ok();
}

Status FileFacilities::FCreateReported(const Text& name, int64_t* handle) {
  *handle = -1;
  platform::OpenResult r = platform::CreateExclusive(name);
  if (r.file == platform::kNoFile) {
    return Status::Error(FileFault(kCreateError, "FCREATE", name, r.os_code, {true, true}));
  }
  open_.Add(r.file);
  *handle = r.file;
  return Status::Ok();
}

Status FileFacilities::ReadFailure(const Text& name, int os_code, bool can_default) {
  return Status::Error(FileFault(kReadError, "FREAD", name, os_code, {true, can_default}));
}

Status FileFacilities::FCloseReported(int64_t handle, const Text& name) {
  if (handle < 0 || !open_.Contains(handle)) return Status::Ok();
  // Removed before the close, so that the destructor does not try it again if the close fails.
  open_.Remove(handle);
  int os_code = 0;
  if (platform::Close(static_cast<platform::NativeFile>(handle), &os_code)) {
    return Status::Ok();
  }
  // Both flags are false because the handle is already forgotten; a second call would return Ok at
  // the first test.
  return Status::Error(FileFault(kWriteError, "FCLOSE", name, os_code, {false, false}));
}

// Takes over after the caller's first write, whose result comes in as `put` and `os_code`. With
// 100 bytes and a first write of 60, done becomes 60 and the loop offers the other 40. On failure,
// done still tells how many bytes went out.
Status FileFacilities::WriteRest(PendingWrite& write, int64_t put, int os_code) {
  const auto file = static_cast<platform::NativeFile>(write.handle);
  for (;;) {
    if (put <= 0) return WriteFailure(*write.name, put, os_code);
    write.done += static_cast<size_t>(put);
    if (write.done == write.bytes.size()) return Status::Ok();
    // Cleared for each attempt, so that a code reported belongs to the write that failed.
    os_code = 0;
    put = platform::Write(file, write.bytes.data() + write.done, write.bytes.size() - write.done,
                          &os_code);
  }
}

}  // namespace citewalk
