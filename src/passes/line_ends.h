// The line-end rule of the page conversion for one chunk.
//
// ConvertLineEnds() gives exactly what the two replacements of a chunk give
// one after the other: every LF becomes CR LF, then, scanning the result from
// its first byte, every pair CR CR becomes one CR (pairs do not overlap and
// the result is not scanned again). It does both in one pass and copies the
// runs of other bytes whole, since a chunk of page text holds only a few
// line ends.
//
// It works on raw memory with room at both ends: it may read up to
// kLineEndsSlack bytes past the chunk's end, which must hold no CR or LF,
// and write up to kLineEndsSlack bytes past twice the chunk's length, so
// that it can move whole blocks of 64 bytes without looking at where they
// end.
#ifndef CITEWALK_PASSES_LINE_ENDS_H_
#define CITEWALK_PASSES_LINE_ENDS_H_

#include <cstddef>

namespace citewalk {

inline constexpr size_t kLineEndsSlack = 64;

// Converts the `size` bytes at `chunk` into `out` and returns the length of
// the result, at most 2 * size. The kLineEndsSlack bytes after the chunk
// must be readable and hold neither CR nor LF, and `out` must have room for
// 2 * size + kLineEndsSlack bytes; the two must not overlap.
size_t ConvertLineEnds(const char* chunk, size_t size, char* out);

// The same without 32-byte vector instructions: what ConvertLineEnds() does
// on a processor that has none (no AVX2). Both are checked against the two
// replacements.
size_t ConvertLineEndsPlain(const char* chunk, size_t size, char* out);

}  // namespace citewalk

#endif  // CITEWALK_PASSES_LINE_ENDS_H_
