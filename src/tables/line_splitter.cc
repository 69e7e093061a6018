#include "tables/line_splitter.h"

#include <cstring>
#include <utility>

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
    const void* cr = std::memchr(data + i, '\r', size - i);
    if (cr == nullptr) {
      Take(data + i, size - i);
      break;
    }
    size_t at = static_cast<size_t>(static_cast<const char*>(cr) - data);
    Take(data + i, at - i);
    if (at + 1 == size) {
      held_cr_ = true;
      line_open_ = true;
      break;
    }
    if (data[at + 1] == '\n') {
      if (!EndLine()) return false;
      i = at + 2;
    } else {
      Take(data + at, 1);
      i = at + 1;
    }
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
