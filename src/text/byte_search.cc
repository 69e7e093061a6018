#include "text/byte_search.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace citewalk {

namespace {

// Whether the needle starts at `at`, given that its first byte is there.
bool RestMatches(const char* at, std::string_view needle) {
  size_t m = needle.size();
  return at[m - 1] == needle[m - 1] && std::memcmp(at + 1, needle.data() + 1, m - 1) == 0;
}

// Checks the candidates one by one from `from` to `stop` (the last start).
const char* ScanBytes(const char* from, const char* stop, std::string_view needle) {
  const char first = needle[0];
  while (from <= stop) {
    const void* hit = std::memchr(from, first, static_cast<size_t>(stop - from) + 1);
    if (hit == nullptr) return nullptr;
    const char* at = static_cast<const char*>(hit);
    if (needle.size() == 1 || RestMatches(at, needle)) return at;
    from = at + 1;
  }
  return nullptr;
}

}  // namespace

#if defined(__SSE2__)

namespace {

// Looks at 32 starts at a time from *i on, while 32 remain; leaves *i where
// it stopped.
const char* FindBy16(const char* begin, size_t starts, std::string_view needle, size_t* i) {
  const size_t m = needle.size();
  const __m128i first = _mm_set1_epi8(needle[0]);
  const __m128i last = _mm_set1_epi8(needle[m - 1]);
  for (; *i + 32 <= starts; *i += 32) {
    const char* at = begin + *i;
    auto lanes = [&](size_t offset) {
      __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + offset));
      __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + offset + m - 1));
      return static_cast<uint32_t>(
          _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
    };
    uint32_t candidates = lanes(0) | lanes(16) << 16;
    while (candidates != 0) {
      const size_t k = static_cast<size_t>(__builtin_ctz(candidates));
      if (at[k + 1] == needle[1] && std::memcmp(at + k + 2, needle.data() + 2, m - 3) == 0) {
        return at + k;
      }
      candidates &= candidates - 1;
    }
  }
  return nullptr;
}

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define CITEWALK_FIND_BY_32 1

// The same with 32-byte compares, 64 starts at a time, on processors that
// have them.
__attribute__((target("avx2"))) const char* FindBy32(const char* begin, size_t starts,
                                                     std::string_view needle, size_t* i) {
  const size_t m = needle.size();
  const __m256i first = _mm256_set1_epi8(needle[0]);
  const __m256i last = _mm256_set1_epi8(needle[m - 1]);
  size_t at_start = *i;
  const char* found = nullptr;
  for (; at_start + 64 <= starts; at_start += 64) {
    const char* at = begin + at_start;
    // No helper lambda here: it would not share the function's target.
    const __m256i a0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    const __m256i b0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + m - 1));
    const __m256i a1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 32));
    const __m256i b1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 32 + m - 1));
    const __m256i low = _mm256_and_si256(_mm256_cmpeq_epi8(a0, first), _mm256_cmpeq_epi8(b0, last));
    const __m256i high =
        _mm256_and_si256(_mm256_cmpeq_epi8(a1, first), _mm256_cmpeq_epi8(b1, last));
    // Most runs of 64 starts hold no candidate: one test passes them.
    if (_mm256_testz_si256(_mm256_or_si256(low, high), _mm256_or_si256(low, high))) continue;
    uint64_t candidates = static_cast<uint32_t>(_mm256_movemask_epi8(low)) |
                          static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(high)))
                              << 32;
    while (candidates != 0) {
      const size_t k = static_cast<size_t>(__builtin_ctzll(candidates));
      // The second byte turns most candidates away before a full compare.
      if (at[k + 1] == needle[1] && std::memcmp(at + k + 2, needle.data() + 2, m - 3) == 0) {
        found = at + k;
        break;
      }
      candidates &= candidates - 1;
    }
    if (found != nullptr) break;
  }
  *i = at_start;
  return found;
}

// Asked once at start, so that a search pays one load for the answer.
const bool kHasAvx2 = (__builtin_cpu_init(), __builtin_cpu_supports("avx2") != 0);

bool HasAvx2() { return kHasAvx2; }

#if defined(__x86_64__)
// The bit scans of the line splitting want BMI as well; every processor
// with AVX2 known so far has it.
const bool kHasAvx2Bmi = kHasAvx2 && __builtin_cpu_supports("bmi") != 0;

bool HasAvx2Bmi() { return kHasAvx2Bmi; }
#endif

// The masks of two bytes, 64 bytes each, for `count` runs from `begin`.
__attribute__((target("avx2"))) void ByteMasksBy32(const char* begin, size_t count, char one,
                                                   char other, uint64_t* masks) {
  const __m256i x = _mm256_set1_epi8(one);
  const __m256i y = _mm256_set1_epi8(other);
  for (size_t j = 0; j < count; ++j) {
    const char* at = begin + 64 * j;
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 32));
    const uint32_t low = static_cast<uint32_t>(
        _mm256_movemask_epi8(_mm256_or_si256(_mm256_cmpeq_epi8(a, x), _mm256_cmpeq_epi8(a, y))));
    const uint32_t high = static_cast<uint32_t>(
        _mm256_movemask_epi8(_mm256_or_si256(_mm256_cmpeq_epi8(b, x), _mm256_cmpeq_epi8(b, y))));
    masks[j] = low | static_cast<uint64_t>(high) << 32;
  }
}
#endif

}  // namespace

