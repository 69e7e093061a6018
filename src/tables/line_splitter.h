// Splits a byte stream, fed in pieces of any size, into lines that end with
// the pair CR LF exactly.
//
// A lone CR or LF is an ordinary byte of its line. A CR LF at the very end
// starts no further line; a last line without CR LF is a line; a single
// 0x1A as the very last byte of the stream is ignored (any other 0x1A is an
// ordinary byte). Only the first `keep` bytes of each line are held, so the
// memory used does not grow with the length of a line; a CR LF split
// across two pieces is still found.
//
// The completed lines go to the sink in batches, in stream order: the lines
// that lie wholly inside a piece are handed on where they stand, many at a
// time; a line that spans pieces is handed on alone once it ends.
#ifndef CITEWALK_TABLES_LINE_SPLITTER_H_
#define CITEWALK_TABLES_LINE_SPLITTER_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace citewalk {

class LineSplitter {
 public:
  // Receives the completed lines.
  class Sink {
   public:
    virtual ~Sink() = default;
    // The next `count` lines (count >= 1), each as its first `keep` bytes;
    // the bytes stay valid for the call only. Returns false to stop the
    // splitting.
    virtual bool Lines(const std::string_view* heads, size_t count) = 0;
  };

  // `sink` must outlive the splitter.
  LineSplitter(size_t keep, Sink* sink);
  LineSplitter(const LineSplitter&) = delete;
  LineSplitter& operator=(const LineSplitter&) = delete;

  // Feeds the next piece; false when the sink stopped.
  bool Feed(std::string_view piece);
  // The stream has ended: completes the last line; false when the sink
  // stopped.
  bool Finish();

 private:
  static constexpr size_t kBatchLines = 128;

  bool Scan(const char* data, size_t size);
  void Take(const char* data, size_t size);
  bool EndLine();

  size_t keep_;
  Sink* sink_;
  std::string head_;        // first keep_ bytes of the current line
  bool line_open_ = false;  // the current line has a byte (or a held CR)
  bool held_cr_ = false;    // a CR ended the last piece
  bool held_eof_ = false;   // a 0x1A ended the last piece
};

}  // namespace citewalk

#endif  // CITEWALK_TABLES_LINE_SPLITTER_H_
