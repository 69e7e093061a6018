// The line-end rule of the page conversion for one chunk.
//
// ConvertLineEnds() gives exactly what the two replacements of a chunk give
// one after the other: every LF becomes CR LF, then, scanning the result from
// its first byte, every pair CR CR becomes one CR (pairs do not overlap and
// the result is not scanned again). It does both in one pass and copies the
// runs of other bytes whole, since a chunk of page text holds only a few
// line ends.
#ifndef CITEWALK_PASSES_LINE_ENDS_H_
#define CITEWALK_PASSES_LINE_ENDS_H_

#include <string_view>

#include "text/text.h"

namespace citewalk {

// Writes the converted `chunk` into `out` (replacing what it held); `out`
// must not be `chunk`'s storage.
void ConvertLineEnds(std::string_view chunk, Text* out);

}  // namespace citewalk

#endif  // CITEWALK_PASSES_LINE_ENDS_H_
