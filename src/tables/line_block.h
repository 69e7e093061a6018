// A block of memory that a text load reads into and splits lines from. The
// records held in memory may take the block itself as their memory instead
// of copying the lines out of it; the load then reads on into a new block.
//
// Byte 0 is spare, the file's bytes start at byte 1, so that the first line
// too has a byte before it where its record's deletion flag can go (the LF
// before every other line takes its flag).
#ifndef CITEWALK_TABLES_LINE_BLOCK_H_
#define CITEWALK_TABLES_LINE_BLOCK_H_

#include <cstddef>
#include <memory>

namespace citewalk {

struct LineBlock {
  std::unique_ptr<char[]> bytes;  // nullptr once taken
  size_t size = 0;                // of the memory, spare byte included
};

}  // namespace citewalk

#endif  // CITEWALK_TABLES_LINE_BLOCK_H_
