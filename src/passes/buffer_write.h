// The write of a text pass: FWRITE(OUTFILE, BUFFER, count) as one statement
// of the run, under the default error handler. WriteBuffer() writes from
// the run state's BUFFER; WriteBytes() writes the bytes the statement
// writes from a buffer the pass keeps itself.
//
// A write that puts fewer bytes in the file than asked (a full disk, a
// file-size limit) is reported as the "Write error" of the file VOUT; a
// retry writes the bytes still missing. Returns false when the run has
// ended (cancel or "Quit"), as StepRunner::Do() does. A failed OUTFILE (-1)
// writes nothing and reports nothing.
#ifndef CITEWALK_PASSES_BUFFER_WRITE_H_
#define CITEWALK_PASSES_BUFFER_WRITE_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "runtime/file_facilities.h"
#include "runtime/run_state.h"
#include "runtime/step_runner.h"

namespace citewalk {

[[nodiscard]] inline bool WriteBytes(StepRunner& run, RunState& v, FileFacilities& files,
                                     int statement, std::string_view bytes) {
  PendingWrite write{v.outfile, &v.vout, bytes};
  return run.Do(statement, [&] { return files.FWriteReported(write); });
}

// Writes the first `count` bytes of BUFFER (all of them when the count is
// not less than its length, none for a count of 0 or less).
[[nodiscard]] inline bool WriteBuffer(StepRunner& run, RunState& v, FileFacilities& files,
                                      int statement, int64_t count) {
  const size_t kept = count <= 0 ? 0 : std::min(static_cast<size_t>(count), v.buffer.size());
  return WriteBytes(run, v, files, statement, std::string_view(v.buffer).substr(0, kept));
}

}  // namespace citewalk

#endif  // CITEWALK_PASSES_BUFFER_WRITE_H_
