// One open DBF table and its cursor: the current record, over one of two
// stores of the records.
//
//   - FileRecords: the records in the file, read through a window;
//   - MemoryRecords: the records held in memory, for a table told to
//     KeepInMemory() (the scratch line table) while they fit its budget.
//     Nothing outside can open the file while the table holds it, so the
//     file only has to be right when the table lets it go: Close() then
//     writes exactly the bytes the rules below would have left. A table
//     that outgrows the budget writes its records to the file and goes on
//     there; it comes back to memory when a pack empties it.
//
// Bytes reach the file on these rules:
//   - the 32-byte header (count, today's date) is written at creation, by a
//     pack that removed records, and by Close() after an append; each header
//     write puts 0x1A after the last record and cuts the file there;
//   - the current record is written when the table leaves it (a move, the
//     next append, a pack, Close()); the scratch line table may collect new
//     records and write them in blocks, all on disk whenever it moves;
//   - DeleteAll() marks every record; the marks are kept in memory and reach
//     the file at Close() unless a pack removes the records first;
//   - Close() flushes the file to disk.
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
#include "tables/dbf_layout.h"
#include "tables/file_records.h"
#include "tables/memory_records.h"
#include "tables/table_file.h"
#include "text/text.h"
#include "vector/short_moves.h"

namespace citewalk {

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

  const std::string& file_name() const { return file_.name(); }
  const std::vector<FieldDef>& fields() const { return fields_; }
  // Bytes of a record after its deletion flag.
  size_t body_length() const { return record_.size() - 1u; }
  // Index of the field named `upper_name`, or -1.
  int FieldIndex(std::string_view upper_name) const;
  uint32_t record_count() const { return record_count_; }
  uint32_t recno() const { return current_; }
  bool eof() const { return current_ > record_count_; }

  // Moves to `recno` (1..count, or count + 1 / 0 for the end-of-file
  // position), writing the record it leaves when that was changed.
  Status GoTo(uint32_t recno) {
    if (record_changed_) {
      Status s = LeaveCurrent();
      if (!s.ok()) return s;
    }
    if (in_memory_) {
      MoveHeld(recno);
      return Status::Ok();
    }
    if (recno == 0 || recno > record_count_) return GoToEnd();
    const char* bytes = nullptr;
    Status s = on_disk_.Read(recno, &bytes);
    if (!s.ok()) return s;
    std::memcpy(record_.data(), bytes, record_.size());
    current_ = recno;
    return Status::Ok();
  }
  // Adds a record after the last one and makes it current: all blanks, or
  // with `body` (cut or blank-padded) as the bytes after the deletion flag.
  Status AppendBlank() { return AppendRecord(std::string_view()); }
  Status AppendRecord(std::string_view body);
  // The text load's way for its lines: appends `bodies` (each at most
  // body_length() bytes) in order, each as AppendRecord() does, while the
  // table keeps its records in memory and has room for them. Returns how
  // many it appended; AppendRecord() must take the rest. Several bodies at
  // once are lines split in order from one block of memory at their CR LF
  // line ends, as a LineSplitter hands them on (HeldRecords::Append()).
  size_t AppendHeld(const std::string_view* bodies, size_t count);
  // Makes sure the records appended so far can reach the file, so that a
  // full disk or a file-size limit shows now, as it would if every record
  // had been written at its append: a table in the file writes the records
  // it collects, a table in memory reserves the file room they will take.
  // The text load calls it at its end.
  Status SecureAppended();

