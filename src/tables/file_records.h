// The records of a table that live in its file: a read window of records
// read ahead, new records collected in a block before they are written,
// and deletion marks kept in memory until they are written or packed away.
//
// Records 1..on_disk() are in the file. A new record goes after them; with
// `collect` it waits in the block (up to a block's size) and counts only
// once written. Every read flushes the block first, so the window never
// misses a record. Records 1..marked_through() read as deleted.
#ifndef CITEWALK_TABLES_FILE_RECORDS_H_
#define CITEWALK_TABLES_FILE_RECORDS_H_

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "runtime/runtime_error.h"
#include "tables/dbf_layout.h"
#include "tables/table_file.h"

namespace citewalk {

class FileRecords {
 public:
  FileRecords(TableFile* file, uint32_t on_disk) : file_(file), on_disk_(on_disk) {}

  uint32_t on_disk() const { return on_disk_; }
  bool has_pending() const { return !pending_.empty(); }
  uint32_t marked_through() const { return marked_through_; }

  // The bytes of record `recno` (1..on_disk()), read into the window when
  // it lies outside.
  Status Read(uint32_t recno, const char** bytes) {
    if (pending_.empty() && recno >= window_first_ && recno - window_first_ < window_count_) {
      *bytes = window_.data() + static_cast<size_t>(recno - window_first_) * length();
      return Status::Ok();
    }
    return ReadIntoWindow(recno, bytes);
  }
  // Writes `record` as record `recno`: in place for a record in the file;
  // for a new one, right away or, with `collect`, into the block. A new
  // record whose write failed stays in the block, and a later write of the
  // same record replaces it there, so that the rows in the file keep to
  // the count.
  Status Write(uint32_t recno, std::string_view record, bool collect) {
    if (recno == on_disk_ + 1 && pending_.empty() && !collect) {
      Status s = file_->WriteAt(file_->RecordOffset(recno), record.data(), record.size());
      if (s.ok()) {
        ++on_disk_;
      } else {
        pending_.assign(record);
      }
      return s;
    }
    return WriteFurther(recno, record, collect);
  }
  // Writes the block of new records.
  Status Flush();
  // Forgets the new records that could not be written.
  void GiveUpPending() { pending_.clear(); }

  // Records 1..`through` read as deleted from now on.
  void MarkDeleted(uint32_t through) {
    marked_through_ = through;
    DropWindow();
  }
  // Writes the marks kept in memory.
  Status WriteDeleteMarks();
  // Closes up the live records of `count` in their old order and writes
  // the header of the smaller table; *kept gives the records left. When a
  // write fails the file keeps all `count` records and the marks stay.
  Status Pack(uint32_t count, uint32_t* kept);
  // The first record from `first` to `last` whose `field` holds `needle`,
  // or 0 in *hit. `cancelled` is polled every few thousand records; when
  // it fires, *hit is the record reached and *was_cancelled is set.
  Status Seek(uint32_t first, uint32_t last, const FieldDef& field, std::string_view needle,
              const std::function<bool()>& cancelled, uint32_t* hit, bool* was_cancelled);

  void DropWindow() { window_count_ = 0; }
  // Records 1..`on_disk` are in the file, nothing waits and nothing is marked.
  void Reset(uint32_t on_disk);

 private:
  size_t length() const { return file_->record_length(); }
  uint32_t RecordsPerBlock() const;
  Status ReadIntoWindow(uint32_t recno, const char** bytes);
  Status WriteFurther(uint32_t recno, std::string_view record, bool collect);

  TableFile* file_;
  uint32_t on_disk_;
  uint32_t marked_through_ = 0;
  std::string pending_;  // new records after on_disk_, not yet written
  std::string window_;   // records read ahead
  uint32_t window_first_ = 0;
  uint32_t window_count_ = 0;
};

}  // namespace citewalk

#endif  // CITEWALK_TABLES_FILE_RECORDS_H_
