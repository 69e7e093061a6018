#include "passes/line_ends.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "text/byte_search.h"
#include "text/processor.h"

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define CITEWALK_LINE_ENDS_BY_32 1
#endif

namespace citewalk {

// The plain form carries a state from byte to byte: `open_cr` is a CR of
// the LF-converted text that has been read but not written. The next CR of
// that text pairs with it and the two are written as one; any other byte
// writes it alone first. An LF stands for CR LF, whose CR pairs with an
// open one or opens and is closed at once by the LF: either way it writes
// CR LF and leaves no CR open. The runs between line ends are copied whole.
size_t ConvertLineEndsPlain(const char* chunk, size_t size, char* out) {
  constexpr size_t kMasksAtOnce = 8;
  char* put = out;
  bool open_cr = false;
  size_t copied = 0;  // the bytes before this have been dealt with
  // The CRs and LFs are found for 512 bytes (a whole chunk) at a time.
  uint64_t masks[kMasksAtOnce];
  for (size_t group = 0; group < size; group += 64 * kMasksAtOnce) {
    const std::string_view part(chunk + group, std::min(size - group, 64 * kMasksAtOnce));
    const size_t count = ByteMasks(part, '\r', '\n', masks, kMasksAtOnce);
    for (size_t j = 0; j < count; ++j) {
      const size_t base = group + 64 * j;
      uint64_t bits = masks[j];
      while (bits != 0) {
        const size_t at = base + static_cast<size_t>(__builtin_ctzll(bits));
        bits &= bits - 1;
        if (at != copied) {
          if (open_cr) *put++ = '\r';
          open_cr = false;
          std::memcpy(put, chunk + copied, at - copied);
          put += at - copied;
        }
        copied = at + 1;
        if (chunk[at] == '\n') {
          *put++ = '\r';
          *put++ = '\n';
          open_cr = false;
        } else {
          if (open_cr) *put++ = '\r';
          open_cr = !open_cr;
        }
      }
    }
  }
  if (copied != size) {
    if (open_cr) *put++ = '\r';
    open_cr = false;
    std::memcpy(put, chunk + copied, size - copied);
    put += size - copied;
  }
  if (open_cr) *put++ = '\r';
  return static_cast<size_t>(put - out);
}

#if defined(CITEWALK_LINE_ENDS_BY_32)

namespace {

// Asked once at start, so that a chunk pays one load for the answer.
const bool kHasAvx2AndBmi = ProcessorHasAvx2Bmi();

// Copies 64 bytes, of which the caller keeps the first few.
__attribute__((target("avx2,bmi"))) inline void Copy64(char* to, const char* from) {
  const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
  const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + 32));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), low);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + 32), high);
}

// The chunk in blocks of 64 bytes, each stored whole where its first byte
// goes. Most blocks hold no CR or LF and are done with that. In the others
// each line end that adds or takes a byte moves the rest of the block one
// place on or back, by storing it again from the byte after the line end.
//
// A CR needs no state carried along: the byte after it decides. CR CR is
// one pair and becomes CR; CR LF is CR CR LF after the first replacement,
// whose pair makes CR LF again; a CR before any other byte, or at the end of
// the chunk (before the room past it), stays alone. A pair that ends past
// the block takes the next block's first byte with it.
__attribute__((target("avx2,bmi"))) size_t ConvertBy32(const char* chunk, size_t size, char* out) {
  // A byte is CR or LF when it equals the entry its low four bits pick:
  // entries 0x0A and 0x0D hold themselves, every other entry a byte that no
  // byte with those low bits is, and bytes from 0x80 pick 0.
  const __m256i line_end_table =
      _mm256_setr_epi8(1, 0, 0, 0, 0, 0, 0, 0, 0, 0, '\n', 0, 0, '\r', 0, 0,  //
                       1, 0, 0, 0, 0, 0, 0, 0, 0, 0, '\n', 0, 0, '\r', 0, 0);
  const char* at = chunk;  // the block's first byte
  const char* const end = chunk + size;
  char* put = out;  // byte k of the block goes to put[k]
  while (at < end) {
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 32));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(put), low);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(put + 32), high);
    const __m256i low_ends = _mm256_cmpeq_epi8(low, _mm256_shuffle_epi8(line_end_table, low));
    const __m256i high_ends = _mm256_cmpeq_epi8(high, _mm256_shuffle_epi8(line_end_table, high));
    const __m256i ends = _mm256_or_si256(low_ends, high_ends);
    if (!_mm256_testz_si256(ends, ends)) {
      uint64_t bits = static_cast<uint32_t>(_mm256_movemask_epi8(low_ends)) |
                      static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(high_ends)))
                          << 32;
      do {
        const size_t k = static_cast<unsigned>(__builtin_ctzll(bits));
        if (at[k] == '\n') {
          // CR LF in its place: the bytes from the LF on move one on.
          put[k] = '\r';
          ++put;
          Copy64(put + k, at + k);
        } else if (at[k + 1] == '\n' || at[k + 1] == '\r') {
          // The byte after the CR is a line end too and goes with it.
          if (at[k + 1] == '\n') {
            put[k + 1] = '\n';  // in place already, unless it begins the next block
          } else {
            // CR CR becomes CR: the bytes after the pair move one back.
            --put;
            Copy64(put + k + 2, at + k + 2);
          }
          // The second byte's bit is the next one, or the byte is the next
          // block's first.
          bits &= bits - 1;
          if (k == 63) {
            ++at;
            ++put;
          }
        }
        bits &= bits - 1;
      } while (bits != 0);
    }
    at += 64;
    put += 64;
  }
  // The last block may have gone past the chunk's end; what it stored there
  // is not part of the result.
  put -= at - end;
  return static_cast<size_t>(put - out);
}

}  // namespace

size_t ConvertLineEnds(const char* chunk, size_t size, char* out) {
  if (kHasAvx2AndBmi) return ConvertBy32(chunk, size, out);
  return ConvertLineEndsPlain(chunk, size, out);
}

#else

size_t ConvertLineEnds(const char* chunk, size_t size, char* out) {
  return ConvertLineEndsPlain(chunk, size, out);
}

#endif

}  // namespace citewalk
