// The records of a table that live in its file (a RecordStore): a read
// window of records read ahead, new records collected in a block before
// they are written (for a table told to collect them), and deletion marks
// kept in memory until they are written or packed away.
//
// Records 1..on_disk() are in the file. A collected new record waits in the
// block (up to a block's size) and counts only once written. Every read
// flushes the block first, so the window never misses a record. Records
// 1..marked_through() read as deleted.
#ifndef CITEWALK_TABLES_FILE_RECORDS_H_
#define CITEWALK_TABLES_FILE_RECORDS_H_

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "runtime/runtime_error.h"
#include "tables/dbf_layout.h"
#include "tables/record_store.h"
#include "tables/table_file.h"

namespace citewalk {

class FileRecords final : public RecordStore {
 public:
  FileRecords(TableFile* file, uint32_t on_disk) : file_(file), on_disk_(on_disk) {}

  uint32_t on_disk() const { return on_disk_; }
  uint32_t marked_through() const { return marked_through_; }
  // New records wait in a block from now on (the scratch line table's).
  void CollectNewRecords(bool collect) { collect_ = collect; }

  // The verbs.
  Status Reach(uint32_t recno) override {
    const char* bytes = nullptr;
    return Read(recno, &bytes);
  }
  void Copy(uint32_t recno, char* out, size_t length) const override;
  std::string_view Kept(uint32_t recno) const override;
  // A record in the file is written in place; a new one right away or into
  // the block. A new record whose write failed stays in the block, and a
  // later write of the same record replaces it there, so that the rows in
  // the file keep to the count.
  Status Write(uint32_t recno, std::string_view record, bool* taken) override {
    *taken = recno > on_disk_;
    if (recno == on_disk_ + 1 && pending_.empty() && !collect_) {
      Status s = file_->WriteAt(file_->RecordOffset(recno), record.data(), record.size());
      if (s.ok()) {
        ++on_disk_;
      } else {
        pending_.assign(record);
      }
      return s;
    }
    Status s = WriteFurther(recno, record);
    if (s.ok()) *taken = true;
    return s;
  }
  size_t Append(const std::string_view*, size_t) override { return 0; }
  Status Flush() override;
  Status Secure(uint32_t) override { return Status::Ok(); }
  void MarkDeleted(uint32_t through) override {
    marked_through_ = through;
    DropWindow();
  }
  // Closes up the live records in their old order and writes the header of
  // the smaller table. When a write fails the file keeps all `count`
  // records and the marks stay.
  Status Pack(uint32_t count, uint32_t* kept) override;
  Status Seek(uint32_t first, uint32_t last, const FieldDef& field, std::string_view needle,
              const std::function<bool()>& cancelled, uint32_t* hit, bool* was_cancelled) override;
  Status Close(uint32_t* count) override;

  // The bytes of record `recno` (1..on_disk()), read into the window when
  // it lies outside.
  Status Read(uint32_t recno, const char** bytes) {
    if (pending_.empty() && InWindow(recno)) {
      *bytes = window_.data() + static_cast<size_t>(recno - window_first_) * length();
      return Status::Ok();
    }
    return ReadIntoWindow(recno, bytes);
  }
  void DropWindow() { window_count_ = 0; }
  // Records 1..`on_disk` are in the file, nothing waits and nothing is marked.
  void Reset(uint32_t on_disk);

 private:
  size_t length() const { return file_->record_length(); }
  bool InWindow(uint32_t recno) const {
    return recno >= window_first_ && recno - window_first_ < window_count_;
  }
  uint32_t RecordsPerBlock() const;
  Status ReadIntoWindow(uint32_t recno, const char** bytes);
  Status WriteFurther(uint32_t recno, std::string_view record);
  // Writes the marks kept in memory.
  Status WriteDeleteMarks();

  TableFile* file_;
  uint32_t on_disk_;
  uint32_t marked_through_ = 0;
  bool collect_ = false;
  std::string pending_;  // new records after on_disk_, not yet written
  std::string window_;   // records read ahead
  uint32_t window_first_ = 0;
  uint32_t window_count_ = 0;
};

}  // namespace citewalk

#endif  // CITEWALK_TABLES_FILE_RECORDS_H_
