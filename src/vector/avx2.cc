// The AVX2 level: 32-byte compares and the bit scans of BMI, asked of the
// processor at start-up (level.cc), so every function here carries its
// target and nothing of it runs on a processor without them. The search
// passes 512 or 128 starts at a time where none is a candidate, the masks and the
// splitting take 64 or 128 bytes a step, the line-end conversion moves
// blocks of 64 bytes, and the copy moves 32 bytes at a time.
#include "vector/units.h"

#if defined(CITEWALK_VECTOR_AVX2)

#include <immintrin.h>

#include <algorithm>
#include <cstring>

#include "vector/short_moves.h"

namespace citewalk::vector_units {

namespace {

#define CITEWALK_AVX2 __attribute__((target("avx2,bmi")))

// Whether none of the 32 * `parts` starts from `at` is a candidate: every
// compare of the run goes into one test.
__attribute__((target("avx2,bmi"), always_inline)) inline bool NoCandidate(
    const char* at, Probe probe, __m256i first, __m256i second, int parts) {
  const char* a = at + probe.first;
  const char* b = at + probe.second;
  __m256i any = _mm256_setzero_si256();
#pragma GCC unroll 16
  for (int part = 0; part < parts; ++part) {
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + 32 * part));
    const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + 32 * part));
    any = _mm256_or_si256(
        any, _mm256_and_si256(_mm256_cmpeq_epi8(x, first), _mm256_cmpeq_epi8(y, second)));
  }
  return _mm256_testz_si256(any, any) != 0;
}

// The search with 32-byte compares, 64 starts at a time, while 64 remain
// from *i on; leaves *i where it stopped.
CITEWALK_AVX2 const char* FindBy32(const char* begin, size_t starts, std::string_view needle,
                                   Probe probe, size_t* i) {
  const size_t m = needle.size();
  const __m256i first = _mm256_set1_epi8(needle[probe.first]);
  const __m256i second = _mm256_set1_epi8(needle[probe.second]);
  size_t at_start = *i;
  for (;;) {
    // Most runs of starts hold no candidate: 512 of them are passed at once
    // (a line-table search runs over the whole page), then 128.
    while (at_start + 512 <= starts && NoCandidate(begin + at_start, probe, first, second, 16)) {
      at_start += 512;
    }
    while (at_start + 128 <= starts && NoCandidate(begin + at_start, probe, first, second, 4)) {
      at_start += 128;
    }
    // The run with a candidate (or the last starts), 64 at a time.
    const size_t stop = std::min(starts, at_start + 128);
    for (; at_start + 64 <= stop; at_start += 64) {
      const char* at = begin + at_start;
      const char* a = at + probe.first;
      const char* b = at + probe.second;
      const __m256i a0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a));
      const __m256i b0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b));
      const __m256i a1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + 32));
      const __m256i b1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + 32));
      const __m256i low =
          _mm256_and_si256(_mm256_cmpeq_epi8(a0, first), _mm256_cmpeq_epi8(b0, second));
      const __m256i high =
          _mm256_and_si256(_mm256_cmpeq_epi8(a1, first), _mm256_cmpeq_epi8(b1, second));
      uint64_t candidates = static_cast<uint32_t>(_mm256_movemask_epi8(low)) |
                            static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(high)))
                                << 32;
      while (candidates != 0) {
        const size_t k = static_cast<size_t>(__builtin_ctzll(candidates));
        if (std::memcmp(at + k, needle.data(), m) == 0) {
          *i = at_start;
          return at + k;
        }
        candidates &= candidates - 1;
      }
    }
    if (at_start + 64 > starts) break;
  }
  *i = at_start;
  return nullptr;
}

const char* FindAvx2(std::string_view block, std::string_view needle) {
  const char* found = nullptr;
  if (FindPlainly(block, needle, &found)) return found;
  const char* begin = block.data();
  const size_t starts = block.size() - needle.size() + 1;  // places a match can start at
  const Probe probe = starts >= 32 ? ChooseProbe(needle) : Probe{0, needle.size() - 1};
  size_t i = 0;
  if (starts >= 64) found = FindBy32(begin, starts, needle, probe, &i);
  if (found != nullptr) return found;
  // The last starts, fewer than 64, 32 at a time and then one by one.
  found = FindBy16(begin, starts, needle, probe, &i);
  if (found != nullptr || i >= starts) return found;
  return ScanBytes(begin + i, begin + starts - 1, needle);
}

