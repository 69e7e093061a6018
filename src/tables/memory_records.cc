#include "tables/memory_records.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "text/text.h"

namespace citewalk {

namespace {

constexpr size_t kBlockBytes = 64 * 1024;
constexpr uint32_t kSeekPollRecords = 4096;

}  // namespace

uint32_t MemoryRecords::SeekFurther(uint32_t first, uint32_t last_record, const FieldDef& field,
                                    std::string_view needle, const std::function<bool()>& cancelled,
                                    bool* was_cancelled) const {
  // A record keeps its bytes without trailing blanks. A needle that does not
  // end in a blank can only match within those bytes, and the records are
  // searched as one block, a few thousand at a time; one that does end in a
  // blank is looked for in the whole field.
  const size_t from = static_cast<size_t>(field.offset);
  const size_t to = from + static_cast<size_t>(field.width);
  const bool ends_in_blank = !needle.empty() && needle.back() == ' ';
  const uint32_t count = std::min(size(), last_record);
  for (; first <= count;) {
    const uint32_t last = std::min(count, first + (kSeekPollRecords - 1));
    const uint32_t found = ends_in_blank ? SeekPadded(first, last, field, needle)
                                         : held_.Find(first, last, from, to, needle);
    if (found != 0) return found;
    if (last - first + 1 == kSeekPollRecords && cancelled && cancelled()) {
      *was_cancelled = true;
      return last;
    }
    first = last + 1;
  }
  return 0;
}

uint32_t MemoryRecords::SeekPadded(uint32_t first, uint32_t last, const FieldDef& field,
                                   std::string_view needle) const {
  std::string whole(static_cast<size_t>(field.offset + field.width), ' ');
  for (uint32_t recno = first; recno <= last; ++recno) {
    held_.CopyOut(recno, whole.data(), whole.size());
    std::string_view value(whole.data() + field.offset, static_cast<size_t>(field.width));
    if (Contains(needle, value)) return recno;
  }
  return 0;
}

Status MemoryRecords::Write(uint32_t recno, std::string_view record, bool* taken) {
  *taken = true;
  if (recno > size()) {
    const std::string_view body = record.substr(1);
    if (held_.Append(&body, 1, SIZE_MAX) == 1) held_.Store(recno, record);
  } else {
    held_.Store(recno, record);
  }
  changed_ = true;
  return Status::Ok();
}

Status MemoryRecords::Pack(uint32_t count, uint32_t* kept) {
  *kept = held_.RemoveDeleted(marked_through_);
  marked_through_ = 0;
  if (*kept != count) {
    changed_ = true;
    // The header the close writes: this count, dated today.
    char today[3];
    TodayBytes(today);
    file_->NoteHeaderDue(today);
  }
  return Status::Ok();
}

Status MemoryRecords::Secure(uint32_t count) {
  TableFile& file = *file_;
  const uint64_t size = file.RecordOffset(count + 1) + 1;  // the end-of-file byte included
  if (size == reserved_) return Status::Ok();
  // Room beyond what the records need goes back, as a pack gives it back;
  // but while the disk has room to spare, what goes back could not make any
  // other write fail, and giving it back only to take it again at the next
  // larger page costs a disk operation each time. The close cuts the file.
  if (size < reserved_ && file.HasRoomToSpare()) return Status::Ok();
  Status s = size > reserved_ ? file.Reserve(size) : file.Cut(size);
  if (!s.ok()) return s;
  reserved_ = size;
  return Status::Ok();
}

Status MemoryRecords::WriteAll(uint32_t* written) const {
  TableFile& file = *file_;
  *written = 0;
  const size_t length = file.record_length();
  const uint32_t per_block = std::max<uint32_t>(1, static_cast<uint32_t>(kBlockBytes / length));
  const uint32_t count = size();
  std::string block;
  for (uint32_t first = 1; first <= count; first += per_block) {
    const uint32_t n = std::min(per_block, count - first + 1);
    block.resize(static_cast<size_t>(n) * length);
    for (uint32_t i = 0; i < n; ++i) Copy(first + i, block.data() + i * length, length);
    Status s = file.WriteAt(file.RecordOffset(first), block.data(), block.size());
    if (!s.ok()) return s;
    *written += n;
  }
  return Status::Ok();
}

// Writes the file the rules would have left: the records, the header with
// the count and the date of its last write (today after an append), 0x1A
// and the cut.
Status MemoryRecords::Close(uint32_t* count) {
  Status first;
  if (changed_) {
    uint32_t written = 0;
    first = WriteAll(&written);
    if (!first.ok()) {
      *count = written;
      file_->NoteAppended();
    }
    char date[3];
    if (file_->header_behind()) {
      TodayBytes(date);
    } else {
      std::copy_n(file_->header_date(), 3, date);
    }
    Status s = file_->WriteClosingHeader(count, date);
    if (first.ok()) first = s;
  }
  Release(false);
  return first;
}

void MemoryRecords::Release(bool changed) {
  held_.Release();
  marked_through_ = 0;
  changed_ = changed;
  reserved_ = 0;
}

}  // namespace citewalk
