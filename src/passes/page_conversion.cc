#include "passes/page_conversion.h"

#include <algorithm>

#include "passes/buffer_write.h"
#include "passes/line_ends.h"
#include "runtime/file_facilities.h"
#include "runtime/run_state.h"
#include "runtime/step_runner.h"
#include "text/text.h"

namespace citewalk {

namespace {

constexpr int64_t kChunkSize = 512;

// Statements 17 to 34: VINP becomes VOUT, chunk by chunk. The chunk buffer
// and `scratch` trade places at each replacement, so no chunk allocates.
bool ConvertPage(StepRunner& run, RunState& v, FileFacilities& files, Text& scratch) {
  // A page file that exists but cannot be read, a text page that cannot be
  // created and a short write are reported; "Default" goes on with the
  // failed handle, as an empty page or a page not written.
  if (!run.Do(17, [&] { return files.FOpenReported(v.vinp, &v.infile); })) return false;
  if (!run.Step(18)) return false;
  files.FErase(v.vout);
  if (!run.Do(19, [&] { return files.FCreateReported(v.vout, &v.outfile); })) return false;

  for (;;) {
    if (!run.Step(21)) return false;
    // SPACE(512): the blanks go in after the read, where it put no bytes,
    // so that a full chunk is not blanked first.
    v.buffer.resize(static_cast<size_t>(kChunkSize));
    if (!run.Step(22)) return false;
    const int64_t got = files.FRead(v.infile, v.buffer, kChunkSize);
    std::fill(v.buffer.begin() + static_cast<std::ptrdiff_t>(got), v.buffer.end(), ' ');
    v.v1 = Number::Whole(got);
    if (!run.Step(23)) return false;
    // Both replacements, LF to CR LF (23) and CR CR to CR (24), in one pass.
    ConvertLineEnds(v.buffer, &scratch);
    v.buffer.swap(scratch);
    if (!run.Step(24)) return false;
    if (!run.Step(25)) return false;
    if (NumLess(v.v1, Number::Whole(kChunkSize))) {
      if (!run.Step(26)) return false;
      v.v2 = Number::Whole(Len(Trim(v.buffer)));
      if (!WriteBuffer(run, v, files, 27, v.v2.whole)) return false;
      if (!run.Step(28)) return false;
      break;
    }
    if (!WriteBuffer(run, v, files, 30, static_cast<int64_t>(v.buffer.size()))) return false;
    if (!run.Step(31)) return false;
  }

  if (!run.Step(33)) return false;
  files.FClose(v.infile);
  if (!run.Step(34)) return false;
  files.FClose(v.outfile);
  return true;
}

}  // namespace

bool ConvertPages(StepRunner& run, RunState& v, FileFacilities& files) {
  Text scratch;
  if (!run.Step(10)) return false;
  v.n = Number::Whole(1);
  for (;;) {
    if (!run.Step(11)) return false;
    if (!NumLessEqual(v.n, v.n2)) break;
    if (!run.Step(12)) return false;
    v.v2a = LTrim(Trim(Str(v.n)));
    if (!run.Step(13)) return false;
    v.vinp = "p" + v.v2a + ".htm";
    if (!run.Step(14)) return false;
    v.vout = "p" + v.v2a + ".txt";
    if (!ConvertPage(run, v, files, scratch)) return false;
    if (!run.Step(35)) return false;
    v.n = Add(v.n, Number::Whole(1));
  }
  return true;
}

}  // namespace citewalk