const char* FindBytes(std::string_view block, std::string_view needle) {
  const size_t m = needle.size();
  if (m == 0 || m > block.size()) return nullptr;
  const char* begin = block.data();
  // Needles of one or two bytes are line ends ("\n", "\r\n", "\r\r") or
  // rare bytes: the byte scan of the C library finds them faster.
  if (m <= 2) return ScanBytes(begin, begin + (block.size() - m), needle);
  const size_t starts = block.size() - m + 1;  // positions a match can start at
  size_t i = 0;
  const char* found = nullptr;
#if defined(CITEWALK_FIND_BY_32)
  if (starts >= 64 && HasAvx2()) found = FindBy32(begin, starts, needle, &i);
  if (found != nullptr) return found;
#endif
  found = FindBy16(begin, starts, needle, &i);
  if (found != nullptr) return found;
  if (i < starts) return ScanBytes(begin + i, begin + starts - 1, needle);
  return nullptr;
}

namespace {

// ByteMasks() for the whole runs of 64 bytes.
size_t WholeRunMasks(std::string_view block, char one, char other, uint64_t* masks,
                     size_t max_masks) {
  const size_t count = std::min(block.size() / 64, max_masks);
#if defined(CITEWALK_FIND_BY_32)
  if (HasAvx2()) {
    ByteMasksBy32(block.data(), count, one, other, masks);
    return count;
  }
#endif
  const __m128i x = _mm_set1_epi8(one);
  const __m128i y = _mm_set1_epi8(other);
  for (size_t j = 0; j < count; ++j) {
    uint64_t bits = 0;
    for (size_t part = 0; part < 4; ++part) {
      const __m128i bytes =
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(block.data() + 64 * j + 16 * part));
      const auto hits = static_cast<uint32_t>(
          _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, x), _mm_cmpeq_epi8(bytes, y))));
      bits |= static_cast<uint64_t>(hits) << (16 * part);
    }
    masks[j] = bits;
  }
  return count;
}

}  // namespace

#else

const char* FindBytes(std::string_view block, std::string_view needle) {
  const size_t m = needle.size();
  if (m == 0 || m > block.size()) return nullptr;
  return ScanBytes(block.data(), block.data() + (block.size() - m), needle);
}

namespace {

size_t WholeRunMasks(std::string_view block, char one, char other, uint64_t* masks,
                     size_t max_masks) {
  const size_t count = std::min(block.size() / 64, max_masks);
  for (size_t j = 0; j < count; ++j) {
    uint64_t bits = 0;
    for (size_t k = 0; k < 64; ++k) {
      const char byte = block[64 * j + k];
      if (byte == one || byte == other) bits |= uint64_t{1} << k;
    }
    masks[j] = bits;
  }
  return count;
}

}  // namespace

#endif

size_t ByteMasks(std::string_view block, char one, char other, uint64_t* masks, size_t max_masks) {
  size_t count = WholeRunMasks(block, one, other, masks, max_masks);
  const size_t whole = 64 * count;
  if (count < max_masks && whole < block.size()) {
    // The last bytes, fewer than 64, make one more mask.
    uint64_t bits = 0;
    for (size_t k = 0; whole + k < block.size(); ++k) {
      const char byte = block[whole + k];
      if (byte == one || byte == other) bits |= uint64_t{1} << k;
    }
    masks[count++] = bits;
  }
  return count;
}

#if defined(CITEWALK_FIND_BY_32) && defined(__x86_64__)
#define CITEWALK_SPLIT_BY_32 1

namespace {

// The splitting state of SplitBy32(): where the next piece starts and where
// it is stored, up to `out_end`.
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

// SplitAtPairs() over the runs of 128 bytes from *at on (where a second
// byte is looked for; after *start), until `max_pieces` are found; leaves
// *at where the byte scan goes on and *start where the next piece starts.
__attribute__((target("avx2,bmi"))) size_t SplitBy32(const char* begin, size_t size, char first,
                                                     char second, size_t max_length,
                                                     std::string_view* pieces, size_t max_pieces,
                                                     size_t* at, size_t* start) {
  if (size < *at + 128) return 0;
  const __m256i y = _mm256_set1_epi8(second);
  SplitState state{begin + *start, pieces, pieces + max_pieces};
  const char* run = begin + *at;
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
      *start = static_cast<size_t>(state.piece - begin);
      return max_pieces;
    }
  }
  *at = static_cast<size_t>(run - begin);
  *start = static_cast<size_t>(state.piece - begin);
  return static_cast<size_t>(state.out - pieces);
}

}  // namespace

#endif

size_t SplitAtPairs(std::string_view block, char first, char second, size_t max_length,
                    std::string_view* pieces, size_t max_pieces, size_t* rest) {
  size_t count = 0;
  size_t at = 1;     // where a pair's second byte is looked for
  size_t start = 0;  // where the next piece starts
#if defined(CITEWALK_SPLIT_BY_32)
  if (max_pieces > 0 && HasAvx2Bmi()) {
    count = SplitBy32(block.data(), block.size(), first, second, max_length, pieces, max_pieces,
                      &at, &start);
  }
#endif
  while (count < max_pieces && at < block.size()) {
    const void* hit = std::memchr(block.data() + at, second, block.size() - at);
    if (hit == nullptr) break;
    const size_t k = static_cast<size_t>(static_cast<const char*>(hit) - block.data());
    at = k + 1;
    if (block[k - 1] != first) continue;
    pieces[count++] = block.substr(start, std::min(k - 1 - start, max_length));
    start = k + 1;
  }
  *rest = start;
  return count;
}

}  // namespace citewalk
