// What the units of the vector levels share, for vector/ itself only:
// the tables each unit fills and the plain steps the faster ways start or
// end with.
#ifndef CITEWALK_VECTOR_UNITS_H_
#define CITEWALK_VECTOR_UNITS_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "vector/ways.h"

namespace citewalk::vector_units {

extern const VectorWays kPortableWays;
#if defined(__SSE2__)
#define CITEWALK_VECTOR_SSE2 1
extern const VectorWays kSse2Ways;
#endif
#if defined(__SSE2__) && defined(__x86_64__) && defined(__GNUC__)
#define CITEWALK_VECTOR_AVX2 1
extern const VectorWays kAvx2Ways;
#endif

// The needles that every level leaves to the C library's byte scan: empty
// ones, ones longer than the block (found nowhere) and those of one or two
// bytes (line ends and rare bytes, which that scan finds faster). True when
// it has dealt with the search, the answer in *found.
bool FindPlainly(std::string_view block, std::string_view needle, const char** found);

// Checks the places from `from` to `stop` (the last start) one by one,
// found by the needle's first byte.
const char* ScanBytes(const char* from, const char* stop, std::string_view needle);

// The two places of the needle (of three bytes or more) whose bytes are the
// rarest in page text, the first before the second: a search looks for
// starts where both stand, and compares only those in full.
struct Probe {
  size_t first;
  size_t second;
};
Probe ChooseProbe(std::string_view needle);

// ByteMasks() for the last bytes of a block after `whole` runs of 64
// (fewer than 64 of them), when room for a mask is left.
size_t AddLastMask(std::string_view block, char one, char other, uint64_t* masks, size_t max_masks,
                   size_t count);

// SplitAtPairs() from `at` (where a pair's second byte is looked for) and
// `start` (where the next piece starts) with the C library's byte scan,
// `count` pieces being stored already.
size_t SplitFrom(std::string_view block, char first, char second, size_t max_length,
                 std::string_view* pieces, size_t max_pieces, size_t* rest, size_t count, size_t at,
                 size_t start);

// ConvertLineEnds() with the CRs and LFs found by `byte_masks`.
size_t ConvertWithMasks(const char* chunk, size_t size, char* out,
                        size_t (*byte_masks)(std::string_view, char, char, uint64_t*, size_t));

void CopyByLibrary(char* to, const char* from, size_t n);
size_t SplitByLibrary(std::string_view block, char first, char second, size_t max_length,
                      std::string_view* pieces, size_t max_pieces, size_t* rest);

#if defined(CITEWALK_VECTOR_SSE2)
// Looks at 32 starts at a time from *i on, while 32 remain; leaves *i
// where it stopped.
const char* FindBy16(const char* begin, size_t starts, std::string_view needle, Probe probe,
                     size_t* i);
#endif

}  // namespace citewalk::vector_units

#endif  // CITEWALK_VECTOR_UNITS_H_
