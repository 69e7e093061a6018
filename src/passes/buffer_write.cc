#include "passes/buffer_write.h"

#include "batch/batch_run.h"

namespace citewalk {

namespace {

struct PendingWrite {
  FileFacilities& files;
  RunState& v;
  int64_t count;
  size_t written = 0;
};

}  // namespace

bool WriteBuffer(BatchRun& run, int statement, int64_t count) {
  PendingWrite write{run.files(), run.vars(), count};
  // One pointer captured: the operation fits the function object itself.
  return run.Do(statement, [w = &write] {
    return w->files.FWriteReported(w->v.outfile, w->v.vout, w->v.buffer, w->count, &w->written);
  });
}

}  // namespace citewalk
