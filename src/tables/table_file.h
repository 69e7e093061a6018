// The open file of one table: positioned reads and writes of its bytes, and
// the header writes that keep it a table.
//
// Each header write stores the record count and a date, puts 0x1A after
// the last record and cuts the file there. Between an append and the next
// header write the file holds the old count and no 0x1A: header_behind()
// says so, and a closing header puts it right.
//
// Every failure comes back as the table's "Write error" or "Read error"
// with the OS code. The file is held exclusively from its open to
// Release(); a TableFile destroyed without Release() closes it without a
// commit.
#ifndef CITEWALK_TABLES_TABLE_FILE_H_
#define CITEWALK_TABLES_TABLE_FILE_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/file.h"
#include "runtime/runtime_error.h"

namespace citewalk {

class TableFile {
 public:
  TableFile(std::string name, platform::NativeFile file, uint16_t header_length,
            uint16_t record_length, const char header_date[3]);
  ~TableFile();
  TableFile(const TableFile&) = delete;
  TableFile& operator=(const TableFile&) = delete;

  const std::string& name() const { return name_; }
  bool is_open() const { return file_ != platform::kNoFile; }
  uint16_t header_length() const { return header_length_; }
  uint16_t record_length() const { return record_length_; }
  uint64_t RecordOffset(uint32_t recno) const {
    return header_length_ + static_cast<uint64_t>(recno - 1) * record_length_;
  }

  // The file was just made empty (a creation): its size is known.
  void NoteEmpty() { size_ = 0; }
  // A record was appended since the header was written.
  void NoteAppended() { header_behind_ = true; }
  bool header_behind() const { return header_behind_; }
  // A table whose file is written at its close: the header it writes is
  // to carry `date` (and the count then), as if it had been written now.
  void NoteHeaderDue(const char date[3]) {
    for (int i = 0; i < 3; ++i) header_date_[i] = date[i];
    header_behind_ = false;
  }
  // The date of the last header write (or of the header as opened).
  const char* header_date() const { return header_date_; }

  Status WriteAt(uint64_t offset, const char* data, size_t size) {
    NoteWrite(offset, size);
    if (size == 0) return Status::Ok();
    int code = 0;
    const int64_t n = platform::WriteAt(file_, data, size, offset, &code);
    if (n == static_cast<int64_t>(size)) return Status::Ok();
    return WriteRest(offset, data, size, n, code);
  }
  // Bytes beyond the end of the file read as blanks.
  Status ReadAt(uint64_t offset, char* data, size_t size);

  // The header with `count` and `date`, 0x1A after record `count`, the cut.
  Status WriteHeader(uint32_t count, const char date[3]);
  // The header write of a pack that took the table from `old_count`
  // records down to `count`, dated today. No order of its three writes
  // keeps the file sound at every point, so when one fails the header and
  // the byte that 0x1A replaced are put back, leaving the `old_count`
  // records as they were; the failure is returned.
  Status WriteShrunkHeader(uint32_t old_count, uint32_t count);
  // The header of a close, for `*count` records, dated `date`. When there is
  // no room for 0x1A past the last record it takes that record's place, and
  // *count drops by one; the failure is still returned.
  Status WriteClosingHeader(uint32_t* count, const char date[3]);

  // Makes sure the file has room for its first `size` bytes (it may grow
  // meanwhile), or cuts it to `size` bytes.
  Status Reserve(uint64_t size);
  Status Cut(uint64_t size);
  bool HasRoomToSpare() const { return platform::HasRoomToSpare(file_); }

  // Commits the file to the disk when `commit` and anything was written to
  // it since the open, and closes it. Returns `first`, or the commit's
  // failure when `first` is ok.
  Status Release(Status first, bool commit);

 private:
  // Notes a write of `size` bytes at `offset`: the file has been written
  // since the open and is at least that long.
  void NoteWrite(uint64_t offset, size_t size) {
    written_ = true;
    if (size_ >= 0 && static_cast<int64_t>(offset + size) > size_) {
      size_ = static_cast<int64_t>(offset + size);
    }
  }
  // WriteAt() after its first call, which wrote `n` of the `size` bytes at
  // `data` (a failure when 0 or less, with the OS code `code`).
  Status WriteRest(uint64_t offset, const char* data, size_t size, int64_t n, int code);

  std::string name_;
  platform::NativeFile file_;
  uint16_t header_length_;
  uint16_t record_length_;
  char header_date_[3];
  bool header_behind_ = false;
  bool written_ = false;  // something was written since the open
  int64_t size_ = -1;     // the file's size as this table made it; -1: unknown
};

}  // namespace citewalk

#endif  // CITEWALK_TABLES_TABLE_FILE_H_
