// The first occurrence of a byte string inside a block of bytes.
//
// FindBytes() is the search behind At(), the substring test and the scans
// of the line table. Candidates are the positions where two of the needle's
// bytes both stand at the right distance, the two that are rarest in page
// text (markup and lower-case letters are common, capitals rare); they are
// looked for 64 positions at a time with 32-byte compares where the
// processor has them (AVX2), else 32 at a time with 16-byte compares (SSE2),
// and only they are compared in full. Needles of one or two bytes, and
// processors without those compares, go through the C library's byte scan.
// So a scan that finds nothing costs little more than reading the block
// once. For searches that look at a few bytes only (the start or the end of
// a line, a marker's bytes), small inline helpers mark candidates 16 or 8
// bytes at a time and compare a few bytes without calls.
#ifndef CITEWALK_TEXT_BYTE_SEARCH_H_
#define CITEWALK_TEXT_BYTE_SEARCH_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace citewalk {

// The first position in `block` where `needle` starts, or nullptr. An empty
// needle, or one longer than the block, is found nowhere.
const char* FindBytes(std::string_view block, std::string_view needle);

// Where the bytes `one` and `other` stand in the first runs of 64 bytes of
// `block`, up to `max_masks` runs, the last run shorter when the block ends
// in it: bit k of masks[j] is set when byte 64 * j + k is either (bits past
// the block's end are clear). Returns the number of masks set. A scan that
// meets such bytes often takes them from the masks one by one.
size_t ByteMasks(std::string_view block, char one, char other, uint64_t* masks, size_t max_masks);

// For short searches without vector compares: marks the bytes among the
// eight at `at` that equal `byte`, bit 7 of byte k of the result standing
// for the byte at + k (in memory order where the machine is little-endian,
// kWordMarksInOrder). Every such byte is marked, the lowest mark is always
// right, and a higher one may be a false alarm (a byte that differs from
// `byte` in its lowest bit only, above a true one), so a caller
// compares what it takes beyond the lowest.
inline constexpr bool kWordMarksInOrder = std::endian::native == std::endian::little;
inline uint64_t WordMarks(const char* at, char byte) {
  constexpr uint64_t kOnes = 0x0101010101010101u;
  constexpr uint64_t kHighs = 0x8080808080808080u;
  uint64_t word;
  std::memcpy(&word, at, 8);
  const uint64_t x = word ^ (kOnes * static_cast<unsigned char>(byte));
  return (x - kOnes) & ~x & kHighs;
}

#if defined(__SSE2__)
// For short searches where the processor has 16-byte compares: bit k is set
// when a needle of `length` bytes (at least 1) that begins with `first` and
// ends with `last` may start at at + k, k from 0 to 15, that is when both
// bytes stand there; only such positions need a full comparison. Reads the
// 15 + `length` bytes from `at`.
inline uint32_t PairMarks16(const char* at, char first, char last, size_t length) {
  const __m128i heads = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  const __m128i tails = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + length - 1));
  const __m128i both = _mm_and_si128(_mm_cmpeq_epi8(heads, _mm_set1_epi8(first)),
                                     _mm_cmpeq_epi8(tails, _mm_set1_epi8(last)));
  return static_cast<uint32_t>(_mm_movemask_epi8(both));
}

// The same for one byte: bit k is set when at[k] is `byte`, k from 0 to 15.
inline uint32_t ByteMarks16(const char* at, char byte) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(byte))));
}
#endif

// Whether the `n` bytes at `a` and at `b` agree: for the few bytes of a
// marker, four at a time (the last four overlapping the ones before where n
// is not a multiple of four) and without a call into the C library.
inline bool SameBytes(const char* a, const char* b, size_t n) {
  if (n < 4) {
    for (size_t k = 0; k < n; ++k) {
      if (a[k] != b[k]) return false;
    }
    return true;
  }
  uint32_t x;
  uint32_t y;
  for (size_t k = 0; k + 4 < n; k += 4) {
    std::memcpy(&x, a + k, 4);
    std::memcpy(&y, b + k, 4);
    if (x != y) return false;
  }
  std::memcpy(&x, a + n - 4, 4);
  std::memcpy(&y, b + n - 4, 4);
  return x == y;
}

// Splits `block` at the pairs of bytes `first` `second` (two different
// bytes), as text is split at its line ends: stores in `pieces` the bytes
// before each pair, from the start of the block or from just after the
// pair before, in order, each cut to its first `max_length` bytes, at most
// `max_pieces` of them. Returns how many, and sets *rest to where the piece
// after the last of them starts (0 when there is none); a caller that gets
// `max_pieces` goes on from there. The pairs' second bytes are looked for
// 128 at a time where the processor has 32-byte compares and bit scans
// (AVX2, BMI), else with the C library's byte scan, so a block where they
// are rare costs little more than reading it once.
size_t SplitAtPairs(std::string_view block, char first, char second, size_t max_length,
                    std::string_view* pieces, size_t max_pieces, size_t* rest);

}  // namespace citewalk

#endif  // CITEWALK_TEXT_BYTE_SEARCH_H_
