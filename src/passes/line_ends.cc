#include "passes/line_ends.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace citewalk {

namespace {

// Bit k is set when byte k of the 64 bytes at `at` is a CR or an LF.
uint64_t LineBytes64(const char* at) {
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  uint64_t bits = 0;
  for (int part = 0; part < 4; ++part) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * part));
    const auto hits = static_cast<uint32_t>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf))));
    bits |= static_cast<uint64_t>(hits) << (16 * part);
  }
  return bits;
#else
  uint64_t bits = 0;
  for (int k = 0; k < 64; ++k) {
    if (at[k] == '\r' || at[k] == '\n') bits |= uint64_t{1} << k;
  }
  return bits;
#endif
}

// The same for the `size` (< 64) bytes at `at`.
uint64_t LineBytesTail(const char* at, size_t size) {
  uint64_t bits = 0;
  for (size_t k = 0; k < size; ++k) {
    if (at[k] == '\r' || at[k] == '\n') bits |= uint64_t{1} << k;
  }
  return bits;
}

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
  for (size_t base = 0; base < chunk.size(); base += 64) {
    const size_t size = chunk.size() - base;
    uint64_t bits =
        size >= 64 ? LineBytes64(chunk.data() + base) : LineBytesTail(chunk.data() + base, size);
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