CITEWALK_AVX2 size_t MasksAvx2(std::string_view block, char one, char other, uint64_t* masks,
                               size_t max_masks) {
  const size_t count = std::min(block.size() / 64, max_masks);
  const __m256i x = _mm256_set1_epi8(one);
  const __m256i y = _mm256_set1_epi8(other);
  for (size_t j = 0; j < count; ++j) {
    const char* at = block.data() + 64 * j;
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 32));
    const uint32_t low = static_cast<uint32_t>(
        _mm256_movemask_epi8(_mm256_or_si256(_mm256_cmpeq_epi8(a, x), _mm256_cmpeq_epi8(a, y))));
    const uint32_t high = static_cast<uint32_t>(
        _mm256_movemask_epi8(_mm256_or_si256(_mm256_cmpeq_epi8(b, x), _mm256_cmpeq_epi8(b, y))));
    masks[j] = low | static_cast<uint64_t>(high) << 32;
  }
  return AddLastMask(block, one, other, masks, max_masks, count);
}

// The splitting state: where the next piece starts and where it is stored,
// up to `out_end`.
struct SplitState {
  const char* piece;
  std::string_view* out;
  std::string_view* out_end;
};

// Takes the pieces ended by the second bytes marked in `seconds` (bit k:
// byte k of `run`); false once no more may be stored.
__attribute__((target("avx2,bmi"), always_inline)) inline bool TakePieces(
    uint64_t seconds, const char* run, char first, size_t max_length, SplitState* state) {
  for (; seconds != 0; seconds = _blsr_u64(seconds)) {
    const char* hit = run + _tzcnt_u64(seconds);
    if (hit[-1] != first) continue;
    std::string_view* out = state->out;
    *out = std::string_view(state->piece,
                            std::min(static_cast<size_t>(hit - 1 - state->piece), max_length));
    state->piece = hit + 1;
    state->out = out + 1;
    if (state->out == state->out_end) return false;
  }
  return true;
}

// The pairs' second bytes are looked for 128 at a time from byte 1 on; the
// bytes after the last whole run of 128 go to the C library's byte scan.
CITEWALK_AVX2 size_t SplitAvx2(std::string_view block, char first, char second, size_t max_length,
                               std::string_view* pieces, size_t max_pieces, size_t* rest) {
  const char* begin = block.data();
  const size_t size = block.size();
  if (max_pieces == 0 || size < 1 + 128) {
    return SplitFrom(block, first, second, max_length, pieces, max_pieces, rest, 0, 1, 0);
  }
  const __m256i y = _mm256_set1_epi8(second);
  SplitState state{begin, pieces, pieces + max_pieces};
  const char* run = begin + 1;
  const char* const last_run = begin + (size - 128);
  for (; run <= last_run; run += 128) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(run));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(run + 32));
    const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(run + 64));
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(run + 96));
    const uint64_t low =
        static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a, y))) |
        static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(b, y))))
            << 32;
    const uint64_t high =
        static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(c, y))) |
        static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(d, y))))
            << 32;
    if (!TakePieces(low, run, first, max_length, &state) ||
        !TakePieces(high, run + 64, first, max_length, &state)) {
      *rest = static_cast<size_t>(state.piece - begin);
      return max_pieces;
    }
  }
  return SplitFrom(block, first, second, max_length, pieces, max_pieces, rest,
                   static_cast<size_t>(state.out - pieces), static_cast<size_t>(run - begin),
                   static_cast<size_t>(state.piece - begin));
}

// Copies 64 bytes, of which the caller keeps the first few.
CITEWALK_AVX2 inline void Copy64(char* to, const char* from) {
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
CITEWALK_AVX2 size_t ConvertAvx2(const char* chunk, size_t size, char* out) {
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

// Moved 32 bytes at a time the runs cost less than the C library's copy,
// whose long moves are single string instructions that repeat once per
// byte. Every byte read lies inside the source and every byte written
// inside the destination: the last move ends where the bytes end,
// overlapping the one before; below 32 bytes two moves of 16, 8 or 4 bytes
// cover the run from both ends.
CITEWALK_AVX2 void CopyAvx2(char* to, const char* from, size_t n) {
  if (n < 32) {
    if (n > 16) {
      const __m128i head = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
      const __m128i tail = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + n - 16));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to), head);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + n - 16), tail);
    } else {
      CopyShort(to, from, n);
    }
    return;
  }
  const __m256i tail = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + n - 32));
  size_t i = 0;
  for (; i + 128 < n; i += 128) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i + 32));
    const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i + 64));
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i + 96));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i), a);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i + 32), b);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i + 64), c);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i + 96), d);
  }
  for (; i + 32 < n; i += 32) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i),
                        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i)));
  }
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + n - 32), tail);
}

#undef CITEWALK_AVX2

}  // namespace

const VectorWays kAvx2Ways = {VectorLevel::kAvx2, &FindAvx2,    &MasksAvx2,
                              &SplitAvx2,         &ConvertAvx2, &CopyAvx2};

}  // namespace citewalk::vector_units

#endif
