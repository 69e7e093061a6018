/*
 * Runs one table's cursor over whichever record store is in charge. An edit lives in record_ until
 * LeaveCurrent() hands it to the store, which a move or an append does first; if that fails, the
 * cursor stays where it is. The bytes of a record just reached are fetched late, when
 * record_ready_ is false and a field is read. PlaceRecords() and MoveRecords() switch stores while
 * the count and the position carry on unchanged.
 */
#include "tables/dbf_table.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/dos_codes.h"
#include "tables/table_errors.h"

namespace citewalk {

namespace {

// A regular file stands under the name: not a symbolic link, whose refusal
// stays an ordinary one (5), nor a FIFO or device. The name is taken where
// the file layer takes it (a round's folder during a walk).
bool RegularFileExists(const std::string& name) {
  std::error_code ec;
  return std::filesystem::is_regular_file(
      std::filesystem::symlink_status(platform::Located(name), ec));
}

}  // namespace

// fields_ is declared ahead of file_, so AssignOffsets() works on the moved-in list before file_
// takes the record length; reordering the members would break this. The cursor starts at end of
// file with a blank record, which matches record_ready_ starting true.
DbfTable::DbfTable(std::string file_name, platform::NativeFile file, uint16_t header_length,
                   const char header_date[3], std::vector<FieldDef> fields, uint32_t record_count)
    : fields_(std::move(fields)),
      file_(std::move(file_name), file, header_length,
            static_cast<uint16_t>(AssignOffsets(fields_)), header_date),
      file_records_(&file_, record_count),
      memory_records_(&file_),
      record_count_(record_count),
      current_(record_count + 1),
      record_(file_.record_length(), ' ') {}

DbfTable::~DbfTable() { (void)Close(); }

Status DbfTable::Create(const std::string& file_name, std::vector<FieldDef> fields,
                        std::unique_ptr<DbfTable>* table) {
  table->reset();
  const size_t record_length = AssignOffsets(fields);
  const size_t header_length = HeaderLengthFor(fields.size());
  // Both lengths are narrowed to 16 bits below, so larger ones are refused before a file is made.
  // The citation table's fields give a record of 1 + 15 + 3 + 15 = 34 bytes and a header of 32 + 3
  // * 32 + 2 = 130.
  if (fields.empty() || record_length > 0xFFFF || header_length > 0xFFFF) {
    return Status::Error(CreateError(file_name, 0));
  }
  platform::OpenResult opened = platform::CreateExclusive(file_name);
  if (opened.file == platform::kNoFile) {
    return Status::Error(CreateError(file_name, opened.os_code));
  }
  char today[3];
  TodayBytes(today);
  std::unique_ptr<DbfTable> created(new DbfTable(
      file_name, opened.file, static_cast<uint16_t>(header_length), today, std::move(fields), 0));
  created->file_.NoteEmpty();
  const std::string bytes = EncodeEmptyTable(created->fields_, created->file_.header_length(),
                                             created->file_.record_length(), today);
  Status written = created->file_.WriteAt(0, bytes.data(), bytes.size());
  if (!written.ok()) {
    // A file without its header (a full disk) is no table: it does not stay.
    created.reset();
    (void)platform::Erase(file_name);
    return written;
  }
  *table = std::move(created);
  return Status::Ok();
}

Status DbfTable::Open(const std::string& file_name, std::unique_ptr<DbfTable>* table) {
  table->reset();
  platform::OpenResult opened = platform::OpenExclusive(file_name);
  if (opened.file == platform::kNoFile) {
    // A file that exists but cannot be opened for writing counts as held.
    int code = opened.os_code == platform::kAccessDenied && RegularFileExists(file_name)
                   ? platform::kSharingViolation
                   : opened.os_code;
    return Status::Error(OpenError(file_name, code));
  }
  // Reads the header and the descriptors up to the terminator.
  std::string head(kHeaderSize, '\0');
  int code = 0;
  int64_t got = platform::ReadAt(opened.file, head.data(), head.size(), 0, &code);
  if (got < 0) {
    platform::Close(opened.file);
    return Status::Error(ReadError(file_name, code));
  }
  // A file too short for a header is not a read error: it goes on with an empty head, and short
  // descriptors are likewise emptied, leaving the verdict to DecodeHeader().
  if (got != static_cast<int64_t>(kHeaderSize)) head.clear();
  const uint32_t header_length = HeaderLengthIn(head);
  std::string descriptors;
  if (header_length > kHeaderSize) {
    descriptors.assign(header_length - kHeaderSize, '\0');
    got = platform::ReadAt(opened.file, descriptors.data(), descriptors.size(), kHeaderSize, &code);
    if (got < 0) {
      platform::Close(opened.file);
      return Status::Error(ReadError(file_name, code));
    }
    if (got != static_cast<int64_t>(descriptors.size())) descriptors.clear();
  }
  DecodedHeader decoded;
  if (!DecodeHeader(head, descriptors, &decoded)) {
    platform::Close(opened.file);
    return Status::Error(CorruptionError(file_name));
  }
  // From here the table owns the handle and its destructor releases it; the failing returns after
  // the open had to close it themselves.
  std::unique_ptr<DbfTable> open(new DbfTable(file_name, opened.file, decoded.header_length,
                                              decoded.date, std::move(decoded.fields),
                                              decoded.record_count));
  Status positioned = open->GoTo(1);
  if (!positioned.ok()) return positioned;
  *table = std::move(open);
  return Status::Ok();
}

int DbfTable::FieldIndex(std::string_view upper_name) const {
  for (size_t i = 0; i < fields_.size(); ++i) {
    if (fields_[i].name == upper_name) return static_cast<int>(i);
  }
  return -1;
}

Status DbfTable::LeaveCurrent() {
  if (!record_changed_ || eof()) return Status::Ok();
  bool taken = false;
  // The change flag follows `taken`, not the status: a record the store did not take stays marked
  // as changed, so the next move tries it again.
  Status s = WithStore([&](auto& store) { return store.Write(current_, record_, &taken); });
  if (taken) record_changed_ = false;
  return s;
}

Status DbfTable::GoToEnd() {
  Status s = WithStore([&](auto& store) { return store.Flush(); });
  if (!s.ok()) return s;
  current_ = record_count_ + 1;
  record_ready_ = false;  // FillRecord() blanks it when it is read
  return Status::Ok();
}

Status DbfTable::AppendRecord(std::string_view body) {
  if (record_changed_) {
    Status s = LeaveCurrent();
    if (!s.ok()) return s;
  }
  // End of file is record_count_ + 1, so the count stops at UINT32_MAX - 1; one more record would
  // wrap that position to 0.
  if (record_count_ == UINT32_MAX - 1)
    return Status::Error(WriteError(file_name(), platform::kDiskFull));
  const size_t keep = std::min<size_t>(body.size(), body_length());
  const std::string_view head = body.substr(0, keep);
  // If the store takes the body itself, record_ is left alone and filled at the first read.
  // Otherwise the records move to the file if they were in memory, and the new one is built in
  // record_ as a change, written when the cursor leaves it.
  if (WithStore([&](auto& store) { return store.Append(&head, 1, nullptr); }) == 1) {
    ++record_count_;
    current_ = record_count_;
    record_ready_ = false;
    file_.NoteAppended();
    return Status::Ok();
  }
  Status s = PlaceRecords(/*outgrown=*/true);
  if (!s.ok()) return s;
  record_[0] = kLiveFlag;
  CopyShort(record_.data() + 1, body.data(), keep);
  FillBlanks(record_.data() + 1 + keep, body_length() - keep);
  ++record_count_;
  current_ = record_count_;
  record_ready_ = true;
  record_changed_ = true;
  file_.NoteAppended();
  return Status::Ok();
}

size_t DbfTable::AppendHeld(const std::string_view* bodies, size_t count, LineBlock* block) {
  // A changed record must reach the store before a later one, so 0 sends the caller to
  // AppendRecord(), which writes it first.
  if (record_changed_ || record_count_ >= UINT32_MAX - 1) return 0;
  count = std::min<size_t>(count, UINT32_MAX - 1 - record_count_);
  const size_t appended =
      WithStore([&](auto& store) { return store.Append(bodies, count, block); });
  if (appended == 0) return 0;
  record_count_ += static_cast<uint32_t>(appended);
  current_ = record_count_;
  record_ready_ = false;
  file_.NoteAppended();
  return appended;
}

Status DbfTable::SecureAppended() {
  Status s = WritePending();
  if (!s.ok()) return s;
  return WithStore([&](auto& store) { return store.Secure(record_count_); });
}

Status DbfTable::DeleteAll() {
  // The change has to go out before the cursor moves past the end, where LeaveCurrent() writes
  // nothing.
  Status s = WritePending();
  if (!s.ok()) return s;
  WithStore([&](auto& store) { return store.MarkDeleted(record_count_); });
  current_ = record_count_ + 1;
  std::fill(record_.begin(), record_.end(), ' ');
  record_ready_ = true;
  return Status::Ok();
}

Status DbfTable::Pack() {
  Status s = WritePending();
  if (!s.ok()) return s;
  uint32_t kept = 0;
  s = WithStore([&](auto& store) { return store.Pack(record_count_, &kept); });
  if (!s.ok()) return s;
  // The count is set before PlaceRecords(), which takes a table into memory only at count 0. If
  // all of 5 records were deleted, kept is 0, the cursor goes to position 1 and GoTo(1) stays at
  // end of file.
  record_count_ = kept;
  current_ = kept + 1;
  s = PlaceRecords(/*outgrown=*/false);
  if (!s.ok()) return s;
  return GoTo(1);
}

Status DbfTable::Close(bool commit) {
  // A second call does nothing, so the destructor may follow an explicit Close(). After a failure
  // the remaining steps still run, and the first error is the one handed to Release().
  if (!file_.is_open()) return Status::Ok();
  Status first = LeaveCurrent();
  Status s = WithStore([&](auto& store) { return store.Close(&record_count_); });
  if (first.ok()) first = s;
  in_memory_ = false;
  return file_.Release(std::move(first), commit);
}

void DbfTable::KeepInMemory(size_t budget) {
  memory_budget_ = budget;
  file_records_.CollectNewRecords(budget > 0);
  memory_records_.SetBudget(budget);
  (void)PlaceRecords(/*outgrown=*/false);  // cannot fail: nothing is written
}

void DbfTable::FillRecord() const {
  if (eof()) {
    std::fill(record_.begin(), record_.end(), ' ');
  } else {
    // Copy() needs the record within the store's reach, which GoTo() and SeekFrom() arrange before
    // they clear record_ready_.
    WithStore([&](auto& store) { return store.Copy(current_, record_.data(), record_.size()); });
  }
  record_ready_ = true;
}

Status DbfTable::MoveRecords() {
  if (in_memory_) {
    uint32_t written = 0;
    Status s = memory_records_.WriteAll(&written);
    if (!s.ok()) return s;  // still in memory; Close() tries again
    // The current record is copied while memory still holds it; Reset() empties the file's window,
    // so Copy() could not supply it afterwards.
    if (!record_ready_) FillRecord();
    file_records_.Reset(record_count_);
    in_memory_ = false;
    memory_records_.Release(false);
    return Status::Ok();
  }
  // The file holds no record now, and its header is what the last header
  // write left, so the memory starts empty and the file needs nothing yet.
  memory_records_.Release(/*changed=*/file_.header_behind());
  file_records_.DropWindow();
  in_memory_ = true;
  return Status::Ok();
}

}  // namespace citewalk
