// One open DBF table file (version 3 layout, no memo): its fields, its
// record count and one current record.
//
// The table is held exclusively from Create()/Open() to Close(). Bytes reach
// the file on these rules:
//   - the 32-byte header (count, today's date) is written at creation, by a
//     pack that removed records, and by Close() after an append; each header
//     write puts 0x1A after the last record and cuts the file there;
//   - the current record is written when the table leaves it (a move, the
//     next append, a pack, Close()); a table told to KeepInMemory() (the
//     scratch line table) may collect appended records and write them in
//     blocks, all on disk whenever it moves away from the end or is closed;
//   - DeleteAll() marks every record; the marks are kept in memory and reach
//     the file at Close() unless a pack removes the records first;
//   - Close() flushes the file to disk.
// A table told to KeepInMemory() holds its records in memory instead while
// they fit in the budget: nothing outside can open the file while the table
// holds it, so the file only has to be right when the table lets it go.
// Close() then writes exactly the bytes the rules above would have left
// (header with the count and the date of its last write, the records, 0x1A).
// A table that outgrows the budget writes its records to the file and goes
// on there; it comes back to memory when a pack empties it.
// Record numbers run from 1 to record_count(); record_count() + 1 is the
// end-of-file position, where every field reads blank.
//
// Failures come back as RuntimeErrors of the table driver without call
// levels; the work areas add them.
#ifndef CITEWALK_TABLES_DBF_TABLE_H_
#define CITEWALK_TABLES_DBF_TABLE_H_

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file.h"
#include "runtime/runtime_error.h"
#include "tables/held_records.h"
#include "tables/short_moves.h"
#include "text/text.h"

namespace citewalk {

struct FieldDef {
  std::string name;  // upper case, at most 10 bytes
  char type = 'C';   // 'C' or 'N'
  int width = 0;
  int decimals = 0;
  int offset = 0;  // position in the record; byte 0 is the deletion flag
};

class DbfTable {
 public:
  ~DbfTable();  // closes as Close() does, ignoring failures
  DbfTable(const DbfTable&) = delete;
  DbfTable& operator=(const DbfTable&) = delete;

  // Creates `file_name` (replacing any file) with `fields`, whose offsets
  // are filled in here. Failure: the "Create error" with the OS code.
  static Status Create(const std::string& file_name, std::vector<FieldDef> fields,
                       std::unique_ptr<DbfTable>* table);
  // Opens an existing table for reading and writing, held exclusively,
  // positioned on record 1. Failure: the "Open error" with the OS code.
  static Status Open(const std::string& file_name, std::unique_ptr<DbfTable>* table);

  // Keeps the records in memory, up to `budget` bytes, from now on when the
  // table is empty and again whenever a pack empties it.
  void KeepInMemory(size_t budget);
  bool in_memory() const { return in_memory_; }

  const std::string& file_name() const { return file_name_; }
  const std::vector<FieldDef>& fields() const { return fields_; }
  // Bytes of a record after its deletion flag.
  size_t body_length() const { return record_length_ - 1u; }
  // Index of the field named `upper_name`, or -1.
  int FieldIndex(std::string_view upper_name) const;
  uint32_t record_count() const { return record_count_; }
  uint32_t recno() const { return current_; }
  bool eof() const { return current_ > record_count_; }

  // Moves to `recno` (1..count, or count + 1 for the end-of-file position).
  Status GoTo(uint32_t recno);
  // The usual case of GoTo(recno() + 1), done in place: a table with
  // nothing to write whose next record is held in memory, or in the file and
  // in the read window, moves to it (the record is copied as GoTo() copies
  // it) and returns true. Returns false, with nothing done, when GoTo() must
  // take the move.
  bool NextInWindow() {
    const uint32_t next = current_ + 1;
    if (record_changed_ || !appends_.empty() || next > record_count_) return false;
    if (in_memory_) {
      MoveHeld(next);
      return true;
    }
    if (next < window_first_ || next - window_first_ >= window_count_) return false;
    std::memcpy(record_.data(),
                window_.data() + static_cast<size_t>(next - window_first_) * record_length_,
                record_length_);
    current_ = next;
    return true;
  }
  // Adds a record after the last one and makes it current: all blanks, or
  // with `body` (cut or blank-padded) as the bytes after the deletion flag.
  Status AppendBlank();
  Status AppendRecord(std::string_view body);
  // Makes sure the records appended so far can reach the file, so that a
  // full disk or a file-size limit shows now, as it would if every record
  // had been written at its append: a table in the file writes the records
  // it collects, a table in memory reserves the file room they will take
  // (one call when that room changes). The text load calls it at its end.
  Status SecureAppended();
  // The text load's way for its lines: appends `bodies` (each at most
  // body_length() bytes) in order, each as AppendRecord() does, while the
  // table keeps its records in memory and has room for them. Returns how
  // many it appended; AppendRecord() must take the rest. Several bodies at
  // once are lines split in order from one block of memory at their CR LF
  // line ends, as a LineSplitter hands them on (HeldRecords::Append()).
  size_t AppendHeld(const std::string_view* bodies, size_t count);

