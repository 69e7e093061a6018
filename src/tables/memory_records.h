// The records of a table held in memory (a RecordStore over HeldRecords),
// up to a budget of bytes, with what the file will need when the table lets
// them go: the deletion marks not yet packed away, whether anything changed
// since the file was last right, and the file room secured for them.
//
// Nothing outside can open the file while the table holds it, so the file
// only has to be right at the close: Close() writes the records there, the
// header with the date of its last due write. Until then Secure() keeps the
// file's room equal to what the records will take, so that a full disk
// shows where it would have shown had every record been written at once.
#ifndef CITEWALK_TABLES_MEMORY_RECORDS_H_
#define CITEWALK_TABLES_MEMORY_RECORDS_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "runtime/runtime_error.h"
#include "tables/dbf_layout.h"
#include "tables/held_records.h"
#include "tables/record_store.h"
#include "tables/table_file.h"

namespace citewalk {

class MemoryRecords final : public RecordStore {
 public:
  explicit MemoryRecords(TableFile* file) : file_(file) {}

  uint32_t size() const { return held_.size(); }
  size_t bytes_used() const { return held_.bytes_used(); }
  void SetBudget(size_t budget) { budget_ = budget; }

  // The verbs. Every record is at hand, so reaching one does nothing.
  Status Reach(uint32_t) override { return Status::Ok(); }
  void Copy(uint32_t recno, char* out, size_t length) const override {
    held_.CopyOut(recno, out, length);
    if (recno <= marked_through_) out[0] = kDeletedFlag;
  }
  std::string_view Kept(uint32_t recno) const override { return held_.Kept(recno); }
  Status Write(uint32_t recno, std::string_view record, bool* taken) override;
  // Appends while bytes_used() stays within the budget.
  size_t Append(const std::string_view* bodies, size_t count) override {
    const size_t added = held_.Append(bodies, count, budget_, /*one_block=*/true);
    if (added > 0) changed_ = true;
    return added;
  }
  Status Flush() override { return Status::Ok(); }
  // Keeps the file's room at what `count` records take (0x1A included).
  Status Secure(uint32_t count) override;
  void MarkDeleted(uint32_t through) override {
    marked_through_ = through;
    if (through > 0) changed_ = true;
  }
  // A pack that removed records makes the header due today.
  Status Pack(uint32_t count, uint32_t* kept) override;
  // The row loop's searches mostly stop at `first` itself, which is looked
  // at before anything else.
  Status Seek(uint32_t first, uint32_t last, const FieldDef& field, std::string_view needle,
              const std::function<bool()>& cancelled, uint32_t* hit, bool* was_cancelled) override {
    const size_t from = static_cast<size_t>(field.offset);
    if (first <= last &&
        held_.Holds(first, from, from + static_cast<size_t>(field.width), needle)) {
      *hit = first;
      return Status::Ok();
    }
    *hit = SeekFurther(first, last, field, needle, cancelled, was_cancelled);
    return Status::Ok();
  }
  // Writes the records and the header when anything changed since the file
  // was last right, and gives the memory back.
  Status Close(uint32_t* count) override;

  // Writes the records to the file from record 1 on; *written counts those
  // that reached it (for a table that outgrows its budget).
  Status WriteAll(uint32_t* written) const;
  // Gives the memory back; `changed`: whether the file is behind.
  void Release(bool changed);

 private:
  uint32_t SeekFurther(uint32_t first, uint32_t last, const FieldDef& field,
                       std::string_view needle, const std::function<bool()>& cancelled,
                       bool* was_cancelled) const;
  // For a needle that ends in a blank, which the padding may hold.
  uint32_t SeekPadded(uint32_t first, uint32_t last, const FieldDef& field,
                      std::string_view needle) const;

  TableFile* file_;
  size_t budget_ = 0;
  HeldRecords held_;
  uint32_t marked_through_ = 0;
  bool changed_ = false;   // the file is behind: Close() writes it
  uint64_t reserved_ = 0;  // file room secured for the records
};

}  // namespace citewalk

#endif  // CITEWALK_TABLES_MEMORY_RECORDS_H_
