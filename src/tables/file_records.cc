/*
 * Keeps a table's records in its file, with three things held in memory in between: appended
 * records not yet written, a window of records read ahead, and marked_through_, up to which the
 * records count as deleted. Filling the window first flushes the pending records and then lays the
 * marks over the bytes read, so the caller sees one consistent table. Pack() and Close() settle
 * the marks, by dropping the records or by writing their flags.
 */
#include "tables/file_records.h"

#include <algorithm>
#include <cstring>

#include "platform/invariant.h"

#include "text/text.h"

namespace citewalk {

namespace {

constexpr size_t kBlockBytes = 64 * 1024;
constexpr uint32_t kSeekPollRecords = 4096;

}  // namespace

uint32_t FileRecords::RecordsPerBlock() const {
  // Blocks hold whole records: at 34 bytes each, 65536 / 34 gives 1927.
  return std::max<uint32_t>(1, static_cast<uint32_t>(kBlockBytes / length()));
}

Status FileRecords::ReadIntoWindow(uint32_t recno, const char** bytes) {
  // After the flush on_disk_ counts the collected records too; without it, a pending recno would
  // lie above on_disk_ and the unsigned count below would be 0 or wrap.
  Status s = Flush();
  if (!s.ok()) return s;
  if (!InWindow(recno)) {
    const uint32_t count = std::min(RecordsPerBlock(), on_disk_ - recno + 1);
    window_.resize(static_cast<size_t>(count) * length());
    // Emptied before the read, so a failed read leaves no half-filled window in use.
    window_count_ = 0;
    s = file_->ReadAt(file_->RecordOffset(recno), window_.data(), window_.size());
    if (!s.ok()) return s;
    for (uint32_t r = recno; r < recno + count && r <= marked_through_; ++r) {
      window_[static_cast<size_t>(r - recno) * length()] = kDeletedFlag;
    }
    window_first_ = recno;
    window_count_ = count;
  }
  *bytes = window_.data() + static_cast<size_t>(recno - window_first_) * length();
  return Status::Ok();
}

void FileRecords::Copy(uint32_t recno, char* out, size_t length) const {
  CITEWALK_INVARIANT(InWindow(recno) && length == this->length());
  std::memcpy(out, window_.data() + static_cast<size_t>(recno - window_first_) * length, length);
}

std::string_view FileRecords::Kept(uint32_t recno) const {
  CITEWALK_INVARIANT(InWindow(recno));
  return TrimView(std::string_view(
      window_.data() + static_cast<size_t>(recno - window_first_) * length(), length()));
}

Status FileRecords::WriteFurther(uint32_t recno, std::string_view record) {
  if (recno > on_disk_) {
    // Pending records follow the last one on disk without a gap: with on_disk_ 10 and 34-byte
    // records, record 12 sits at byte 34. A record already pending is replaced, a new one goes at
    // the end.
    const size_t at = static_cast<size_t>(recno - on_disk_ - 1) * length();
    if (at < pending_.size()) {
      pending_.replace(at, length(), record);
    } else {
      pending_ += record;
    }
    return collect_ && pending_.size() < kBlockBytes ? Status::Ok() : Flush();
  }
  Status s = file_->WriteAt(file_->RecordOffset(recno), record.data(), record.size());
  if (!s.ok()) return s;
  // The window is kept in step with the disk, or a later Copy() would return the old bytes.
  if (InWindow(recno)) {
    window_.replace(static_cast<size_t>(recno - window_first_) * length(), length(), record);
  }
  return Status::Ok();
}

Status FileRecords::Flush() {
  if (pending_.empty()) return Status::Ok();
  Status s = file_->WriteAt(file_->RecordOffset(on_disk_ + 1), pending_.data(), pending_.size());
  // on_disk_ and pending_ change only after the write succeeds, so a failed flush can be repeated.
  if (!s.ok()) return s;
  on_disk_ += static_cast<uint32_t>(pending_.size() / length());
  pending_.clear();
  return Status::Ok();
}

Status FileRecords::WriteDeleteMarks() {
  const uint32_t last = std::min(marked_through_, on_disk_);
  const uint32_t per_block = RecordsPerBlock();
  std::string block;
  for (uint32_t first = 1; first <= last; first += per_block) {
    const uint32_t count = std::min(per_block, last - first + 1);
    block.resize(static_cast<size_t>(count) * length());
    Status s = file_->ReadAt(file_->RecordOffset(first), block.data(), block.size());
    if (!s.ok()) return s;
    for (uint32_t i = 0; i < count; ++i) block[static_cast<size_t>(i) * length()] = kDeletedFlag;
    s = file_->WriteAt(file_->RecordOffset(first), block.data(), block.size());
    if (!s.ok()) return s;
  }
  // The marks are dropped once every block is written; an earlier failure returns with them still
  // in place.
  MarkDeleted(0);
  return Status::Ok();
}

Status FileRecords::Pack(uint32_t count, uint32_t* kept) {
  *kept = 0;
  DropWindow();
  if (marked_through_ < count) {
    // Live records close up in their old order; a record is written only
    // when it moves. Writes go to positions already read. The records
    // marked in memory are all gone and need not be read.
    const uint32_t per_block = RecordsPerBlock();
    std::string block;
    std::string moved;
    uint32_t moved_first = 0;
    for (uint32_t first = marked_through_ + 1; first <= count; first += per_block) {
      const uint32_t n = std::min(per_block, count - first + 1);
      block.resize(static_cast<size_t>(n) * length());
      Status s = file_->ReadAt(file_->RecordOffset(first), block.data(), block.size());
      if (!s.ok()) return s;
      for (uint32_t i = 0; i < n; ++i) {
        const uint32_t recno = first + i;
        const char* bytes = block.data() + static_cast<size_t>(i) * length();
        if (bytes[0] == kDeletedFlag) continue;
        ++*kept;
        // Records before the first gap stay put; after it each kept record moves, and to
        // consecutive places, so one start is enough for the run in `moved`. If record 2 of 5 is
        // deleted, 3, 4 and 5 become 2, 3 and 4, with moved_first 2.
        if (*kept == recno) continue;
        if (moved.empty()) moved_first = *kept;
        moved.append(bytes, length());
        if (moved.size() >= kBlockBytes) {
          s = file_->WriteAt(file_->RecordOffset(moved_first), moved.data(), moved.size());
          if (!s.ok()) return s;
          moved.clear();
        }
      }
    }
    if (!moved.empty()) {
      Status s = file_->WriteAt(file_->RecordOffset(moved_first), moved.data(), moved.size());
      if (!s.ok()) return s;
    }
  }
  if (*kept != count) {
    Status s = file_->WriteShrunkHeader(count, *kept);
    if (!s.ok()) return s;
  }
  Reset(*kept);
  return Status::Ok();
}

Status FileRecords::Seek(uint32_t first, uint32_t last, const FieldDef& field,
                         std::string_view needle, const std::function<bool()>& cancelled,
                         uint32_t* hit, bool* was_cancelled) {
  *hit = 0;
  uint32_t since_poll = 0;
  for (uint32_t recno = first; recno <= last; ++recno) {
    const char* bytes = nullptr;
    Status s = Read(recno, &bytes);
    if (!s.ok()) return s;
    if (Contains(needle,
                 std::string_view(bytes + field.offset, static_cast<size_t>(field.width)))) {
      *hit = recno;
      return Status::Ok();
    }
    if (++since_poll == kSeekPollRecords) {
      since_poll = 0;
      // A cancelled search also sets *hit, so the caller stands on the record reached;
      // *was_cancelled tells this from a match.
      if (cancelled && cancelled()) {
        *was_cancelled = true;
        *hit = recno;
        return Status::Ok();
      }
    }
  }
  return Status::Ok();
}

Status FileRecords::Close(uint32_t* count) {
  Status first = Flush();
  if (!first.ok()) {
    // Records that could not be written (a full disk) are given up.
    pending_.clear();
    *count = on_disk_;
    // The lowered count makes the header due, so the closing header below is written with it.
    file_->NoteAppended();
  }
  Status s = WriteDeleteMarks();
  if (first.ok()) first = s;
  if (file_->header_behind()) {
    char today[3];
    TodayBytes(today);
    s = file_->WriteClosingHeader(count, today);
    if (first.ok()) first = s;
  }
  return first;
}

// Writes nothing: the caller must already have the first `on_disk` records in place in the file.
void FileRecords::Reset(uint32_t on_disk) {
  on_disk_ = on_disk;
  marked_through_ = 0;
  pending_.clear();
  DropWindow();
}

}  // namespace citewalk
