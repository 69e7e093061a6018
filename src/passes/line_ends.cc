#include "passes/line_ends.h"

#include <cstdint>
#include <cstring>

#include "text/byte_search.h"

namespace citewalk {

namespace {

constexpr size_t kMasksAtOnce = 8;

}  // namespace

void ConvertLineEnds(std::string_view chunk, Text* out) {
  // At most two bytes out for each byte in; written in place, then cut.
  if (out->size() < chunk.size() * 2) out->resize(chunk.size() * 2);
  char* const first = out->data();
  char* put = first;
  // A CR of the LF-converted text that has been read but not written: the
  // next CR of that text pairs with it and the two are written as one.
  bool open_cr = false;
  size_t copied = 0;  // the bytes before this have been dealt with
  // The CRs and LFs are found for 512 bytes (a whole chunk) at a time.
  uint64_t masks[kMasksAtOnce];
  for (size_t group = 0; group < chunk.size(); group += 64 * kMasksAtOnce) {
    const std::string_view part = chunk.substr(group, 64 * kMasksAtOnce);
    const size_t count = ByteMasks(part, '\r', '\n', masks, kMasksAtOnce);
    for (size_t j = 0; j < count; ++j) {
      const size_t base = group + 64 * j;
      uint64_t bits = masks[j];
      while (bits != 0) {
        const size_t at = base + static_cast<size_t>(__builtin_ctzll(bits));
        bits &= bits - 1;
        if (at != copied) {
          // A run of other bytes: an open CR stands alone before it.
          if (open_cr) *put++ = '\r';
          open_cr = false;
          std::memcpy(put, chunk.data() + copied, at - copied);
          put += at - copied;
        }
        copied = at + 1;
        // An LF stands for CR LF: its CR pairs with an open one or opens.
        if (open_cr) {
          *put++ = '\r';
          open_cr = false;
          if (chunk[at] == '\n') *put++ = '\n';
        } else if (chunk[at] == '\r') {
          open_cr = true;
        } else {
          *put++ = '\r';
          *put++ = '\n';
        }
      }
    }
  }
  if (copied != chunk.size()) {
    if (open_cr) *put++ = '\r';
    open_cr = false;
    std::memcpy(put, chunk.data() + copied, chunk.size() - copied);
    put += chunk.size() - copied;
  }
  if (open_cr) *put++ = '\r';
  out->resize(static_cast<size_t>(put - first));
}

}  // namespace citewalk
