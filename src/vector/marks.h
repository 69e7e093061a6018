// Small inline helpers for searches that look at a few bytes only (the
// start or the end of a line, a marker's bytes), where a call through the
// table of ways.h would cost more than the search. The 16-byte ones take
// the processor's 16-byte compares and are used only where
// Has16ByteCompares(); each has a portable twin that gives the same marks,
// for the tests and for builds without those compares. WordMarks() and
// SameBytes() are plain C++ and serve every level.
#ifndef CITEWALK_VECTOR_MARKS_H_
#define CITEWALK_VECTOR_MARKS_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace citewalk {

// Marks the bytes among the eight at `at` that equal `byte`, bit 7 of byte
// k of the result standing for the byte at + k (in memory order where the
// machine is little-endian, kWordMarksInOrder). Every such byte is marked,
// the lowest mark is always right, and a higher one may be a false alarm
// (a byte that differs from `byte` in its lowest bit only, above a true
// one), so a caller compares what it takes beyond the lowest.
inline constexpr bool kWordMarksInOrder = std::endian::native == std::endian::little;
inline uint64_t WordMarks(const char* at, char byte) {
  constexpr uint64_t kOnes = 0x0101010101010101u;
  constexpr uint64_t kHighs = 0x8080808080808080u;
  uint64_t word;
  std::memcpy(&word, at, 8);
  const uint64_t x = word ^ (kOnes * static_cast<unsigned char>(byte));
  return (x - kOnes) & ~x & kHighs;
}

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

// Bit k (k from 0 to 15) set when a needle of `length` bytes (at least 1)
// that begins with `first` and ends with `last` may start at at + k, that
// is when both bytes stand there; only such places need a full comparison.
// Reads the 15 + `length` bytes from `at`.
inline uint32_t PairMarks16Portable(const char* at, char first, char last, size_t length) {
  uint32_t marks = 0;
  for (unsigned k = 0; k < 16; ++k) {
    if (at[k] == first && at[k + length - 1] == last) marks |= 1u << k;
  }
  return marks;
}

// Bit k set when at[k] is `byte`, k from 0 to 15.
inline uint32_t ByteMarks16Portable(const char* at, char byte) {
  uint32_t marks = 0;
  for (unsigned k = 0; k < 16; ++k) {
    if (at[k] == byte) marks |= 1u << k;
  }
  return marks;
}

// Where the text of `end` bytes at `text` ends once whole runs of 16
// blanks are passed from its end: fields are padded with many blanks.
inline size_t BlankBlocksEnd16Portable(const char* text, size_t end) {
  while (end >= 16 && ByteMarks16Portable(text + end - 16, ' ') == 0xFFFF) end -= 16;
  return end;
}

#if defined(__SSE2__)

inline uint32_t PairMarks16(const char* at, char first, char last, size_t length) {
  const __m128i heads = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  const __m128i tails = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + length - 1));
  const __m128i both = _mm_and_si128(_mm_cmpeq_epi8(heads, _mm_set1_epi8(first)),
                                     _mm_cmpeq_epi8(tails, _mm_set1_epi8(last)));
  return static_cast<uint32_t>(_mm_movemask_epi8(both));
}

inline uint32_t ByteMarks16(const char* at, char byte) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(byte))));
}

inline size_t BlankBlocksEnd16(const char* text, size_t end) {
  const __m128i blanks = _mm_set1_epi8(' ');
  while (end >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + end - 16));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, blanks)) != 0xFFFF) break;
    end -= 16;
  }
  return end;
}

#else

inline uint32_t PairMarks16(const char* at, char first, char last, size_t length) {
  return PairMarks16Portable(at, first, last, length);
}
inline uint32_t ByteMarks16(const char* at, char byte) { return ByteMarks16Portable(at, byte); }
inline size_t BlankBlocksEnd16(const char* text, size_t end) {
  return BlankBlocksEnd16Portable(text, end);
}

#endif

}  // namespace citewalk

#endif  // CITEWALK_VECTOR_MARKS_H_
