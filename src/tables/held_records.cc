#include "tables/held_records.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "text/text.h"
#include "vector/marks.h"
#include "vector/ways.h"

namespace citewalk {

size_t HeldRecords::TrimmedLength(std::string_view body) { return TrimView(body).size(); }

char* HeldRecords::Grow(size_t more) {
  if (capacity_ - size_ < more) {
    size_t capacity = std::max<size_t>(capacity_ * 2, 4096);
    while (capacity - size_ < more) capacity *= 2;
    std::unique_ptr<char[]> bytes(new char[capacity]);
    if (size_ > 0) std::memcpy(bytes.get(), bytes_.get(), size_);
    bytes_ = std::move(bytes);
    capacity_ = capacity;
  }
  return bytes_.get() + size_;
}

char* HeldRecords::Extend(size_t more) {
  char* at = Grow(more);
  size_ += more;
  return at;
}

void HeldRecords::PutRecords(char* bytes, const Span* spans, const std::string_view* bodies,
                             const uint8_t* starts, size_t segments, size_t count) {
  for (size_t s = 0; s < segments; ++s) {
    // The records from a segment's start on go on from one another up to
    // the first that keeps nothing, or to the next segment.
    const size_t first = starts[s];
    size_t end = s + 1 < segments ? starts[s + 1] : count;
    while (spans[end - 1].length == 0) --end;
    const char* from = bodies[first].data();
    const char* to = bodies[end - 1].data() + (spans[end - 1].length - 1);
    CopyRun(bytes + spans[first].offset + 1, from, static_cast<size_t>(to - from));
    // Then the flags, over the LFs of the line ends copied.
    for (size_t k = first; k < end; ++k) bytes[spans[k].offset] = ' ';
  }
}

size_t HeldRecords::Append(const std::string_view* bodies, size_t count, size_t budget,
                           bool one_block, LineBlock* block) {
  // A block of nothing but line ends holds a record per two bytes, each
  // counted with its span: the most a block's records can take.
  if (block != nullptr && block->bytes != nullptr && spans_.empty() &&
      block->size / 2 * (2 + sizeof(Span)) <= budget) {
    bytes_ = std::move(block->bytes);
    capacity_ = block->size;
    size_ = 0;
    line_end_bytes_ = 0;
  }
  const bool in_place = InPlace(bodies, count);
  size_t added = 0;
  while (added < count) {
    const size_t run = std::min(count - added, kRunRecords);
    const size_t fitted = in_place ? AppendInPlace(bodies + added, run, budget)
                                   : AppendRun(bodies + added, run, budget, one_block);
    added += fitted;
    if (fitted < run) break;
  }
  return added;
}

namespace {

// The shortest line copied together with the one before it. The CR left
// between them is memory the budget does not count; for a line this long
// or longer it is at most a few per cent of what the record takes, and a
// shorter line costs little to copy on its own.
constexpr size_t kJoinedLength = 16;

}  // namespace

size_t HeldRecords::AppendRun(const std::string_view* bodies, size_t count, size_t budget,
                              bool one_block) {
  // First where each record goes and what it keeps, and how many fit. A
  // record of blanks keeps nothing, not even its flag. The budget counts
  // the records' own bytes only.
  static_assert(kRunRecords <= 256);
  Span spans[kRunRecords];
  uint8_t starts[kRunRecords];  // the records that start a segment
  size_t segments = 0;
  size_t used = bytes_used();
  size_t offset = size_;
  size_t line_ends = 0;
  // Where a body that goes on from the one before, kept whole, would start.
  const char* next_joins = nullptr;
  size_t fitted = 0;
  for (; fitted < count; ++fitted) {
    const std::string_view body = bodies[fitted];
    size_t length;
    if (body.data() == next_joins && body.size() >= kJoinedLength && body.back() != ' ') {
      // Most lines: kept whole, and after the one before with the CR of the
      // line end between them.
      length = 1 + body.size();
      used += length + sizeof(Span);
      if (used > budget) break;
      ++offset;
      ++line_ends;
      next_joins = body.data() + body.size() + 2;
    } else {
      const bool whole = !body.empty() && body.back() != ' ';
      const size_t kept_body = whole ? body.size() : TrimmedLength(body);
      length = kept_body == 0 ? 0 : 1 + kept_body;
      used += length + sizeof(Span);
      if (used > budget) break;
      if (length != 0) starts[segments++] = static_cast<uint8_t>(fitted);
      next_joins = one_block && whole ? body.data() + body.size() + 2 : nullptr;
    }
    spans[fitted] = Span{static_cast<uint32_t>(offset), static_cast<uint32_t>(length)};
    offset += length;
  }
  if (fitted == 0) return 0;

  // Room for them all at once, as much as appending them one by one would
  // have made; then the bytes.
  const size_t first = spans_.size();
  if (spans_.capacity() < first + fitted) {
    size_t capacity = std::max<size_t>(spans_.capacity(), 1);
    while (capacity < first + fitted) capacity *= 2;
    spans_.reserve(capacity);
  }
  spans_.insert(spans_.end(), spans, spans + fitted);
  if (offset > size_) {
    Grow(offset - size_);
    PutRecords(bytes_.get(), spans, bodies, starts, segments, fitted);
    size_ = offset;
    line_end_bytes_ += line_ends;
  }
  return fitted;
}

bool HeldRecords::InPlace(const std::string_view* bodies, size_t count) const {
  if (count == 0 || bytes_ == nullptr) return false;
  // Compared as addresses: the bodies may lie in other memory altogether.
  const uintptr_t free = reinterpret_cast<uintptr_t>(bytes_.get()) + size_;
  const uintptr_t end = reinterpret_cast<uintptr_t>(bytes_.get()) + capacity_;
  const uintptr_t first = reinterpret_cast<uintptr_t>(bodies[0].data());
  const uintptr_t last = reinterpret_cast<uintptr_t>(bodies[count - 1].data());
  // Bodies split in order from one block rise through it.
  return first > free && last >= first && last + bodies[count - 1].size() <= end;
}

size_t HeldRecords::AppendInPlace(const std::string_view* bodies, size_t count, size_t budget) {
  Span spans[kRunRecords];
  char* const bytes = bytes_.get();
  size_t used = bytes_used();
  size_t end = size_;  // past the last record's bytes
  size_t between = 0;
  size_t fitted = 0;
  // The bodies lie in order in the memory from the first one's flag byte
  // on, so a run whose bytes and spans all keep to the budget is not
  // checked line by line.
  const size_t span_of_run = static_cast<size_t>(bodies[count - 1].data() - bodies[0].data()) +
                             bodies[count - 1].size() + 1;
  const bool within = used + span_of_run + count * sizeof(Span) <= budget;
  for (; fitted < count; ++fitted) {
    const std::string_view body = bodies[fitted];
    const size_t kept_body = body.empty() || body.back() != ' ' ? body.size() : TrimmedLength(body);
    const size_t length = kept_body == 0 ? 0 : 1 + kept_body;
    if (!within) {
      used += length + sizeof(Span);
      if (used > budget) break;
    }
    if (length == 0) {
      spans[fitted] = Span{static_cast<uint32_t>(end), 0};
      continue;
    }
    const size_t offset = static_cast<size_t>(body.data() - bytes) - 1;
    bytes[offset] = ' ';
    spans[fitted] = Span{static_cast<uint32_t>(offset), static_cast<uint32_t>(length)};
    between += offset - end;
    end = offset + length;
  }
  spans_.insert(spans_.end(), spans, spans + fitted);
  size_ = end;
  line_end_bytes_ += between;
  return fitted;
}

void HeldRecords::Store(uint32_t recno, std::string_view record) {
  std::string_view kept = TrimView(record);
  Span& span = spans_[recno - 1];
  if (kept.size() <= span.length) {
    // In place: the bytes after the new end are left unused.
    if (!kept.empty()) std::memcpy(bytes_.get() + span.offset, kept.data(), kept.size());
  } else {
    span.offset = static_cast<uint32_t>(size_);
    std::memcpy(Extend(kept.size()), kept.data(), kept.size());
    in_order_ = in_order_ && recno == size();
  }
  span.length = static_cast<uint32_t>(kept.size());
}

void HeldRecords::CopyOut(uint32_t recno, char* out, size_t length) const {
  std::string_view kept = Kept(recno);
  size_t n = std::min(kept.size(), length);
  // An empty record may have no bytes behind it at all (nothing held yet).
  if (n > 0) std::memcpy(out, kept.data(), n);
  std::memset(out + n, ' ', length - n);
}

uint32_t HeldRecords::RemoveDeleted(uint32_t marked_through) {
  if (marked_through >= size()) {
    // All gone: the memory is kept for the records that come next.
    size_ = 0;
    line_end_bytes_ = 0;
    spans_.clear();
    in_order_ = true;
    return 0;
  }
  HeldRecords kept_records;
  for (uint32_t recno = marked_through + 1; recno <= size(); ++recno) {
    std::string_view kept = Kept(recno);
    if (!kept.empty() && kept[0] == '*') continue;
    kept_records.spans_.push_back(
        Span{static_cast<uint32_t>(kept_records.size_), static_cast<uint32_t>(kept.size())});
    if (!kept.empty()) std::memcpy(kept_records.Extend(kept.size()), kept.data(), kept.size());
  }
  *this = std::move(kept_records);
  return size();
}

void HeldRecords::Release() {
  bytes_.reset();
  size_ = 0;
  line_end_bytes_ = 0;
  capacity_ = 0;
  std::vector<Span>().swap(spans_);
  in_order_ = true;
}

uint32_t HeldRecords::Find(uint32_t first, uint32_t last, size_t from, size_t to,
                           std::string_view needle) const {
  if (needle.empty() || first > last || last > size()) return 0;
  if (!in_order_) return FindEach(first, last, from, to, needle);
  const size_t begin = spans_[first - 1].offset;
  const size_t end = spans_[last - 1].offset + spans_[last - 1].length;
  const std::string_view block(bytes_.get() + begin, end - begin);
  size_t index = first - 1;  // the record the scan has reached
  size_t scan = 0;           // where the search goes on within the block
  while (scan < block.size()) {
    const char* hit = FindBytes(block.substr(scan), needle);
    if (hit == nullptr) return 0;
    const size_t at = static_cast<size_t>(hit - bytes_.get());
    // The record of the hit: the last one up to `last` that starts at or
    // before it, found by halving (the offsets rise with the records).
    const Span* const spans = spans_.data();
    const Span* const past =
        std::upper_bound(spans + index + 1, spans + last, at,
                         [](size_t offset, const Span& span) { return offset < span.offset; });
    index = static_cast<size_t>(past - spans) - 1;
    const Span& span = spans_[index];
    // A hit across two records, in a record's flag byte or outside the
    // field does not count; the search goes on after its first byte.
    const size_t field_end = span.offset + std::min<size_t>(span.length, to);
    if (at >= span.offset + from && at + needle.size() <= field_end) {
      return static_cast<uint32_t>(index + 1);
    }
    scan = at - begin + 1;
  }
  return 0;
}

bool HeldRecords::FoundIn(const Span& span, size_t from, size_t to, std::string_view needle) const {
  if (span.length <= from) return false;
  const char* value = bytes_.get() + span.offset + from;
  const size_t length = (span.length < to ? span.length : to) - from;
  if (needle.empty() || needle.size() > length) return false;
  // A marker mostly stands near the start of its line (the row markers of
  // a results page). Where the processor compares 16 bytes at once and
  // the line has the bytes, the first positions are taken sixteen at a
  // time here, and only the marked ones are compared in full.
  size_t i = 0;
  if (Has16ByteCompares()) {
    const size_t starts = length - needle.size() + 1;  // positions a match can start at
    for (; i < kNearStart && i + 16 <= starts; i += 16) {
      for (uint32_t marks = PairMarks16(value + i, needle.front(), needle.back(), needle.size());
           marks != 0; marks &= marks - 1) {
        const size_t at = i + static_cast<size_t>(std::countr_zero(marks));
        if (SameBytes(value + at, needle.data(), needle.size())) return true;
      }
    }
  }
  return FoundFrom(value, length, i, needle);
}

bool HeldRecords::FoundFrom(const char* value, size_t length, size_t i, std::string_view needle) {
  const size_t starts = length - needle.size() + 1;  // positions a match can start at
  if constexpr (kWordMarksInOrder) {
    for (; i < starts && i < kNearStart && i + 8 <= length; i += 8) {
      for (uint64_t marks = WordMarks(value + i, needle[0]); marks != 0; marks &= marks - 1) {
        const size_t at = i + static_cast<size_t>(std::countr_zero(marks)) / 8;
        if (at >= starts) return false;
        if (SameBytes(value + at, needle.data(), needle.size())) return true;
      }
    }
  }
  for (; i < starts && i < kNearStart; ++i) {
    if (SameBytes(value + i, needle.data(), needle.size())) return true;
  }
  if (i >= starts) return false;
  return FindBytes(std::string_view(value + i, length - i), needle) != nullptr;
}

uint32_t HeldRecords::FindEach(uint32_t first, uint32_t last, size_t from, size_t to,
                               std::string_view needle) const {
  for (uint32_t recno = first; recno <= last; ++recno) {
    std::string_view kept = Kept(recno);
    if (kept.size() <= from) continue;
    std::string_view value = kept.substr(from, std::min(kept.size(), to) - from);
    if (FindBytes(value, needle) != nullptr) return recno;
  }
  return 0;
}

}  // namespace citewalk
