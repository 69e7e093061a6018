// One open DBF table and its cursor, the current record, over one of two
// stores of its records (RecordStore): FileRecords, the records in the
// file, or MemoryRecords, the records held in memory for a table told to
// KeepInMemory() (the scratch line table) while they fit its budget. The
// store is chosen in one place (PlaceRecords()): memory from the moment
// such a table is empty, the file from the moment it outgrows the budget.
// Nothing outside can open the file while the table holds it, so a table
// in memory only has to leave the file right when it lets it go.
//
// Bytes reach the file on these rules:
//   - the 32-byte header (count, today's date) is written at creation, by a
//     pack that removed records, and by Close() after an append; each header
//     write puts 0x1A after the last record and cuts the file there;
//   - the current record is written when the table leaves it (a move, the
//     next append, a pack, Close()); the scratch line table may collect new
//     records and write them in blocks, all on disk whenever it moves;
//   - DeleteAll() marks every record; the marks reach the file at Close()
//     unless a pack removes the records first;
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
#include "tables/record_store.h"
#include "tables/table_file.h"
#include "text/text.h"
#include "vector/short_moves.h"

namespace citewalk {

class DbfTable {
  // Calls `verb` with the store that holds the records: the one place that
  // asks which (PlaceRecords() decides it). Both have the verbs of
  // RecordStore and are final, so each call goes straight to its store.
  template <typename Verb>
  decltype(auto) WithStore(Verb&& verb) {
    if (in_memory_) return verb(memory_records_);
    return verb(file_records_);
  }
  template <typename Verb>
  decltype(auto) WithStore(Verb&& verb) const {
    if (in_memory_) return verb(memory_records_);
    return verb(file_records_);
  }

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
    if (recno == 0 || recno > record_count_) return GoToEnd();
    Status s = WithStore([&](auto& store) { return store.Reach(recno); });
    if (!s.ok()) return s;
    current_ = recno;
    record_ready_ = false;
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
  // line ends, as a LineSplitter hands them on (RecordStore::Append()).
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
  // The same without the field's trailing blanks, read where the store
  // keeps the record when the cursor has not copied it.
  std::string_view FieldKept(int index) const {
    if (record_ready_ || eof()) return TrimView(FieldBytes(index));
    // Unchanged since it was reached (a change makes the record ready). Its
    // kept bytes end in a byte other than a blank, so a field that reaches
    // their end has nothing to trim.
    const FieldDef& field = fields_[static_cast<size_t>(index)];
    const std::string_view kept = WithStore([&](auto& store) { return store.Kept(current_); });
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
  [[gnu::always_inline]] Status SeekFrom(uint32_t first, int index, std::string_view needle,
                                         const std::function<bool()>& cancelled,
                                         bool* was_cancelled) {
    *was_cancelled = false;
    if (record_changed_) {
      Status s = LeaveCurrent();
      if (!s.ok()) return s;
    }
    uint32_t hit = 0;
    Status s = WithStore([&](auto& store) {
      return store.Seek(first, record_count_, fields_[static_cast<size_t>(index)], needle,
                        cancelled, &hit, was_cancelled);
    });
    if (!s.ok()) return s;
    if (hit == 0) return GoToEnd();
    // The store's search leaves the record it stops on reached.
    current_ = hit;
    record_ready_ = false;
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

  // Writes the current record if it was changed.
  Status LeaveCurrent();
  // LeaveCurrent(), and the new records the store collects.
  Status WritePending() {
    if (record_changed_) {
      Status s = LeaveCurrent();
      if (!s.ok()) return s;
    }
    return WithStore([&](auto& store) { return store.Flush(); });
  }
  Status GoToEnd();
  // Makes record_ hold the current record.
  void FillRecord() const;
  // Where the records belong, the one place a store is chosen: in memory
  // for a table that keeps them there and holds none (at KeepInMemory(), or
  // after a pack emptied it); in the file once memory refused one
  // (`outgrown`), written there as if they had been all along.
  Status PlaceRecords(bool outgrown) {
    if (outgrown ? !in_memory_ : in_memory_ || memory_budget_ == 0 || record_count_ != 0) {
      return Status::Ok();
    }
    return MoveRecords();
  }
  // PlaceRecords() when the records move: to the file from memory, or into
  // memory from the file.
  Status MoveRecords();

  std::vector<FieldDef> fields_;
  TableFile file_;
  size_t memory_budget_ = 0;  // 0: the records live in the file
  FileRecords file_records_;
  MemoryRecords memory_records_;
  bool in_memory_ = false;  // which of the two holds the records

  // The cursor.
  uint32_t record_count_;
  uint32_t current_;
  mutable std::string record_;        // bytes of the current record
  mutable bool record_ready_ = true;  // record_ holds them (filled when first read)
  bool record_changed_ = false;
};

}  // namespace citewalk

#endif  // CITEWALK_TABLES_DBF_TABLE_H_
