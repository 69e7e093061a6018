#include "tables/table_file.h"

#include <algorithm>
#include <utility>

#include "platform/dos_codes.h"
#include "tables/dbf_layout.h"
#include "tables/table_errors.h"

namespace citewalk {

TableFile::TableFile(std::string name, platform::NativeFile file, uint16_t header_length,
                     uint16_t record_length, const char header_date[3])
    : name_(std::move(name)),
      file_(file),
      header_length_(header_length),
      record_length_(record_length) {
  std::copy_n(header_date, 3, header_date_);
}

TableFile::~TableFile() {
  if (file_ != platform::kNoFile) platform::Close(file_);
}

Status TableFile::WriteRest(uint64_t offset, const char* data, size_t size, int64_t n, int code) {
  for (;;) {
    if (n <= 0) return Status::Error(WriteError(name_, n < 0 ? code : platform::kDiskFull));
    data += n;
    size -= static_cast<size_t>(n);
    offset += static_cast<uint64_t>(n);
    if (size == 0) return Status::Ok();
    code = 0;
    n = platform::WriteAt(file_, data, size, offset, &code);
  }
}

Status TableFile::ReadAt(uint64_t offset, char* data, size_t size) {
  while (size > 0) {
    int code = 0;
    int64_t n = platform::ReadAt(file_, data, size, offset, &code);
    if (n < 0) return Status::Error(ReadError(name_, code));
    if (n == 0) {
      std::fill_n(data, size, ' ');
      break;
    }
    data += n;
    size -= static_cast<size_t>(n);
    offset += static_cast<uint64_t>(n);
  }
  return Status::Ok();
}

Status TableFile::WriteHeader(uint32_t count, const char date[3]) {
  std::copy_n(date, 3, header_date_);
  std::string header = EncodeHeader(count, header_length_, record_length_, date);
  Status s = WriteAt(0, header.data(), header.size());
  if (!s.ok()) return s;
  const uint64_t end = RecordOffset(count + 1);
  s = WriteAt(end, &kEndOfFileByte, 1);
  if (!s.ok()) return s;
  // The file is cut after its end-of-file byte unless it already ends there.
  if (size_ != static_cast<int64_t>(end + 1)) {
    s = Cut(end + 1);
    if (!s.ok()) return s;
  }
  header_behind_ = false;
  return Status::Ok();
}

Status TableFile::WriteShrunkHeader(uint32_t old_count, uint32_t count) {
  const uint64_t end = RecordOffset(count + 1);
  char replaced = kEndOfFileByte;
  Status s = ReadAt(end, &replaced, 1);
  if (!s.ok()) return s;
  char old_date[3];
  std::copy_n(header_date_, 3, old_date);
  const bool was_behind = header_behind_;
  char today[3];
  TodayBytes(today);
  s = WriteHeader(count, today);
  if (s.ok()) return s;
  // The records past `count` are still in the file: the old header takes
  // them back. A header that was behind stays so, for the close to write.
  (void)WriteAt(end, &replaced, 1);
  (void)WriteHeader(old_count, old_date);
  header_behind_ = was_behind;
  return s;
}

Status TableFile::WriteClosingHeader(uint32_t* count, const char date[3]) {
  Status s = WriteHeader(*count, date);
  if (!s.ok() && *count > 0) {
    // No room for the end-of-file byte past the last record: it takes the
    // place of that record instead, so that the file stays a table. The
    // record is lost, and the failed write is still reported.
    --*count;
    (void)WriteHeader(*count, date);
  }
  return s;
}

Status TableFile::Reserve(uint64_t size) {
  int code = 0;
  written_ = true;
  if (!platform::Reserve(file_, size, &code)) return Status::Error(WriteError(name_, code));
  // A reservation may or may not grow the file, so its size is known again
  // only after a cut.
  size_ = -1;
  return Status::Ok();
}

Status TableFile::Cut(uint64_t size) {
  int code = 0;
  written_ = true;
  if (!platform::Truncate(file_, size, &code)) return Status::Error(WriteError(name_, code));
  size_ = static_cast<int64_t>(size);
  return Status::Ok();
}

Status TableFile::Release(Status first, bool commit) {
  if (file_ == platform::kNoFile) return first;
  int code = 0;
  // A table that was only read has nothing to commit.
  if (commit && written_ && !platform::Sync(file_, &code) && first.ok()) {
    first = Status::Error(WriteError(name_, code));
  }
  // A write the system deferred may fail only at the close.
  if (!platform::Close(file_, &code) && commit && written_ && first.ok()) {
    first = Status::Error(WriteError(name_, code));
  }
  file_ = platform::kNoFile;
  return first;
}

}  // namespace citewalk
