#include "passes/page_conversion.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "passes/buffer_write.h"
#include "runtime/file_facilities.h"
#include "runtime/run_state.h"
#include "runtime/step_runner.h"
#include "text/text.h"
#include "vector/ways.h"

namespace citewalk {

namespace {

constexpr int64_t kChunkSize = 512;

// The chunk as read and as converted, with the room the conversion may use
// past the bytes it looks at and writes. BUFFER lives here while a page is
// converted; the run state gets it once the page's last chunk is converted.
struct ChunkRoom {
  char read[kChunkSize + kLineEndsSlack] = {};
  char converted[2 * kChunkSize + kLineEndsSlack] = {};
};

// Statements 17 to 34: VINP becomes VOUT, chunk by chunk.
bool ConvertPage(StepRunner& run, RunState& v, FileFacilities& files, ChunkRoom& room) {
  // A page file that exists but cannot be opened or read, a text page that
  // cannot be created, a short write and a failed close are reported;
  // "Default" goes on with the failed handle, as an empty page or a page not
  // written.
  if (!run.Do(17, [&] { return files.FOpenReported(v.vinp, &v.infile); })) return false;
  if (!run.Step(18)) return false;
  files.FErase(v.vout);
  if (!run.Do(19, [&] { return files.FCreateReported(v.vout, &v.outfile); })) return false;

  for (;;) {
    // SPACE(512) and the read: the blanks after the bytes read are not put
    // in. They hold no line end, so the replacements leave them blanks at
    // the end of the buffer, and only a short read's buffer has them, whose
    // write drops them again.
    if (!run.Step(21)) return false;
    // A read that fails is reported; "Default" takes it as the page's end.
    int64_t got = 0;
    if (!run.Do(22, [&] {
          return files.FReadReported(v.infile, v.vinp, room.read, kChunkSize, &got, true);
        }))
      return false;
    v.v1 = Number::Whole(got);
    // What an earlier chunk left after a short read's bytes is no part of
    // this one: the room after them gets blanks, which hold no line end.
    if (got < kChunkSize) std::memset(room.read + static_cast<size_t>(got), ' ', kLineEndsSlack);
    // Both replacements, LF to CR LF (23) and CR CR to CR (24), in one pass
    // over the bytes read.
    if (!run.Step(23)) return false;
    const size_t length = ConvertLineEnds(room.read, static_cast<size_t>(got), room.converted);
    if (!run.Step(24)) return false;
    if (!run.Step(25)) return false;
    if (got < kChunkSize) {  // V1 < 512
      if (!run.Step(26)) return false;
      const std::string_view kept = TrimView(std::string_view(room.converted, length));
      v.v2 = Number::Whole(Len(kept));
      // BUFFER as the replacements leave it: the bytes read, converted, and
      // the blanks after them.
      v.buffer.assign(room.converted, length);
      v.buffer.append(static_cast<size_t>(kChunkSize - got), ' ');
      if (!WriteBytes(run, v, files, 27, kept)) return false;
      if (!run.Step(28)) return false;
      break;
    }
    if (!WriteBytes(run, v, files, 30, std::string_view(room.converted, length))) return false;
    if (!run.Step(31)) return false;
  }

  if (!run.Step(33)) return false;
  files.FClose(v.infile);
  if (!run.Do(34, [&] { return files.FCloseReported(v.outfile, v.vout); })) return false;
  return true;
}

}  // namespace

bool ConvertPages(StepRunner& run, RunState& v, FileFacilities& files) {
  ChunkRoom room;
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
    if (!ConvertPage(run, v, files, room)) return false;
    if (!run.Step(35)) return false;
    v.n = Add(v.n, Number::Whole(1));
  }
  return true;
}

}  // namespace citewalk
