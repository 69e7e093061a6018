#include "passes/line_ends.h"

#include <cstring>

namespace citewalk {

namespace {

// Where the next CR and the next LF stand (positions in the chunk; the
// chunk's size when there is none), each looked for again only once passed.
class LineByteFinder {
 public:
  explicit LineByteFinder(std::string_view chunk) : chunk_(chunk) {}

  // The position of the first CR or LF at or after `from`.
  size_t Next(size_t from) {
    if (!looked_ || (cr_ < from && cr_ != chunk_.size())) cr_ = Find('\r', from);
    if (!looked_ || (lf_ < from && lf_ != chunk_.size())) lf_ = Find('\n', from);
    looked_ = true;
    return cr_ < lf_ ? cr_ : lf_;
  }

 private:
  size_t Find(char byte, size_t from) const {
    const void* hit = std::memchr(chunk_.data() + from, byte, chunk_.size() - from);
    return hit == nullptr ? chunk_.size()
                          : static_cast<size_t>(static_cast<const char*>(hit) - chunk_.data());
  }

  std::string_view chunk_;
  bool looked_ = false;
  size_t cr_ = 0;
  size_t lf_ = 0;
};

}  // namespace

void ConvertLineEnds(std::string_view chunk, Text* out) {
  // At most two bytes out for each byte in; written in place, then cut.
  out->resize(chunk.size() * 2);
  char* const first = out->data();
  char* put = first;
  LineByteFinder finder(chunk);
  // A CR of the LF-converted text that has been read but not written: the
  // next CR of that text pairs with it and the two are written as one.
  bool open_cr = false;
  size_t at = 0;
  while (at < chunk.size()) {
    const size_t line_byte = finder.Next(at);
    if (line_byte != at) {
      if (open_cr) *put++ = '\r';
      open_cr = false;
      std::memcpy(put, chunk.data() + at, line_byte - at);
      put += line_byte - at;
      at = line_byte;
      if (at == chunk.size()) break;
    }
    // An LF stands for CR LF: its CR pairs with an open one or opens.
    if (open_cr) {
      *put++ = '\r';
      open_cr = false;
      if (chunk[at] == '\n') *put++ = '\n';
    } else if (chunk[at] == '\r') {
      open_cr = true;
    } else {
      *put++ = '\r';
      *put++ = '\n';
    }
    ++at;
  }
  if (open_cr) *put++ = '\r';
  out->resize(static_cast<size_t>(put - first));
}

}  // namespace citewalk
