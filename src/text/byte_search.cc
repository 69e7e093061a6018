#include "text/byte_search.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "text/processor.h"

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

#if defined(__SSE2__)

// How often a byte is met in page text, roughly (0 rare to 9 common): blanks,
// lower-case letters and the bytes of markup are frequent, most capitals
// and control bytes rare.
constexpr int CommonnessOf(unsigned char byte) {
  constexpr std::string_view kMost = " etaoinsr";
  constexpr std::string_view kMarkup = "<>/=\"";
  constexpr std::string_view kTagLetters = "TDRAHEF\r\n";
  constexpr std::string_view kPunctuation = ".,&%-:;#?";
  const char c = static_cast<char>(byte);
  if (kMost.find(c) != std::string_view::npos) return 9;
  if (kMarkup.find(c) != std::string_view::npos) return 8;
  if (byte >= 'a' && byte <= 'z') return byte == 'q' || byte == 'x' || byte == 'z' ? 3 : 6;
  if (byte >= '0' && byte <= '9') return 6;
  if (kTagLetters.find(c) != std::string_view::npos) return 5;
  if (kPunctuation.find(c) != std::string_view::npos) return 4;
  return 2;
}

struct CommonnessTable {
  unsigned char rank[256];
  constexpr CommonnessTable() : rank() {
    for (int byte = 0; byte < 256; ++byte)
      rank[byte] = static_cast<unsigned char>(CommonnessOf(static_cast<unsigned char>(byte)));
  }
};

constexpr CommonnessTable kCommonness;

int Commonness(char byte) { return kCommonness.rank[static_cast<unsigned char>(byte)]; }

// The two places of the needle (of three bytes or more) whose bytes are
// the rarest in page text, the first before the second: the search looks
// for starts where both stand, and only those are compared in full.
struct Probe {
  size_t first;
  size_t second;
};

Probe ChooseProbe(std::string_view needle) {
  size_t rarest = 0;
  for (size_t i = 1; i < needle.size(); ++i) {
    if (Commonness(needle[i]) < Commonness(needle[rarest])) rarest = i;
  }
  // The second byte differs from the first where it can, so that a run of
  // one byte does not make every place of it a candidate.
  size_t other = rarest == 0 ? needle.size() - 1 : 0;
  for (size_t i = 0; i < needle.size(); ++i) {
    if (i == rarest) continue;
    const bool differs = needle[i] != needle[rarest];
    const bool other_differs = needle[other] != needle[rarest];
    const int rank = Commonness(needle[i]);
    const int other_rank = Commonness(needle[other]);
    if ((differs && !other_differs) || (differs == other_differs && rank < other_rank)) other = i;
  }
  return rarest < other ? Probe{rarest, other} : Probe{other, rarest};
}

#endif

}  // namespace

#if defined(__SSE2__)

namespace {

// Looks at 32 starts at a time from *i on, while 32 remain; leaves *i where
// it stopped.
const char* FindBy16(const char* begin, size_t starts, std::string_view needle, Probe probe,
                     size_t* i) {
  const size_t m = needle.size();
  const __m128i first = _mm_set1_epi8(needle[probe.first]);
  const __m128i second = _mm_set1_epi8(needle[probe.second]);
  for (; *i + 32 <= starts; *i += 32) {
    const char* at = begin + *i;
    auto lanes = [&](size_t offset) {
      __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + offset + probe.first));
      __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + offset + probe.second));
      return static_cast<uint32_t>(
          _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, second))));
    };
    uint32_t candidates = lanes(0) | lanes(16) << 16;
    while (candidates != 0) {
      const size_t k = static_cast<size_t>(__builtin_ctz(candidates));
      if (std::memcmp(at + k, needle.data(), m) == 0) return at + k;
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
                                                     std::string_view needle, Probe probe,
                                                     size_t* i) {
  const size_t m = needle.size();
  const __m256i first = _mm256_set1_epi8(needle[probe.first]);
  const __m256i second = _mm256_set1_epi8(needle[probe.second]);
  size_t at_start = *i;
  // Whether none of the 128 starts from `at` is a candidate.
  auto none_in_128 = [&](const char* at) __attribute__((target("avx2"))) {
    const char* a = at + probe.first;
    const char* b = at + probe.second;
    __m256i any = _mm256_setzero_si256();
    for (int part = 0; part < 4; ++part) {
      const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + 32 * part));
      const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + 32 * part));
      any = _mm256_or_si256(
          any, _mm256_and_si256(_mm256_cmpeq_epi8(x, first), _mm256_cmpeq_epi8(y, second)));
    }
    return _mm256_testz_si256(any, any) != 0;
  };
  for (;;) {
    // Most runs of starts hold no candidate: 128 of them are passed at once.
    while (at_start + 128 <= starts && none_in_128(begin + at_start)) at_start += 128;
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

// Asked once at start, so that a search pays one load for the answer. The
// bit scans of the line splitting want BMI as well.
const bool kHasAvx2 = ProcessorHasAvx2();
const bool kHasAvx2Bmi = ProcessorHasAvx2Bmi();

bool HasAvx2() { return kHasAvx2; }
bool HasAvx2Bmi() { return kHasAvx2Bmi; }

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
  const Probe probe = starts >= 32 ? ChooseProbe(needle) : Probe{0, m - 1};
#if defined(CITEWALK_FIND_BY_32)
  if (starts >= 64 && HasAvx2()) found = FindBy32(begin, starts, needle, probe, &i);
  if (found != nullptr) return found;
#endif
  found = FindBy16(begin, starts, needle, probe, &i);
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
