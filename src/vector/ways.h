// The byte work that runs over whole buffers, one entry per job, in one
// table per vector level: portable.cc, sse2.cc and avx2.cc each fill one,
// and every level gives the same results. The table of the chosen level
// (level.h) is taken once at start-up; until then the portable one serves,
// so a search made while the program is being set up is right too. A call
// costs one indirect jump, so callers hand over whole buffers, never single
// bytes.
#ifndef CITEWALK_VECTOR_WAYS_H_
#define CITEWALK_VECTOR_WAYS_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "vector/level.h"

namespace citewalk {

inline constexpr size_t kLineEndsSlack = 64;

struct VectorWays {
  VectorLevel level;
  const char* (*find_bytes)(std::string_view block, std::string_view needle);
  size_t (*byte_masks)(std::string_view block, char one, char other, uint64_t* masks,
                       size_t max_masks);
  size_t (*split_at_pairs)(std::string_view block, char first, char second, size_t max_length,
                           std::string_view* pieces, size_t max_pieces, size_t* rest);
  size_t (*convert_line_ends)(const char* chunk, size_t size, char* out);
  void (*copy_run)(char* to, const char* from, size_t n);
};

// The table of a level, or nullptr where this build has none for it. A
// table above ProcessorLevel() must not be called.
const VectorWays* WaysFor(VectorLevel level);

// The error of the setting CITEWALK_VECTOR as read at start-up, empty when
// it was unset or usable. The program stops on it before its run.
const std::string& VectorSettingError();

namespace vector_internal {
extern constinit const VectorWays* chosen_ways;
extern constinit bool chosen_has_16;
}  // namespace vector_internal

// The chosen table.
inline const VectorWays& Ways() { return *vector_internal::chosen_ways; }

// Whether the chosen level has the 16-byte compares of marks.h.
inline bool Has16ByteCompares() { return vector_internal::chosen_has_16; }

// The first place where `needle` starts in `block`, or nullptr; an empty
// needle, or one longer than the block, is found nowhere.
inline const char* FindBytes(std::string_view block, std::string_view needle) {
  return Ways().find_bytes(block, needle);
}

// Where the bytes `one` and `other` stand in the first runs of 64 bytes of
// `block`, up to `max_masks` runs, the last run shorter when the block ends
// in it: bit k of masks[j] is set when byte 64 * j + k is either (bits past
// the block's end clear). Returns the masks set.
inline size_t ByteMasks(std::string_view block, char one, char other, uint64_t* masks,
                        size_t max_masks) {
  return Ways().byte_masks(block, one, other, masks, max_masks);
}

// Splits `block` at the pairs `first` `second` (two different bytes), as
// text is split at its line ends: stores in `pieces` the bytes before each
// pair, from the block's start or from just after the pair before, each cut
// to its first `max_length` bytes, at most `max_pieces` of them. Returns
// how many and sets *rest to where the piece after the last of them starts
// (0 when there is none); a caller that gets `max_pieces` goes on from
// there.
inline size_t SplitAtPairs(std::string_view block, char first, char second, size_t max_length,
                           std::string_view* pieces, size_t max_pieces, size_t* rest) {
  return Ways().split_at_pairs(block, first, second, max_length, pieces, max_pieces, rest);
}

// The line-end rule of the page conversion for a chunk: what the two
// replacements LF -> CR LF, then CR CR -> CR (scanning the result once,
// pairs not overlapping) give, in one pass. It may read kLineEndsSlack
// bytes past the chunk, which must hold neither CR nor LF, and write as
// many past twice the chunk's length; returns the length of the result, at
// most 2 * size. In and out are apart.
inline size_t ConvertLineEnds(const char* chunk, size_t size, char* out) {
  return Ways().convert_line_ends(chunk, size, out);
}

// Copies `n` bytes from `from` to `to` (apart): runs of lines, from a few
// bytes to a few kilobytes.
inline void CopyRun(char* to, const char* from, size_t n) { Ways().copy_run(to, from, n); }

}  // namespace citewalk

#endif  // CITEWALK_VECTOR_WAYS_H_
