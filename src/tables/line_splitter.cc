#include "tables/line_splitter.h"

#include <algorithm>
#include <cstdint>

#include "text/byte_search.h"

namespace citewalk {

namespace {

constexpr char kEndOfFile = 0x1A;
constexpr size_t kMasksAtOnce = 16;  // the LFs of 1024 bytes are found at once

}  // namespace

LineSplitter::LineSplitter(size_t keep, Sink* sink) : keep_(keep), sink_(sink) {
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
  // The LFs are taken from masks of 64 bytes; one with a CR before it ends
  // a line. An LF at `i` follows the LF of the last line end (or the piece's
  // first byte), so no pair is missed or counted twice.
  uint64_t masks[kMasksAtOnce];
  for (size_t group = i; group < size; group += 64 * kMasksAtOnce) {
    const std::string_view part(data + group, std::min(size - group, 64 * kMasksAtOnce));
    const size_t count = ByteMasks(part, '\n', '\n', masks, kMasksAtOnce);
    for (size_t j = 0; j < count; ++j) {
      const size_t base = group + 64 * j;
      for (uint64_t lfs = masks[j]; lfs != 0; lfs &= lfs - 1) {
        const size_t lf = base + static_cast<size_t>(__builtin_ctzll(lfs));
        if (lf == 0 || data[lf - 1] != '\r') continue;
        if (!CompleteLine(data, i, lf - 1)) return false;
        i = lf + 1;
      }
    }
  }
  if (i < size) {
    // The rest belongs to the open line; a CR at the very end may be the
    // first half of its line end.
    if (data[size - 1] == '\r') {
      Take(data + i, size - i - 1);
      held_cr_ = true;
      line_open_ = true;
    } else {
      Take(data + i, size - i);
    }
  }
  return true;
}

bool LineSplitter::CompleteLine(const char* data, size_t from, size_t cr) {
  // A whole line in this piece is handed on where it stands.
  if (!line_open_) return sink_->Line(std::string_view(data + from, std::min(cr - from, keep_)));
  Take(data + from, cr - from);
  return EndLine();
}

void LineSplitter::Take(const char* data, size_t size) {
  if (size == 0) return;
  line_open_ = true;
  if (head_.size() < keep_) head_.append(data, std::min(size, keep_ - head_.size()));
}

bool LineSplitter::EndLine() {
  bool go_on = sink_->Line(head_);
  head_.clear();
  line_open_ = false;
  return go_on;
}

}  // namespace citewalk
