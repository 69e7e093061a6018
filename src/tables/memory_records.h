// The records of a table held in memory (HeldRecords), with what the file
// will need when the table lets them go: the deletion marks not yet packed
// away, whether anything changed since the file was last right, and the
// file room secured for them.
//
// Nothing outside can open the file while the table holds it, so the file
// only has to be right at the close: WriteAll() puts the records there.
// Until then Secure() keeps the file's room equal to what the records will
// take, so that a full disk shows where it would have shown had every
// record been written at once.
#ifndef CITEWALK_TABLES_MEMORY_RECORDS_H_
#define CITEWALK_TABLES_MEMORY_RECORDS_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "runtime/runtime_error.h"
#include "tables/dbf_layout.h"
#include "tables/held_records.h"
#include "tables/table_file.h"

namespace citewalk {

class MemoryRecords {
 public:
  uint32_t size() const { return held_.size(); }
  size_t bytes_used() const { return held_.bytes_used(); }
  // Something changed since the file was last right: it must be written
  // at the close.
  bool changed() const { return changed_; }
  void NoteChanged() { changed_ = true; }

  // Adds records with the bodies `bodies[0..count)` while they fit in
  // `budget`; returns how many were added (HeldRecords::Append()).
  size_t Append(const std::string_view* bodies, size_t count, size_t budget) {
    const size_t added = held_.Append(bodies, count, budget, /*one_block=*/true);
    if (added > 0) changed_ = true;
    return added;
  }
  // Replaces record `recno` (flag included).
  void Store(uint32_t recno, std::string_view record) {
    held_.Store(recno, record);
    changed_ = true;
  }
  // The record without its trailing blanks, as held (its deletion mark not
  // applied).
  std::string_view Kept(uint32_t recno) const { return held_.Kept(recno); }
  // Writes record `recno`, blank-padded, into the `length` bytes at `out`.
  void CopyOut(uint32_t recno, char* out, size_t length) const {
    held_.CopyOut(recno, out, length);
    if (recno <= marked_through_) out[0] = kDeletedFlag;
  }

  // The first record from `first` on whose `field`, blank-padded, holds
  // `needle`, or 0. The row loop's searches mostly stop at `first` itself,
  // which is looked at before anything else. `cancelled` is polled every
  // few thousand records; when it fires the record reached is returned
  // and *was_cancelled is set.
  uint32_t Seek(uint32_t first, const FieldDef& field, std::string_view needle,
                const std::function<bool()>& cancelled, bool* was_cancelled) const {
    const size_t from = static_cast<size_t>(field.offset);
    if (first <= size() &&
        held_.Holds(first, from, from + static_cast<size_t>(field.width), needle)) {
      return first;
    }
    return SeekFurther(first, field, needle, cancelled, was_cancelled);
  }

  // Records 1..`through` read as deleted from now on.
  void MarkDeleted(uint32_t through) {
    marked_through_ = through;
    if (through > 0) changed_ = true;
  }
  // Removes the deleted records; returns the number left.
  uint32_t Pack();

  // Keeps the file's room at what `count` records take (0x1A included).
  Status Secure(TableFile& file, uint32_t count);
  // Writes the records to the file from record 1 on; *written counts those
  // that reached it.
  Status WriteAll(TableFile& file, uint32_t* written) const;
  // Gives the memory back; `changed`: whether the file is behind.
  void Release(bool changed);

 private:
  uint32_t SeekFurther(uint32_t first, const FieldDef& field, std::string_view needle,
                       const std::function<bool()>& cancelled, bool* was_cancelled) const;
  // For a needle that ends in a blank, which the padding may hold.
  uint32_t SeekPadded(uint32_t first, uint32_t last, const FieldDef& field,
                      std::string_view needle) const;

  HeldRecords held_;
  uint32_t marked_through_ = 0;
  bool changed_ = false;
  uint64_t reserved_ = 0;  // file room secured for the records
};

}  // namespace citewalk

#endif  // CITEWALK_TABLES_MEMORY_RECORDS_H_