  // The bytes of a field of the current record; blanks at end of file.
  // Inline: the URL list reads two fields of every row.
  std::string_view FieldBytes(int index) const {
    EnsureRecord();
    const FieldDef& field = fields_[static_cast<size_t>(index)];
    return std::string_view(record_).substr(static_cast<size_t>(field.offset),
                                            static_cast<size_t>(field.width));
  }
  // The same without the field's trailing blanks; a record held in memory
  // is read where it is kept, without making up its padding.
  std::string_view FieldKept(int index) const {
    const FieldDef& field = fields_[static_cast<size_t>(index)];
    if (in_memory_ && !record_ready_ && !eof()) {
      // The record is unchanged since it was held (a change makes it
      // ready). Its kept bytes end in a byte other than a blank, so a field
      // that reaches their end has nothing to trim.
      const std::string_view kept = held_.Kept(current_);
      const size_t offset = static_cast<size_t>(field.offset);
      const size_t end = offset + static_cast<size_t>(field.width);
      if (kept.size() <= offset) return std::string_view();
      if (kept.size() <= end) return kept.substr(offset);
      return TrimView(kept.substr(offset, end - offset));
    }
    return TrimView(FieldBytes(index));
  }
  // Stores `bytes` into a field of the current record, cut to the field's
  // width or blank-padded to it (ignored at end of file). A field of the
  // citation table takes a few fixed-size moves.
  void SetFieldBytes(int index, std::string_view bytes) {
    if (eof()) return;
    EnsureRecord();
    const FieldDef& field = fields_[static_cast<size_t>(index)];
    const size_t width = static_cast<size_t>(field.width);
    const size_t keep = bytes.size() < width ? bytes.size() : width;
    char* at = record_.data() + field.offset;
    CopyShort(at, bytes.data(), keep);
    FillBlanks(at + keep, width - keep);
    record_changed_ = true;
  }

  // Marks every record deleted; ends at end of file.
  Status DeleteAll();
  // Removes the deleted records, then stands on record 1 (or end of file).
  Status Pack();
  // From the current record on, moves to the first record whose field holds
  // `needle` (an empty needle matches nothing), or to end of file.
  // `cancelled` is polled every few thousand records; when it fires the
  // search stops where it is and *was_cancelled is set.
  Status SeekContaining(int index, std::string_view needle, const std::function<bool()>& cancelled,
                        bool* was_cancelled);
  // The quick way for a continued search in a table held in memory: from
  // the record after the current one, as GoTo(recno() + 1) and then
  // SeekContaining() would, when nothing is pending, the needle does not
  // end in a blank and the rest of the table is searched without a cancel
  // poll. Sets *found and returns true; false, with nothing done, when the
  // general way must take it.
  bool SeekNextHeld(int index, std::string_view needle, bool* found) {
    // The row loop's continues mostly find their line in the very next
    // record. A hit in its kept bytes is a hit in the padded field, and a
    // search that stops at its first record has nothing to poll for.
    if (in_memory_ && !record_changed_ && appends_.empty() && current_ < record_count_) {
      const FieldDef& field = fields_[static_cast<size_t>(index)];
      const size_t from = static_cast<size_t>(field.offset);
      if (held_.Holds(current_ + 1, from, from + static_cast<size_t>(field.width), needle)) {
        ++current_;  // MoveHeld() to a record that exists
        record_ready_ = false;
        *found = true;
        return true;
      }
    }
    return SeekNextHeldFurther(index, needle, found);
  }
  // Writes what is pending and the header after an append, commits the file
  // to the disk when anything was written to it since the open, and
  // releases it; the table is closed even when a write fails. `commit`
  // false: the file is deleted next, so it is not committed.
  Status Close(bool commit = true);

 private:
  DbfTable(std::string file_name, platform::NativeFile file, std::vector<FieldDef> fields);

