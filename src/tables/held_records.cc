#include "tables/held_records.h"

#include <algorithm>
#include <cstring>

namespace citewalk {

std::string_view HeldRecords::Kept(std::string_view record) {
  size_t end = record.size();
  while (end > 0 && record[end - 1] == ' ') --end;
  return record.substr(0, end);
}

size_t HeldRecords::KeptLength(char flag, std::string_view body) {
  size_t kept_body = Kept(body).size();
  return kept_body == 0 && flag == ' ' ? 0 : 1 + kept_body;
}

void HeldRecords::Append(char flag, std::string_view body) {
  size_t length = KeptLength(flag, body);
  spans_.push_back(Span{static_cast<uint32_t>(bytes_.size()), static_cast<uint32_t>(length)});
  if (length == 0) return;
  bytes_.push_back(flag);
  bytes_.append(body.data(), length - 1);
}

void HeldRecords::Store(uint32_t recno, std::string_view record) {
  std::string_view kept = Kept(record);
  Span& span = spans_[recno - 1];
  if (kept.size() <= span.length) {
    // In place: the bytes after the new end are left unused.
    std::memcpy(bytes_.data() + span.offset, kept.data(), kept.size());
  } else {
    span.offset = static_cast<uint32_t>(bytes_.size());
    bytes_.append(kept);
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
  return size();
}

void HeldRecords::Release() {
  std::string().swap(bytes_);
  std::vector<Span>().swap(spans_);
}

}  // namespace citewalk
