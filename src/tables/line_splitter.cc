#include "tables/line_splitter.h"

#include <algorithm>

#include "vector/ways.h"

namespace citewalk {

namespace {

constexpr char kEndOfFile = 0x1A;

}  // namespace

LineSplitter::LineSplitter(size_t keep, Sink* sink) : keep_(keep), sink_(sink) {}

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
  // The lines that lie wholly in the piece are split off a batch at a time
  // and handed on together.
  std::string_view batch[kBatchLines];
  for (;;) {
    size_t rest = 0;
    const size_t found = SplitAtPairs(std::string_view(data + i, size - i), '\r', '\n', keep_,
                                      batch, kBatchLines, &rest);
    if (found == 0) break;
    i += rest;
    size_t k = 0;
    if (line_open_) {
      // The line began in an earlier piece; it is the first one ended.
      Take(batch[0].data(), batch[0].size());
      if (!EndLine()) return false;
      k = 1;
    }
    if (k < found && !sink_->Lines(batch + k, found - k)) return false;
    if (found < kBatchLines) break;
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

void LineSplitter::Take(const char* data, size_t size) {
  if (size == 0) return;
  line_open_ = true;
  if (head_.size() < keep_) head_.append(data, std::min(size, keep_ - head_.size()));
}

bool LineSplitter::EndLine() {
  const std::string_view line(head_);
  const bool go_on = sink_->Lines(&line, 1);
  head_.clear();
  line_open_ = false;
  return go_on;
}

}  // namespace citewalk
