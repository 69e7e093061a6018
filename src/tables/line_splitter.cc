#include "tables/line_splitter.h"

#include <cstring>
#include <utility>

#include "text/byte_search.h"

namespace citewalk {

namespace {

constexpr char kEndOfFile = 0x1A;

}  // namespace

LineSplitter::LineSplitter(size_t keep, LineHandler on_line)
    : keep_(keep), on_line_(std::move(on_line)) {
  head_.reserve(keep_);
}

bool LineSplitter::Feed(std::string_view piece) {
  if (piece.empty()) return true;
  if (held_eof_) {
    held_eof_ = false;
    if (!Scan(&kEndOfFile, 1)) return false;
  }
  if (piece.back() == kEndOfFile) {
    held_eof_ = true;
    piece.remove_suffix(1);
  }
  return Scan(piece.data(), piece.size());
}

bool LineSplitter::Finish() {
  held_eof_ = false;
  if (held_cr_) {
    held_cr_ = false;
    Take("\r", 1);
  }
  if (line_open_) return EndLine();
  return true;
}

bool LineSplitter::Scan(const char* data, size_t size) {
  size_t i = 0;
  if (held_cr_ && size > 0) {
    held_cr_ = false;
    if (data[0] == '\n') {
      if (!EndLine()) return false;
      i = 1;
    } else {
      Take("\r", 1);
    }
  }
  while (i < size) {
    const char* end = FindCrLf(std::string_view(data + i, size - i));
    if (end == nullptr) {
      // The rest belongs to the open line; a CR at the very end may be the
      // first half of its line end.
      if (data[size - 1] == '\r') {
        Take(data + i, size - i - 1);
        held_cr_ = true;
        line_open_ = true;
      } else {
        Take(data + i, size - i);
      }
      break;
    }
    size_t at = static_cast<size_t>(end - data);
    if (!line_open_) {
      // The whole line lies in this piece: it is handed on where it stands.
      if (!on_line_(std::string_view(data + i, std::min(at - i, keep_)))) return false;
    } else {
      Take(data + i, at - i);
      if (!EndLine()) return false;
    }
    i = at + 2;
  }
  return true;
}

void LineSplitter::Take(const char* data, size_t size) {
  if (size == 0) return;
  line_open_ = true;
  if (head_.size() < keep_) head_.append(data, std::min(size, keep_ - head_.size()));
}

bool LineSplitter::EndLine() {
  bool go_on = on_line_(head_);
  head_.clear();
  line_open_ = false;
  return go_on;
}

}  // namespace citewalk
