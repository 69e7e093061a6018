// The verbs of a table's records, wherever they are kept: the records in
// the file (FileRecords) and the records held in memory (MemoryRecords)
// both have them, so that the table's cursor (DbfTable) works the same over
// either and chooses its store in one place.
//
// Records are numbered from 1; the cursor keeps the count and hands it in.
// A store keeps records 1..count and whatever the file still needs of them
// (new records not yet written, deletion marks); Close() puts the file
// right. Failures are the table driver's write and read errors.
#ifndef CITEWALK_TABLES_RECORD_STORE_H_
#define CITEWALK_TABLES_RECORD_STORE_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "runtime/runtime_error.h"
#include "tables/dbf_layout.h"

namespace citewalk {

class RecordStore {
 public:
  virtual ~RecordStore() = default;

  // Makes record `recno` the one Copy() and Kept() read, until the next
  // verb that writes, appends, marks, packs or reaches another record.
  virtual Status Reach(uint32_t recno) = 0;
  // The record reached, blank-padded to the `length` bytes at `out`.
  virtual void Copy(uint32_t recno, char* out, size_t length) const = 0;
  // The record reached without its trailing blanks (its deletion mark as
  // first written).
  virtual std::string_view Kept(uint32_t recno) const = 0;

  // Writes `record` as record `recno`: one the store has, or the next new
  // one. *taken: the store has the record now, written or waiting to be
  // written, so the cursor need not write it again even after a failure.
  virtual Status Write(uint32_t recno, std::string_view record, bool* taken) = 0;
  // Adds live records with the bodies `bodies[0..count)` after the last one
  // while the store has room for them (lines split in order from one block
  // of memory, as a LineSplitter hands them on); returns how many. A store
  // that takes no record this way returns 0, and its records are written.
  virtual size_t Append(const std::string_view* bodies, size_t count) = 0;
  // Writes the new records that wait.
  virtual Status Flush() = 0;
  // Makes sure `count` records can reach the file, so that a full disk
  // shows now, as it would had each been written at its append.
  virtual Status Secure(uint32_t count) = 0;

  // Records 1..`through` read as deleted from now on.
  virtual void MarkDeleted(uint32_t through) = 0;
  // Removes the deleted records of `count`, the others closing up in their
  // old order; *kept gives those left. A failure leaves all `count`.
  virtual Status Pack(uint32_t count, uint32_t* kept) = 0;
  // The first record from `first` to `last` whose `field` holds `needle`,
  // or 0 in *hit; the record it stops on is reached. `cancelled` is polled
  // every few thousand records; when it fires, *hit is the record reached
  // and *was_cancelled is set.
  virtual Status Seek(uint32_t first, uint32_t last, const FieldDef& field, std::string_view needle,
                      const std::function<bool()>& cancelled, uint32_t* hit,
                      bool* was_cancelled) = 0;

  // Puts the file right for the `*count` records: what waits, the marks and
  // the header after an append. Records that cannot reach the file (a full
  // disk) are given up, *count drops to those that did, so that the header,
  // the records and the end-of-file byte agree; the failure is returned.
  virtual Status Close(uint32_t* count) = 0;
};

}  // namespace citewalk

#endif  // CITEWALK_TABLES_RECORD_STORE_H_