  uint64_t RecordOffset(uint32_t recno) const;
  Status WriteAt(uint64_t offset, const char* data, size_t size);
  // Notes a write of `size` bytes at `offset`: the file has been written
  // since the open and is at least that long.
  void NoteWrite(uint64_t offset, size_t size) {
    written_ = true;
    if (file_size_ >= 0 && static_cast<int64_t>(offset + size) > file_size_) {
      file_size_ = static_cast<int64_t>(offset + size);
    }
  }
  // WriteAt() after its first write of the `size` bytes at `data`, which
  // wrote `n` of them (an error when 0 or less, with the OS code `code`).
  Status WriteRest(uint64_t offset, const char* data, size_t size, int64_t n, int code);
  Status ReadAt(uint64_t offset, char* data, size_t size);
  Status WriteHeader();
  // The header written by a close; when there is no room for the
  // end-of-file byte past the last record, it takes that record's place.
  Status WriteClosingHeader(const char date[3]);
  // Flushes the file to disk and closes it; returns `first`, or the flush's
  // write error when `first` is ok.
  Status SyncAndRelease(Status first, bool commit);
  Status WriteHeaderDated(const char date[3]);
  // Memory mode: starts it on an empty table; writes the records to the file
  // and goes on there; writes the whole file at Close().
  void EnterMemory();
  Status Spill();
  Status WriteHeldRecords(uint32_t* written);
  Status CloseFromMemory(bool commit);
  // SeekNextHeld() past its first look at the next record.
  bool SeekNextHeldFurther(int index, std::string_view needle, bool* found);
  // Makes record_ hold the current record (memory mode fills it lazily).
  void EnsureRecord() const {
    if (!record_ready_) FillRecord();
  }
  void FillRecord() const;
  // Memory mode: moves to `recno` or to end of file.
  void MoveHeld(uint32_t recno) {
    current_ = recno == 0 || recno > record_count_ ? record_count_ + 1 : recno;
    record_changed_ = false;
    record_ready_ = false;
  }
  bool HeldSeek(const FieldDef& field, std::string_view needle,
                const std::function<bool()>& cancelled, bool* was_cancelled);
  // The first record from `first` to `last` whose field, blank-padded,
  // holds `needle`, or 0: for a needle that ends in a blank.
  uint32_t HeldSeekPadded(uint32_t first, uint32_t last, const FieldDef& field,
                          std::string_view needle) const;
  // Writes the current record if it was changed (into the append block when
  // it is a new record).
  Status LeaveCurrent();
  Status FlushAppends();
  // FlushAppends() for the one new `record` when nothing else is held:
  // written from where it is; held in the append block when the write fails.
  Status WriteAppended(std::string_view record);
  // LeaveCurrent(), then FlushAppends(); moves and searches mostly find
  // nothing to write.
  Status WritePending() {
    if (!record_changed_ && appends_.empty()) return Status::Ok();
    return WritePendingNow();
  }
  Status WritePendingNow();
  // Writes the deletion marks kept in memory.
  Status WriteDeleteMarks();
  // Makes the read window hold `recno`; returns a pointer to its bytes.
  Status Window(uint32_t recno, const char** record);
  void DropWindow() { window_count_ = 0; }

  std::string file_name_;
  platform::NativeFile file_;
  std::vector<FieldDef> fields_;
  uint16_t header_length_ = 0;
  uint16_t record_length_ = 0;

  uint32_t record_count_ = 0;
  uint32_t disk_records_ = 0;  // records whose bytes are in the file
  uint32_t current_ = 1;
  mutable std::string record_;  // bytes of the current record
  mutable bool record_ready_ = true;
  bool record_changed_ = false;
  bool appended_since_header_ = false;
  uint32_t deleted_through_ = 0;  // records 1..n marked, marks not yet written

  std::string appends_;  // new records after disk_records_, not yet written
  std::string window_;   // a run of records read ahead
  uint32_t window_first_ = 0;
  uint32_t window_count_ = 0;

  char header_date_[3] = {0, 0, 0};  // date bytes of the last header write
  size_t memory_budget_ = 0;         // 0: the records live in the file
  bool in_memory_ = false;
  bool memory_changed_ = false;  // the file must be written at Close()
  uint64_t reserved_ = 0;        // file room secured for the held records
  bool written_ = false;         // something was written since the open
  int64_t file_size_ = -1;       // the file's size as this table made it; -1: unknown
  HeldRecords held_;
};

}  // namespace citewalk

#endif  // CITEWALK_TABLES_DBF_TABLE_H_
