// The write of a text pass: FWRITE(OUTFILE, BUFFER, count) as one statement
// of the run, under the default error handler.
//
// A write that puts fewer bytes in the file than asked (a full disk, a
// file-size limit) is reported as the "Write error" of the file VOUT; a
// retry writes the bytes still missing. Returns false when the run has
// ended (cancel or "Quit"), as StepRunner::Do() does. A failed OUTFILE (-1)
// writes nothing and reports nothing.
#ifndef CITEWALK_PASSES_BUFFER_WRITE_H_
#define CITEWALK_PASSES_BUFFER_WRITE_H_

#include <cstdint>
#include <string_view>

#include "runtime/file_facilities.h"
#include "runtime/run_state.h"
#include "runtime/step_runner.h"

namespace citewalk {

// Writes `bytes`, the part of the buffer that the statement writes, for a
// pass that keeps its buffer outside the run state.
[[nodiscard]] inline bool WriteBytes(StepRunner& run, RunState& v, FileFacilities& files,
                                     int statement, std::string_view bytes) {
  size_t written = 0;
  return run.Do(statement, [&] {
    return files.FWriteReported(v.outfile, v.vout, bytes, static_cast<int64_t>(bytes.size()),
                                &written);
  });
}

[[nodiscard]] inline bool WriteBuffer(StepRunner& run, RunState& v, FileFacilities& files,
                                      int statement, int64_t count) {
  size_t written = 0;
  return run.Do(statement,
                [&] { return files.FWriteReported(v.outfile, v.vout, v.buffer, count, &written); });
}

}  // namespace citewalk

#endif  // CITEWALK_PASSES_BUFFER_WRITE_H_
