// The low-level file facilities of the text passes: FOPEN, FCREATE, FREAD,
// FWRITE, FCLOSE, FERASE.
//
// The plain facilities raise no error; failure shows only in the result.
// Every read and write is one operating-system call, unbuffered, bytes as
// they are. A handle is a number; -1 is the failed handle, on which reads
// and writes do nothing and FClose returns false. Files that
// FCreateReported made are held exclusively while open. Handles still open
// when the object is destroyed are closed.
//
// The text passes create, write and (for pages) open through the reporting
// forms: they do what the plain facility does, but a failure that would
// leave a result cut short or lost without a word comes back as a runtime
// error that the default error handler reports, with the file name, the OS
// code and its facility as call level. "Default" leaves the handle -1, so
// that the pass goes on as the plain facility's failure would.
#ifndef CITEWALK_RUNTIME_FILE_FACILITIES_H_
#define CITEWALK_RUNTIME_FILE_FACILITIES_H_

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/file.h"
#include "runtime/open_handles.h"
#include "runtime/runtime_error.h"
#include "text/text.h"

namespace citewalk {

// A write of a text pass under way: the file, the bytes, and how many of
// them are in the file so far, from where a retry goes on.
struct PendingWrite {
  int64_t handle = -1;
  const Text* name = nullptr;
  std::string_view bytes;
  size_t done = 0;
};

class FileFacilities {
 public:
  FileFacilities() = default;
  ~FileFacilities();
  FileFacilities(const FileFacilities&) = delete;
  FileFacilities& operator=(const FileFacilities&) = delete;

  int64_t FOpen(const Text& name);
  // Reads up to `count` bytes into the start of `buffer` (count <= its
  // length); the buffer keeps its length.
  int64_t FRead(int64_t handle, Text& buffer, int64_t count);
  // The same into `count` bytes of memory at `into`, for a pass that keeps
  // its buffer outside the run state. Inline, as the reads and writes below
  // are made for every chunk of a page.
  int64_t FRead(int64_t handle, char* into, int64_t count) {
    if (handle < 0 || count <= 0 || !open_.Contains(handle)) return 0;
    const int64_t got = platform::Read(static_cast<platform::NativeFile>(handle), into,
                                       static_cast<size_t>(count), nullptr);
    return got < 0 ? 0 : got;
  }
  bool FClose(int64_t handle);
  // 0, or -1 when the file cannot be deleted.
  int FErase(const Text& name);

  // *got := FRead(handle, into, count), reporting a failed read (an I/O
  // error) of the file `name`: BASE/1010 (23) "Read error", Quit, Retry, and
  // Default where `can_default`; a Default leaves *got 0, as at the end.
  Status FReadReported(int64_t handle, const Text& name, char* into, int64_t count, int64_t* got,
                       bool can_default) {
    *got = 0;
    if (handle < 0 || count <= 0 || !open_.Contains(handle)) return Status::Ok();
    int os_code = 0;
    const int64_t n = platform::Read(static_cast<platform::NativeFile>(handle), into,
                                     static_cast<size_t>(count), &os_code);
    if (n >= 0) {
      *got = n;
      return Status::Ok();
    }
    return ReadFailure(name, os_code, can_default);
  }
  // FClose(handle) of a file that FCreateReported() made, reporting a
  // failed close (a write the system had deferred) as BASE/1011 (24) "Write
  // error" of the file `name`, Quit; the handle is closed either way.
  Status FCloseReported(int64_t handle, const Text& name);
  // *handle := FOpen(name), reporting a file that exists but cannot be read
  // (no permission, held by another program, no regular file): BASE/1001
  // (21) "Open error", Quit, Retry, Default. A missing file is no error.
  Status FOpenReported(const Text& name, int64_t* handle);
  // Creates or cuts the file and holds it; *handle is -1 and the failure is
  // reported when it cannot be created: BASE/1004 (20) "Create error",
  // Quit, Retry, Default.
  Status FCreateReported(const Text& name, int64_t* handle);
  // Writes `write.bytes` to the file `write.name` from byte `write.done` on,
  // counting in `write.done` the bytes written so far. Reports a write of
  // fewer bytes than asked as BASE/1011 (24) "Write error", Quit, Retry;
  // calling again (the retry) writes what is missing. No bytes (a count of 0,
  // which would cut the file at the current position, always its end here)
  // write nothing.
  Status FWriteReported(PendingWrite& write) {
    const size_t missing = write.bytes.size() - write.done;
    if (missing == 0 || write.handle < 0 || !open_.Contains(write.handle)) return Status::Ok();
    // Mostly one call writes them all.
    int os_code = 0;
    const int64_t put = platform::Write(static_cast<platform::NativeFile>(write.handle),
                                        write.bytes.data() + write.done, missing, &os_code);
    if (put == static_cast<int64_t>(missing)) {
      write.done = write.bytes.size();
      return Status::Ok();
    }
    return WriteRest(write, put, os_code);
  }

 private:
  // The report of a failed read; out of line, as reads mostly succeed.
  [[gnu::noinline]] static Status ReadFailure(const Text& name, int os_code, bool can_default);
  // FWriteReported() after a first call that put `put` bytes (fewer than
  // were missing, or -1 with `os_code`): the calls for the rest, or the
  // report. Out of line, as the first call mostly writes them all.
  [[gnu::noinline]] Status WriteRest(PendingWrite& write, int64_t put, int os_code);

  OpenHandles open_;
};

}  // namespace citewalk

#endif  // CITEWALK_RUNTIME_FILE_FACILITIES_H_
