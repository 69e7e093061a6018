#include "tables/dbf_table.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "tables/short_moves.h"
#include "tables/table_errors.h"
#include "text/text.h"

namespace citewalk {

namespace {

constexpr size_t kBlockBytes = 64 * 1024;
constexpr uint32_t kSeekPollRecords = 4096;
constexpr char kDeletedFlag = '*';
constexpr char kLiveFlag = ' ';
constexpr char kEndOfFile = 0x1A;
constexpr size_t kDescriptorSize = 32;
constexpr size_t kNameBytes = 11;

void PutLe16(std::string& out, size_t at, uint32_t value) {
  out[at] = static_cast<char>(value & 0xFF);
  out[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

void PutLe32(std::string& out, size_t at, uint32_t value) {
  PutLe16(out, at, value & 0xFFFF);
  PutLe16(out, at + 2, value >> 16);
}

uint32_t GetLe16(const std::string& in, size_t at) {
  return static_cast<uint32_t>(static_cast<unsigned char>(in[at])) |
         static_cast<uint32_t>(static_cast<unsigned char>(in[at + 1])) << 8;
}

uint32_t GetLe32(const std::string& in, size_t at) {
  return GetLe16(in, at) | GetLe16(in, at + 2) << 16;
}

// The three date bytes of a header written today.
void TodayBytes(char date[3]) {
  platform::LocalDate today = platform::Today();
  date[0] = static_cast<char>(static_cast<unsigned>(today.year - 1900) & 0xFF);
  date[1] = static_cast<char>(today.month);
  date[2] = static_cast<char>(today.day);
}

// The 32-byte file header.
std::string EncodeHeader(uint32_t record_count, uint16_t header_length, uint16_t record_length,
                         const char date[3]) {
  std::string header(32, '\0');
  header[0] = 0x03;
  std::copy_n(date, 3, header.begin() + 1);
  PutLe32(header, 4, record_count);
  PutLe16(header, 8, header_length);
  PutLe16(header, 10, record_length);
  return header;
}

std::string EncodeDescriptor(const FieldDef& field) {
  std::string d(kDescriptorSize, '\0');
  std::copy_n(field.name.begin(), std::min<size_t>(field.name.size(), 10), d.begin());
  d[11] = field.type;
  if (field.type == 'C') {
    d[16] = static_cast<char>(field.width & 0xFF);
    d[17] = static_cast<char>((field.width >> 8) & 0xFF);
  } else {
    d[16] = static_cast<char>(field.width);
    d[17] = static_cast<char>(field.decimals);
  }
  return d;
}

// Fills in the offsets; returns the record length (flag byte included).
size_t AssignOffsets(std::vector<FieldDef>& fields) {
  size_t offset = 1;
  for (FieldDef& field : fields) {
    field.offset = static_cast<int>(offset);
    offset += static_cast<size_t>(field.width);
  }
  return offset;
}

// A regular file stands under the name: not a symbolic link, whose refusal
// stays an ordinary one (5), nor a FIFO or device.
bool RegularFileExists(const std::string& name) {
  std::error_code ec;
  return std::filesystem::is_regular_file(std::filesystem::symlink_status(name, ec));
}

}  // namespace

DbfTable::DbfTable(std::string file_name, platform::NativeFile file, std::vector<FieldDef> fields)
    : file_name_(std::move(file_name)), file_(file), fields_(std::move(fields)) {
  record_length_ = static_cast<uint16_t>(AssignOffsets(fields_));
  header_length_ = static_cast<uint16_t>(32 + kDescriptorSize * fields_.size() + 2);
  record_.assign(record_length_, ' ');
}

DbfTable::~DbfTable() { (void)Close(); }

Status DbfTable::Create(const std::string& file_name, std::vector<FieldDef> fields,
                        std::unique_ptr<DbfTable>* table) {
  table->reset();
  size_t record_length = AssignOffsets(fields);
  if (fields.empty() || record_length > 0xFFFF || 34 + kDescriptorSize * fields.size() > 0xFFFF) {
    return Status::Error(CreateError(file_name, 0));
  }
  platform::OpenResult opened = platform::CreateExclusive(file_name);
  if (opened.file == platform::kNoFile) {
    return Status::Error(CreateError(file_name, opened.os_code));
  }
  std::unique_ptr<DbfTable> created(new DbfTable(file_name, opened.file, std::move(fields)));
  created->file_size_ = 0;  // made empty by the creation
  TodayBytes(created->header_date_);
  std::string bytes =
      EncodeHeader(0, created->header_length_, created->record_length_, created->header_date_);
  for (const FieldDef& field : created->fields_) bytes += EncodeDescriptor(field);
  bytes += '\x0D';
  bytes += '\0';
  bytes += kEndOfFile;
  Status written = created->WriteAt(0, bytes.data(), bytes.size());
  if (!written.ok()) {
    // A file without its header (a full disk) is no table: it does not stay.
    created.reset();
    (void)platform::Erase(file_name);
    return written;
  }
  created->current_ = 1;  // the end-of-file position of an empty table
  *table = std::move(created);
  return Status::Ok();
}

Status DbfTable::Open(const std::string& file_name, std::unique_ptr<DbfTable>* table) {
  table->reset();
  platform::OpenResult opened = platform::OpenExclusive(file_name);
  if (opened.file == platform::kNoFile) {
    // A file that exists but cannot be opened for writing counts as held.
    int code = opened.os_code == 5 && RegularFileExists(file_name) ? 32 : opened.os_code;
    return Status::Error(OpenError(file_name, code));
  }
  // Reads the header and the descriptors up to the terminator.
  std::string head(32, '\0');
  int code = 0;
  int64_t got = platform::ReadAt(opened.file, head.data(), head.size(), 0, &code);
  if (got < 0) {
    platform::Close(opened.file);
    return Status::Error(ReadError(file_name, code));
  }
  uint32_t header_length = got == 32 ? GetLe16(head, 8) : 0;
  std::string descriptors;
  if (header_length > 32) {
    descriptors.assign(header_length - 32, '\0');
    got = platform::ReadAt(opened.file, descriptors.data(), descriptors.size(), 32, &code);
    if (got < 0) {
      platform::Close(opened.file);
      return Status::Error(ReadError(file_name, code));
    }
    if (got != static_cast<int64_t>(descriptors.size())) descriptors.clear();
  }
  std::vector<FieldDef> fields;
  size_t at = 0;
  while (at + kDescriptorSize <= descriptors.size() && descriptors[at] != '\x0D') {
    FieldDef field;
    const char* d = descriptors.data() + at;
    field.name.assign(d, strnlen(d, kNameBytes));
    field.type = d[11];
    unsigned lo = static_cast<unsigned char>(d[16]);
    unsigned hi = static_cast<unsigned char>(d[17]);
    if (field.type == 'C') {
      field.width = static_cast<int>(hi * 256 + lo);
    } else {
      field.width = static_cast<int>(lo);
      field.decimals = static_cast<int>(hi);
    }
    fields.push_back(field);
    at += kDescriptorSize;
  }
  std::vector<FieldDef> check = fields;
  bool valid = (static_cast<unsigned char>(head[0]) & 0x07) == 0x03 && !fields.empty() &&
               at < descriptors.size() && AssignOffsets(check) == GetLe16(head, 10) &&
               header_length >= 32 + kDescriptorSize * fields.size() + 1;
  if (!valid) {
    platform::Close(opened.file);
    return Status::Error(CorruptionError(file_name));
  }
  std::unique_ptr<DbfTable> open(new DbfTable(file_name, opened.file, std::move(fields)));
  open->header_length_ = static_cast<uint16_t>(header_length);
  open->record_count_ = GetLe32(head, 4);
  std::copy_n(head.begin() + 1, 3, open->header_date_);
  open->disk_records_ = open->record_count_;
  open->current_ = open->record_count_ + 1;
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

uint64_t DbfTable::RecordOffset(uint32_t recno) const {
  return header_length_ + static_cast<uint64_t>(recno - 1) * record_length_;
}

// Mostly one write takes all the bytes; a failed or partial one goes on
// in WriteRest().
Status DbfTable::WriteAt(uint64_t offset, const char* data, size_t size) {
  NoteWrite(offset, size);
  if (size == 0) return Status::Ok();
  int code = 0;
  const int64_t n = platform::WriteAt(file_, data, size, offset, &code);
  if (n == static_cast<int64_t>(size)) return Status::Ok();
  return WriteRest(offset, data, size, n, code);
}

Status DbfTable::WriteRest(uint64_t offset, const char* data, size_t size, int64_t n, int code) {
  for (;;) {
    if (n <= 0) return Status::Error(WriteError(file_name_, n < 0 ? code : 112));
    data += n;
    size -= static_cast<size_t>(n);
    offset += static_cast<uint64_t>(n);
    if (size == 0) return Status::Ok();
    code = 0;
    n = platform::WriteAt(file_, data, size, offset, &code);
  }
}

// Bytes beyond the end of the file read as blanks.
Status DbfTable::ReadAt(uint64_t offset, char* data, size_t size) {
  while (size > 0) {
    int code = 0;
    int64_t n = platform::ReadAt(file_, data, size, offset, &code);
    if (n < 0) return Status::Error(ReadError(file_name_, code));
    if (n == 0) {
      std::fill_n(data, size, ' ');
      break;
    }
    data += n;
    size -= static_cast<size_t>(n);
    offset += static_cast<uint64_t>(n);
  }
  return Status::Ok();
}

Status DbfTable::WriteHeader() {
  char today[3];
  TodayBytes(today);
  return WriteHeaderDated(today);
}

Status DbfTable::WriteHeaderDated(const char date[3]) {
  std::copy_n(date, 3, header_date_);
  std::string header = EncodeHeader(record_count_, header_length_, record_length_, date);
  Status s = WriteAt(0, header.data(), header.size());
  if (!s.ok()) return s;
  uint64_t end = RecordOffset(record_count_ + 1);
  s = WriteAt(end, &kEndOfFile, 1);
  if (!s.ok()) return s;
  // The file is cut after its end-of-file byte unless it already ends there.
  if (file_size_ != static_cast<int64_t>(end + 1)) {
    int code = 0;
    if (!platform::Truncate(file_, end + 1, &code))
      return Status::Error(WriteError(file_name_, code));
    file_size_ = static_cast<int64_t>(end + 1);
  }
  appended_since_header_ = false;
  return Status::Ok();
}

Status DbfTable::LeaveCurrent() {
  if (!record_changed_ || eof()) return Status::Ok();
  if (in_memory_) {
    held_.Store(current_, record_);
    record_changed_ = false;
    memory_changed_ = true;
    return Status::Ok();
  }
  if (current_ > disk_records_) {
    record_changed_ = false;
    // Only the scratch line table collects its new records in blocks; the
    // other tables put each record in the file as soon as it is left.
    if (memory_budget_ == 0 && appends_.empty()) return WriteAppended(record_);
    // The pending records are those after the file's last, in order. A
    // record whose write failed (and that the run went on from, taking
    // "Default") is still among them: it is replaced there, not added again,
    // so the rows in the file keep to the header's count.
    const size_t at = static_cast<size_t>(current_ - disk_records_ - 1) * record_length_;
    if (at < appends_.size()) {
      appends_.replace(at, record_length_, record_);
    } else {
      appends_ += record_;
    }
    bool collect = memory_budget_ > 0 && appends_.size() < kBlockBytes;
    return collect ? Status::Ok() : FlushAppends();
  }
  Status s = WriteAt(RecordOffset(current_), record_.data(), record_.size());
  if (!s.ok()) return s;
  if (current_ >= window_first_ && current_ < window_first_ + window_count_) {
    window_.replace(static_cast<size_t>(current_ - window_first_) * record_length_, record_length_,
                    record_);
  }
  record_changed_ = false;
  return Status::Ok();
}

Status DbfTable::WritePendingNow() {
  Status s = LeaveCurrent();
  if (s.ok()) s = FlushAppends();
  return s;
}

Status DbfTable::WriteAppended(std::string_view record) {
  Status s = WriteAt(RecordOffset(disk_records_ + 1), record.data(), record.size());
  if (!s.ok()) {
    appends_.assign(record);  // held as FlushAppends() holds what it could not write
    return s;
  }
  ++disk_records_;
  return Status::Ok();
}

Status DbfTable::FlushAppends() {
  if (appends_.empty()) return Status::Ok();
  Status s = WriteAt(RecordOffset(disk_records_ + 1), appends_.data(), appends_.size());
  if (!s.ok()) return s;
  disk_records_ += static_cast<uint32_t>(appends_.size() / record_length_);
  appends_.clear();
  return Status::Ok();
}

Status DbfTable::WriteDeleteMarks() {
  uint32_t last = std::min(deleted_through_, disk_records_);
  uint32_t per_block = std::max<uint32_t>(1, static_cast<uint32_t>(kBlockBytes / record_length_));
  std::string block;
  for (uint32_t first = 1; first <= last; first += per_block) {
    uint32_t count = std::min(per_block, last - first + 1);
    block.resize(static_cast<size_t>(count) * record_length_);
    Status s = ReadAt(RecordOffset(first), block.data(), block.size());
    if (!s.ok()) return s;
    for (uint32_t i = 0; i < count; ++i)
      block[static_cast<size_t>(i) * record_length_] = kDeletedFlag;
    s = WriteAt(RecordOffset(first), block.data(), block.size());
    if (!s.ok()) return s;
  }
  deleted_through_ = 0;
  DropWindow();
  return Status::Ok();
}

Status DbfTable::Window(uint32_t recno, const char** record) {
  if (recno < window_first_ || recno >= window_first_ + window_count_) {
    uint32_t per_block = std::max<uint32_t>(1, static_cast<uint32_t>(kBlockBytes / record_length_));
    uint32_t count = std::min(per_block, disk_records_ - recno + 1);
    window_.resize(static_cast<size_t>(count) * record_length_);
    window_count_ = 0;
    Status s = ReadAt(RecordOffset(recno), window_.data(), window_.size());
    if (!s.ok()) return s;
    for (uint32_t r = recno; r < recno + count && r <= deleted_through_; ++r) {
      window_[static_cast<size_t>(r - recno) * record_length_] = kDeletedFlag;
    }
    window_first_ = recno;
    window_count_ = count;
  }
  *record = window_.data() + static_cast<size_t>(recno - window_first_) * record_length_;
  return Status::Ok();
}

Status DbfTable::GoTo(uint32_t recno) {
  Status s = WritePending();
  if (!s.ok()) return s;
  if (in_memory_) {
    MoveHeld(recno);
    return Status::Ok();
  }
  if (recno == 0 || recno > record_count_) {
    current_ = record_count_ + 1;
    record_.assign(record_length_, ' ');
    return Status::Ok();
  }
  const char* bytes = nullptr;
  s = Window(recno, &bytes);
  if (!s.ok()) return s;
  record_.assign(bytes, record_length_);
  current_ = recno;
  return Status::Ok();
}

Status DbfTable::AppendBlank() {
  // The usual case, a row of a table in the file: the record appended last
  // is current and changed, so it is written as it is left (the new record
  // goes right after it), and the new one starts blank. Every other case,
  // and a table at its last record number, takes AppendRecord().
  if (!in_memory_ && memory_budget_ == 0 && record_changed_ && appends_.empty() &&
      current_ == record_count_ && current_ == disk_records_ + 1 &&
      record_count_ < UINT32_MAX - 1) {
    // WriteAppended(record_), with the write's usual case, one write that
    // takes the whole record, taken here.
    record_changed_ = false;
    const uint64_t offset = RecordOffset(disk_records_ + 1);
    NoteWrite(offset, record_.size());
    int code = 0;
    const int64_t n = platform::WriteAt(file_, record_.data(), record_.size(), offset, &code);
    if (n != static_cast<int64_t>(record_.size())) {
      Status s = WriteRest(offset, record_.data(), record_.size(), n, code);
      if (!s.ok()) {
        appends_.assign(record_);  // held as WriteAppended() holds it
        return s;
      }
    }
    ++disk_records_;
    record_[0] = kLiveFlag;
    FillBlanks(record_.data() + 1, record_.size() - 1);
    ++record_count_;
    current_ = record_count_;
    record_changed_ = true;
    appended_since_header_ = true;
    return Status::Ok();
  }
  return AppendRecord(std::string_view());
}

Status DbfTable::AppendRecord(std::string_view body) {
  Status s = LeaveCurrent();
  if (!s.ok()) return s;
  if (record_count_ == UINT32_MAX - 1) return Status::Error(WriteError(file_name_, 112));
  if (in_memory_) {
    const std::string_view head = body.substr(0, std::min<size_t>(body.size(), body_length()));
    if (AppendHeld(&head, 1) == 1) return Status::Ok();
    s = Spill();
    if (!s.ok()) return s;
  }
  // A move back to existing records has flushed the appends, so the new
  // record always follows those still held.
  size_t keep = std::min<size_t>(body.size(), record_length_ - 1u);
  record_[0] = kLiveFlag;
  CopyShort(record_.data() + 1, body.data(), keep);
  FillBlanks(record_.data() + 1 + keep, record_.size() - 1 - keep);
  ++record_count_;
  current_ = record_count_;
  record_changed_ = true;
  appended_since_header_ = true;
  return Status::Ok();
}

size_t DbfTable::AppendHeld(const std::string_view* bodies, size_t count) {
  if (!in_memory_ || record_changed_ || record_count_ >= UINT32_MAX - 1) return 0;
  count = std::min<size_t>(count, UINT32_MAX - 1 - record_count_);
  const size_t appended = held_.Append(bodies, count, memory_budget_, /*one_block=*/true);
  if (appended == 0) return 0;
  record_count_ += static_cast<uint32_t>(appended);
  MoveHeld(record_count_);
  appended_since_header_ = true;
  memory_changed_ = true;
  return appended;
}

Status DbfTable::SecureAppended() {
  if (!in_memory_) return WritePending();
  uint64_t size = RecordOffset(record_count_ + 1) + 1;  // the end-of-file byte included
  if (size == reserved_) return Status::Ok();
  // Room beyond what the records need goes back, as a pack gives it back;
  // but while the disk has room to spare, what goes back could not make any
  // other write fail, and giving it back only to take it again at the next
  // larger page costs a disk operation each time. The close cuts the file.
  if (size < reserved_ && platform::HasRoomToSpare(file_)) return Status::Ok();
  int code = 0;
  written_ = true;
  bool secured = size > reserved_ ? platform::Reserve(file_, size, &code)
                                  : platform::Truncate(file_, size, &code);
  if (!secured) return Status::Error(WriteError(file_name_, code));
  // A reservation may or may not grow the file, so its size is known again
  // only after a cut.
  file_size_ = size > reserved_ ? -1 : static_cast<int64_t>(size);
  reserved_ = size;
  return Status::Ok();
}

Status DbfTable::DeleteAll() {
  Status s = WritePending();
  if (!s.ok()) return s;
  deleted_through_ = record_count_;
  if (in_memory_ && record_count_ > 0) memory_changed_ = true;
  DropWindow();
  current_ = record_count_ + 1;
  record_.assign(record_length_, ' ');
  record_ready_ = true;
  return Status::Ok();
}

Status DbfTable::Pack() {
  Status s = WritePending();
  if (!s.ok()) return s;
  if (in_memory_) {
    uint32_t kept = held_.RemoveDeleted(deleted_through_);
    deleted_through_ = 0;
    if (kept != record_count_) {
      record_count_ = kept;
      TodayBytes(header_date_);
      appended_since_header_ = false;
      memory_changed_ = true;
    }
    MoveHeld(1);
    return Status::Ok();
  }
  uint32_t kept = 0;
  if (deleted_through_ < record_count_) {
    // Live records close up in their old order; a record is written only
    // when it moves. Writes go to positions already read. The records marked
    // in memory are all gone and need not be read.
    uint32_t per_block = std::max<uint32_t>(1, static_cast<uint32_t>(kBlockBytes / record_length_));
    std::string block;
    std::string moved;
    uint32_t moved_first = 0;
    for (uint32_t first = deleted_through_ + 1; first <= record_count_; first += per_block) {
      uint32_t count = std::min(per_block, record_count_ - first + 1);
      block.resize(static_cast<size_t>(count) * record_length_);
      s = ReadAt(RecordOffset(first), block.data(), block.size());
      if (!s.ok()) return s;
      for (uint32_t i = 0; i < count; ++i) {
        uint32_t recno = first + i;
        const char* bytes = block.data() + static_cast<size_t>(i) * record_length_;
        if (recno <= deleted_through_ || bytes[0] == kDeletedFlag) continue;
        ++kept;
        if (kept == recno) continue;
        if (moved.empty()) moved_first = kept;
        moved.append(bytes, record_length_);
        if (moved.size() >= kBlockBytes) {
          s = WriteAt(RecordOffset(moved_first), moved.data(), moved.size());
          if (!s.ok()) return s;
          moved.clear();
        }
      }
    }
    if (!moved.empty()) {
      s = WriteAt(RecordOffset(moved_first), moved.data(), moved.size());
      if (!s.ok()) return s;
    }
  }
  deleted_through_ = 0;
  DropWindow();
  if (kept != record_count_) {
    record_count_ = kept;
    disk_records_ = kept;
    current_ = kept + 1;
    s = WriteHeader();
    if (!s.ok()) return s;
  }
  if (record_count_ == 0 && memory_budget_ > 0) EnterMemory();
  return GoTo(1);
}

Status DbfTable::SeekContaining(int index, std::string_view needle,
                                const std::function<bool()>& cancelled, bool* was_cancelled) {
  *was_cancelled = false;
  if (eof()) return Status::Ok();
  Status s = WritePending();
  if (!s.ok()) return s;
  const FieldDef& field = fields_[static_cast<size_t>(index)];
  if (in_memory_) {
    HeldSeek(field, needle, cancelled, was_cancelled);
    return Status::Ok();
  }
  uint32_t since_poll = 0;
  for (uint32_t recno = current_; recno <= record_count_; ++recno) {
    const char* bytes = nullptr;
    s = Window(recno, &bytes);
    if (!s.ok()) return s;
    std::string_view value(bytes + field.offset, static_cast<size_t>(field.width));
    if (Contains(needle, value)) return GoTo(recno);
    if (++since_poll == kSeekPollRecords) {
      since_poll = 0;
      if (cancelled && cancelled()) {
        *was_cancelled = true;
        return GoTo(recno);
      }
    }
  }
  return GoTo(record_count_ + 1);
}

bool DbfTable::SeekNextHeldFurther(int index, std::string_view needle, bool* found) {
  if (!in_memory_ || record_changed_ || !appends_.empty() || eof()) return false;
  if (needle.empty() || needle.back() == ' ') return false;
  const uint32_t first = current_ + 1;
  if (first <= record_count_ && record_count_ - first + 1 >= kSeekPollRecords) return false;
  const FieldDef& field = fields_[static_cast<size_t>(index)];
  const size_t from = static_cast<size_t>(field.offset);
  const uint32_t hit =
      first > record_count_
          ? 0
          : held_.Find(first, record_count_, from, from + static_cast<size_t>(field.width), needle);
  MoveHeld(hit != 0 ? hit : record_count_ + 1);
  *found = hit != 0;
  return true;
}

Status DbfTable::Close(bool commit) {
  if (file_ == platform::kNoFile) return Status::Ok();
  if (in_memory_) return CloseFromMemory(commit);
  Status first = LeaveCurrent();
  Status s = FlushAppends();
  if (first.ok()) first = s;
  if (!s.ok()) {
    // Records that could not be written (a full disk) are given up, so that
    // the header, the records on disk and the end-of-file byte still agree.
    appends_.clear();
    record_count_ = disk_records_;
    appended_since_header_ = true;
  }
  s = WriteDeleteMarks();
  if (first.ok()) first = s;
  if (appended_since_header_) {
    char today[3];
    TodayBytes(today);
    s = WriteClosingHeader(today);
    disk_records_ = std::min(disk_records_, record_count_);
    if (first.ok()) first = s;
  }
  return SyncAndRelease(first, commit);
}

Status DbfTable::WriteClosingHeader(const char date[3]) {
  Status s = WriteHeaderDated(date);
  if (!s.ok() && record_count_ > 0) {
    // No room for the end-of-file byte past the last record: it takes the
    // place of that record instead, so that the file stays a table. The
    // record is lost, and the failed write is still reported.
    --record_count_;
    (void)WriteHeaderDated(date);
  }
  return s;
}

Status DbfTable::SyncAndRelease(Status first, bool commit) {
  int code = 0;
  // A table that was only read has nothing to commit.
  if (commit && written_ && !platform::Sync(file_, &code) && first.ok()) {
    first = Status::Error(WriteError(file_name_, code));
  }
  // A write the system deferred may fail only at the close.
  if (!platform::Close(file_, &code) && commit && written_ && first.ok()) {
    first = Status::Error(WriteError(file_name_, code));
  }
  file_ = platform::kNoFile;
  return first;
}

void DbfTable::KeepInMemory(size_t budget) {
  memory_budget_ = budget;
  if (budget > 0 && !in_memory_ && record_count_ == 0) EnterMemory();
}

// The file holds no record now, and its header is what the last header
// write left, so the memory starts empty and the file needs nothing yet.
void DbfTable::EnterMemory() {
  held_.Release();
  in_memory_ = true;
  memory_changed_ = appended_since_header_;
  DropWindow();
}

void DbfTable::FillRecord() const {
  if (eof()) {
    record_.assign(record_length_, ' ');
  } else {
    held_.CopyOut(current_, record_.data(), record_.size());
    if (current_ <= deleted_through_) record_[0] = kDeletedFlag;
  }
  record_ready_ = true;
}

bool DbfTable::HeldSeek(const FieldDef& field, std::string_view needle,
                        const std::function<bool()>& cancelled, bool* was_cancelled) {
  // A record keeps its bytes without trailing blanks. A needle that does not
  // end in a blank can only match within those bytes, and the records are
  // searched as one block, a few thousand at a time; one that does end in a
  // blank is looked for in the whole field.
  const size_t from = static_cast<size_t>(field.offset);
  const size_t to = from + static_cast<size_t>(field.width);
  const bool ends_in_blank = !needle.empty() && needle.back() == ' ';
  for (uint32_t first = current_; first <= record_count_;) {
    uint32_t last = std::min(record_count_, first + (kSeekPollRecords - 1));
    uint32_t found = ends_in_blank ? HeldSeekPadded(first, last, field, needle)
                                   : held_.Find(first, last, from, to, needle);
    if (found != 0) {
      MoveHeld(found);
      return true;
    }
    if (last - first + 1 == kSeekPollRecords && cancelled && cancelled()) {
      *was_cancelled = true;
      MoveHeld(last);
      return false;
    }
    first = last + 1;
  }
  MoveHeld(record_count_ + 1);
  return false;
}

uint32_t DbfTable::HeldSeekPadded(uint32_t first, uint32_t last, const FieldDef& field,
                                  std::string_view needle) const {
  std::string whole(record_length_, ' ');
  for (uint32_t recno = first; recno <= last; ++recno) {
    held_.CopyOut(recno, whole.data(), whole.size());
    std::string_view value(whole.data() + field.offset, static_cast<size_t>(field.width));
    if (Contains(needle, value)) return recno;
  }
  return 0;
}

// Writes the held records to the file from record 1, in blocks; *written
// counts the records that reached it.
Status DbfTable::WriteHeldRecords(uint32_t* written) {
  *written = 0;
  uint32_t per_block = std::max<uint32_t>(1, static_cast<uint32_t>(kBlockBytes / record_length_));
  std::string block;
  for (uint32_t first = 1; first <= record_count_; first += per_block) {
    uint32_t count = std::min(per_block, record_count_ - first + 1);
    block.resize(static_cast<size_t>(count) * record_length_);
    for (uint32_t i = 0; i < count; ++i) {
      char* record = block.data() + static_cast<size_t>(i) * record_length_;
      held_.CopyOut(first + i, record, record_length_);
      if (first + i <= deleted_through_) record[0] = kDeletedFlag;
    }
    Status s = WriteAt(RecordOffset(first), block.data(), block.size());
    if (!s.ok()) return s;
    *written += count;
  }
  return Status::Ok();
}

// The table outgrew its budget: its records go to the file, as if they had
// been written there all along, and the table goes on in the file.
Status DbfTable::Spill() {
  uint32_t written = 0;
  Status s = WriteHeldRecords(&written);
  if (!s.ok()) return s;  // still in memory; Close() tries again
  EnsureRecord();
  disk_records_ = record_count_;
  in_memory_ = false;
  reserved_ = 0;
  held_.Release();
  return Status::Ok();
}

// Writes the file the rules would have left: the records, the header with
// the count and the date of its last write (today after an append), 0x1A
// and the cut. Records that do not fit on the disk are given up, so that
// the header, the records and the end-of-file byte still agree.
Status DbfTable::CloseFromMemory(bool commit) {
  Status first = LeaveCurrent();
  if (memory_changed_) {
    uint32_t written = 0;
    Status s = WriteHeldRecords(&written);
    if (!s.ok()) {
      if (first.ok()) first = s;
      record_count_ = written;
      appended_since_header_ = true;
    }
    char date[3];
    if (appended_since_header_) {
      TodayBytes(date);
    } else {
      std::copy_n(header_date_, 3, date);
    }
    s = WriteClosingHeader(date);
    if (first.ok()) first = s;
  }
  in_memory_ = false;
  reserved_ = 0;
  held_.Release();
  return SyncAndRelease(first, commit);
}

}  // namespace citewalk