  // The bytes of a field of the current record; blanks at end of file.
  std::string_view FieldBytes(int index) const {
    if (!record_ready_) FillRecord();
    const FieldDef& field = fields_[static_cast<size_t>(index)];
    return std::string_view(record_).substr(static_cast<size_t>(field.offset),
                                            static_cast<size_t>(field.width));
  }
  // The same without the field's trailing blanks; a record held in memory
  // is read where it is kept, without making up its padding.
  std::string_view FieldKept(int index) const {
    if (record_ready_ || eof()) return TrimView(FieldBytes(index));
    // Held and unchanged since (a change makes the record ready). Its kept
    // bytes end in a byte other than a blank, so a field that reaches
    // their end has nothing to trim.
    const FieldDef& field = fields_[static_cast<size_t>(index)];
    const std::string_view kept = in_memory_records_.Kept(current_);
    const size_t offset = static_cast<size_t>(field.offset);
    const size_t end = offset + static_cast<size_t>(field.width);
    if (kept.size() <= offset) return std::string_view();
    if (kept.size() <= end) return kept.substr(offset);
    return TrimView(kept.substr(offset, end - offset));
  }
  // Stores `bytes` into a field of the current record, cut to the field's
  // width or blank-padded to it (ignored at end of file). A field of the
  // citation table takes a few fixed-size moves.
  void SetFieldBytes(int index, std::string_view bytes) {
    if (eof()) return;
    if (!record_ready_) FillRecord();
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
  // A failed write leaves the file with its records as before the pack.
  Status Pack();
  // From record `first` on, moves to the first record whose field holds
  // `needle` (an empty needle matches nothing), or to end of file.
  // `cancelled` is polled every few thousand records; when it fires the
  // search stops where it is and *was_cancelled is set.
  // The records in memory, unchanged, are searched right here: the row
  // loop's continues mostly stop at `first` itself.
  Status SeekFrom(uint32_t first, int index, std::string_view needle,
                  const std::function<bool()>& cancelled, bool* was_cancelled) {
    *was_cancelled = false;
    if (!in_memory_ || record_changed_)
      return SeekFromFurther(first, index, needle, cancelled, was_cancelled);
    const uint32_t hit = in_memory_records_.Seek(first, fields_[static_cast<size_t>(index)], needle,
                                                 cancelled, was_cancelled);
    MoveHeld(hit != 0 ? hit : record_count_ + 1);
    return Status::Ok();
  }
  // Writes what is pending and the header after an append, commits the file
  // to the disk when anything was written to it since the open, and
  // releases it; the table is closed even when a write fails. `commit`
  // false: the file is deleted next, so it is not committed.
  Status Close(bool commit = true);

 private:
  DbfTable(std::string file_name, platform::NativeFile file, uint16_t header_length,
           const char header_date[3], std::vector<FieldDef> fields, uint32_t record_count);

  // Writes the current record if it was changed: into the store it is in.
  Status LeaveCurrent();
  // LeaveCurrent(), and the new records a table in the file collects.
  Status WritePending() {
    if (!record_changed_ && (in_memory_ || !on_disk_.has_pending())) return Status::Ok();
    return WritePendingNow();
  }
  Status WritePendingNow();
  Status GoToEnd();
  // SeekFrom() for a table in the file, or one with a changed record.
  Status SeekFromFurther(uint32_t first, int index, std::string_view needle,
                         const std::function<bool()>& cancelled, bool* was_cancelled);
  // Makes record_ hold the current record of a table in memory.
  void FillRecord() const;
  // A table in memory moves to `recno` or to end of file.
  void MoveHeld(uint32_t recno) {
    current_ = recno == 0 || recno > record_count_ ? record_count_ + 1 : recno;
    record_changed_ = false;
    record_ready_ = false;
  }
  // Starts memory mode on an empty table; leaves it for the file.
  void EnterMemory();
  Status Spill();
  Status CloseFromMemory(bool commit);

  std::vector<FieldDef> fields_;
  TableFile file_;
  size_t memory_budget_ = 0;  // 0: the records live in the file
  bool in_memory_ = false;
  FileRecords on_disk_;
  MemoryRecords in_memory_records_;

  // The cursor.
  uint32_t record_count_;
  uint32_t current_;
  mutable std::string record_;        // bytes of the current record
  mutable bool record_ready_ = true;  // record_ holds them (memory mode fills it lazily)
  bool record_changed_ = false;
};

}  // namespace citewalk

#endif  // CITEWALK_TABLES_DBF_TABLE_H_
