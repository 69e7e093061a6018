#include "tables/held_records.h"

#include <algorithm>
#include <cstring>

#include "text/byte_search.h"
#include "text/text.h"

namespace citewalk {

size_t HeldRecords::KeptLength(char flag, std::string_view body) {
  size_t kept_body = TrimView(body).size();
  return kept_body == 0 && flag == ' ' ? 0 : 1 + kept_body;
}

bool HeldRecords::Append(char flag, std::string_view body, size_t budget) {
  const size_t length = KeptLength(flag, body);
  if (bytes_used() + length + sizeof(Span) > budget) return false;
  const size_t offset = bytes_.size();
  spans_.push_back(Span{static_cast<uint32_t>(offset), static_cast<uint32_t>(length)});
  if (length == 0) return true;
  bytes_.push_back(flag);
  bytes_.append(body.data(), length - 1);
  return true;
}

void HeldRecords::Store(uint32_t recno, std::string_view record) {
  std::string_view kept = TrimView(record);
  Span& span = spans_[recno - 1];
  if (kept.size() <= span.length) {
    // In place: the bytes after the new end are left unused.
    std::memcpy(bytes_.data() + span.offset, kept.data(), kept.size());
  } else {
    span.offset = static_cast<uint32_t>(bytes_.size());
    bytes_.append(kept);
    in_order_ = in_order_ && recno == size();
  }
  span.length = static_cast<uint32_t>(kept.size());
}

void HeldRecords::CopyOut(uint32_t recno, char* out, size_t length) const {
  std::string_view kept = Kept(recno);
  size_t n = std::min(kept.size(), length);
  std::memcpy(out, kept.data(), n);
  std::memset(out + n, ' ', length - n);
}

uint32_t HeldRecords::RemoveDeleted(uint32_t marked_through) {
  if (marked_through >= size()) {
    // All gone: the memory is kept for the records that come next.
    bytes_.clear();
    spans_.clear();
    in_order_ = true;
    return 0;
  }
  std::string bytes;
  std::vector<Span> spans;
  for (uint32_t recno = marked_through + 1; recno <= size(); ++recno) {
    std::string_view kept = Kept(recno);
    if (!kept.empty() && kept[0] == '*') continue;
    spans.push_back(Span{static_cast<uint32_t>(bytes.size()), static_cast<uint32_t>(kept.size())});
    bytes.append(kept);
  }
  bytes_.swap(bytes);
  spans_.swap(spans);
  in_order_ = true;
  return size();
}

void HeldRecords::Release() {
  std::string().swap(bytes_);
  std::vector<Span>().swap(spans_);
  in_order_ = true;
}

uint32_t HeldRecords::Find(uint32_t first, uint32_t last, size_t from, size_t to,
                           std::string_view needle) const {
  if (needle.empty() || first > last || last > size()) return 0;
  if (!in_order_) return FindEach(first, last, from, to, needle);
  const size_t begin = spans_[first - 1].offset;
  const size_t end = spans_[last - 1].offset + spans_[last - 1].length;
  const std::string_view block = std::string_view(bytes_).substr(begin, end - begin);
  size_t index = first - 1;  // the record the scan has reached
  size_t scan = 0;           // where the search goes on within the block
  while (scan < block.size()) {
    const char* hit = FindBytes(block.substr(scan), needle);
    if (hit == nullptr) return 0;
    const size_t at = static_cast<size_t>(hit - bytes_.data());
    while (index + 1 < last && spans_[index + 1].offset <= at) ++index;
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
