#include "passes/list_finishing.h"

#include <algorithm>
#include <cstddef>

#include "passes/buffer_write.h"
#include "runtime/file_facilities.h"
#include "runtime/run_state.h"
#include "runtime/step_runner.h"
#include "text/text.h"

namespace citewalk {

namespace {

constexpr int64_t kFirstPieceSize = 10;
constexpr int64_t kChunkSize = 512;

// FREAD(INFILE, @BUFFER, count). A failed read of the URL list is reported
// without "Default": taken as its end, it would leave list2.txt cut short.
Status ReadList(FileFacilities& files, RunState& v, int64_t count, int64_t* got) {
  count = std::min(count, static_cast<int64_t>(v.buffer.size()));
  return files.FReadReported(v.infile, v.vinp, v.buffer.data(), count, got, false);
}

}  // namespace

bool FinishUrlList(StepRunner& run, RunState& v, FileFacilities& files) {
  if (!run.Step(165)) return false;
  v.vinp = "list0.txt";
  if (!run.Step(166)) return false;
  v.vout = "list2.txt";
  if (!run.Step(167)) return false;
  v.infile = files.FOpen(v.vinp);
  if (!run.Step(168)) return false;
  files.FErase(v.vout);
  // A finished list that cannot be created, a failed read, a short write and
  // a failed close are reported; "Default" goes on with the failed handle.
  // A URL list that cannot be opened was reported when it could not be
  // written.
  if (!run.Do(169, [&] { return files.FCreateReported(v.vout, &v.outfile); })) return false;

  // The first piece loses its line breaks: the list begins with one.
  if (!run.Step(170)) return false;
  v.buffer = Space(kFirstPieceSize);
  int64_t got = 0;
  if (!run.Do(171, [&] { return ReadList(files, v, kFirstPieceSize, &got); })) return false;
  v.v1 = Number::Whole(got);
  if (!run.Step(172)) return false;
  v.buffer = StrTran(v.buffer, "\r\n", "");
  if (!run.Step(173)) return false;
  v.buffer = StrTran(v.buffer, "\n", "");
  if (!run.Step(174)) return false;
  v.v2 = Number::Whole(Len(Trim(v.buffer)));
  if (!WriteBuffer(run, v, files, 175, v.v2.whole)) return false;

  // The rest is copied as it is. BUFFER is blanked before each read; as a
  // full read replaces all of it, its blanks are put back only where a
  // short read leaves them.
  if (!run.Step(176)) return false;
  v.buffer = Space(kChunkSize);
  for (;;) {
    if (!run.Do(178, [&] { return ReadList(files, v, kChunkSize, &got); })) return false;
    v.v1 = Number::Whole(got);
    if (!run.Step(179)) return false;
    if (got < kChunkSize) {
      std::fill(v.buffer.begin() + static_cast<std::ptrdiff_t>(got), v.buffer.end(), ' ');
      if (!run.Step(180)) return false;
      v.v2 = Number::Whole(Len(Trim(v.buffer)));
      if (!WriteBuffer(run, v, files, 181, v.v2.whole)) return false;
      if (!run.Step(182)) return false;
      break;
    }
    if (!WriteBuffer(run, v, files, 184, static_cast<int64_t>(v.buffer.size()))) return false;
    if (!run.Step(186)) return false;  // BUFFER = SPACE(512)
  }

  if (!run.Step(188)) return false;
  files.FClose(v.infile);
  if (!run.Do(189, [&] { return files.FCloseReported(v.outfile, v.vout); })) return false;
  return true;
}

}  // namespace citewalk
