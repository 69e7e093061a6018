// Splits a byte stream, fed in pieces of any size, into lines that end with
// the pair CR LF exactly.
//
// A lone CR or LF is an ordinary byte of its line. A CR LF at the very end
// starts no further line; a last line without CR LF is a line; a single
// 0x1A as the very last byte of the stream is ignored (any other 0x1A is an
// ordinary byte). Only the first `keep` bytes of each line are held, so the
// memory used does not grow with the length of a line; a CR LF split
// across two pieces is still found.
#ifndef CITEWALK_TABLES_LINE_SPLITTER_H_
#define CITEWALK_TABLES_LINE_SPLITTER_H_

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace citewalk {

class LineSplitter {
 public:
  // Receives the first `keep` bytes of each completed line; returns false
  // to stop the splitting.
  using LineHandler = std::function<bool(std::string_view head)>;

  LineSplitter(size_t keep, LineHandler on_line);

  // Feeds the next piece; false when the handler stopped.
  bool Feed(std::string_view piece);
  // The stream has ended: completes the last line; false when the handler
  // stopped.
  bool Finish();

 private:
  bool Scan(const char* data, size_t size);
  void Take(const char* data, size_t size);
  bool EndLine();

  size_t keep_;
  LineHandler on_line_;
  std::string head_;        // first keep_ bytes of the current line
  bool line_open_ = false;  // the current line has a byte (or a held CR)
  bool held_cr_ = false;    // a CR ended the last piece
  bool held_eof_ = false;   // a 0x1A ended the last piece
};

}  // namespace citewalk

#endif  // CITEWALK_TABLES_LINE_SPLITTER_H_
