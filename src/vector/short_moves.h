// Byte moves for short runs: the fields and records of the citation table,
// and the short lines the levels' copies meet.
//
// A row of CITING is stored field by field, each field a few bytes wide, so
// the calls into the C library would cost more than the moves themselves.
// These helpers are plain code, the same at every vector level. They move
// up to 16 bytes with fixed-size loads and stores: a run of n bytes is
// covered by two moves of 8 or 4 bytes (or by single bytes below 4), one
// from its start and one ending at its end, which overlap where n is not
// 8, 16 or 4. Longer runs go to the C library.
// Every byte written lies inside the run; all loads of a copy are done
// before its stores.
#ifndef CITEWALK_VECTOR_SHORT_MOVES_H_
#define CITEWALK_VECTOR_SHORT_MOVES_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace citewalk {

// Copies the first and the last `width` bytes (8 or 4) of the `n` bytes
// at `from` (n >= width), which covers them all for n up to 2 * width.
inline void CopyEnds(char* to, const char* from, size_t n, size_t width) {
  char head[8];
  char tail[8];
  std::memcpy(head, from, width);
  std::memcpy(tail, from + n - width, width);
  std::memcpy(to, head, width);
  std::memcpy(to + n - width, tail, width);
}

// Copies `n` bytes from `from` to `to`.
inline void CopyShort(char* to, const char* from, size_t n) {
  if (n >= 8 && n <= 16) {
    CopyEnds(to, from, n, 8);
  } else if (n >= 4 && n < 8) {
    CopyEnds(to, from, n, 4);
  } else if (n > 0 && n < 4) {
    // One to three bytes: the first, the middle and the last.
    const char first = from[0];
    const char middle = from[n / 2];
    const char last = from[n - 1];
    to[0] = first;
    to[n / 2] = middle;
    to[n - 1] = last;
  } else if (n > 16) {
    std::memcpy(to, from, n);
  }
}

// Writes `n` blanks at `at`.
inline void FillBlanks(char* at, size_t n) {
  constexpr uint64_t kBlanks8 = 0x2020202020202020u;
  constexpr uint32_t kBlanks4 = 0x20202020u;
  if (n >= 8 && n <= 16) {
    std::memcpy(at, &kBlanks8, 8);
    std::memcpy(at + n - 8, &kBlanks8, 8);
  } else if (n >= 4 && n < 8) {
    std::memcpy(at, &kBlanks4, 4);
    std::memcpy(at + n - 4, &kBlanks4, 4);
  } else if (n > 0 && n < 4) {
    at[0] = ' ';
    at[n / 2] = ' ';
    at[n - 1] = ' ';
  } else if (n > 16) {
    std::memset(at, ' ', n);
  }
}

}  // namespace citewalk

#endif  // CITEWALK_VECTOR_SHORT_MOVES_H_
