// The low-level file facilities of the text passes: FOPEN, FCREATE, FREAD,
// FWRITE, FCLOSE, FERASE.
//
// None raises an error or stops the run; failure shows only in the result.
// Every read and write is one operating-system call, unbuffered, bytes as
// they are. A handle is a number; -1 is the failed handle, on which reads
// and writes return 0 and FClose returns false. Files that FCreate made are
// held exclusively while open. Handles still open when the object is
// destroyed are closed.
//
// The run's machinery (src/runtime) stands below the phases that use it
// (passes, tables, analysis, urllist) and above text and platform.
#ifndef CITEWALK_RUNTIME_FILE_FACILITIES_H_
#define CITEWALK_RUNTIME_FILE_FACILITIES_H_

#include <cstdint>
#include <set>
#include <string_view>

#include "text/text.h"

namespace citewalk {

class FileFacilities {
 public:
  FileFacilities() = default;
  ~FileFacilities();
  FileFacilities(const FileFacilities&) = delete;
  FileFacilities& operator=(const FileFacilities&) = delete;

  int64_t FOpen(const Text& name);
  int64_t FCreate(const Text& name);
  // Reads up to `count` bytes into the start of `buffer` (count <= its
  // length); the buffer keeps its length.
  int64_t FRead(int64_t handle, Text& buffer, int64_t count);
  int64_t FWrite(int64_t handle, std::string_view text);
  // Writes the first `count` bytes; a count of 0 cuts the file at the
  // current position.
  int64_t FWrite(int64_t handle, std::string_view text, int64_t count);
  bool FClose(int64_t handle);
  // 0, or -1 when the file cannot be deleted.
  int FErase(const Text& name);

 private:
  std::set<int64_t> open_;
};

}  // namespace citewalk

#endif  // CITEWALK_RUNTIME_FILE_FACILITIES_H_
