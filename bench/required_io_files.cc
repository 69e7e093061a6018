/*
 * Wraps the file calls so that a failure ends the process, and builds ReferenceTable on them. The
 * bytes written are fillers, since only sizes, offsets and the order of calls matter here. A table
 * therefore keeps its row count in rows_, never reading it from the file, and the same object has
 * to create, fill, close and reopen its file. appended_ remembers that the header and end-of-file
 * byte are due at the next Close.
 */
#include "required_io_files.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace citewalk::bench {

namespace {

constexpr size_t kLargestWrite = 65 * 1000;  // the line table's pieces: 65 records
char zeros[kLargestWrite];
char blanks[kLargestWrite];
bool blanks_ready = false;

const char* Blanks() {
  if (!blanks_ready) {
    std::memset(blanks, ' ', sizeof blanks);
    blanks_ready = true;
  }
  return blanks;
}

}  // namespace

// Reports errno, so no other call that may change it should come between the failure and this one.
void FailCall(const char* call, const char* name) {
  std::fprintf(stderr, "citewalk_bench_required: %s %s: %s\n", call, name, std::strerror(errno));
  std::exit(1);
}

int OpenForReading(const char* name) {
  int fd = open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) FailCall("open", name);
  return fd;
}

int CreateExclusive(const char* name) {
  DeleteFile(name);
  int fd = open(name, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) FailCall("create", name);
  // LOCK_NB makes a file held elsewhere fail at once instead of waiting. Closing the descriptor
  // releases the lock.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) FailCall("flock", name);
  return fd;
}

void WriteAll(int fd, const char* data, size_t size, const char* name) {
  // A short write counts as a failure too; a retry would add calls to the reference.
  if (write(fd, data, size) != static_cast<ssize_t>(size)) FailCall("write", name);
}

void WriteAt(int fd, const char* data, size_t size, uint64_t offset, const char* name) {
  if (pwrite(fd, data, size, static_cast<off_t>(offset)) != static_cast<ssize_t>(size)) {
    FailCall("pwrite", name);
  }
}

size_t ReadSome(int fd, char* data, size_t size, const char* name) {
  ssize_t n = read(fd, data, size);
  if (n < 0) FailCall("read", name);
  return static_cast<size_t>(n);
}

void CloseFile(int fd, const char* name) {
  if (close(fd) != 0) FailCall("close", name);
}

void DeleteFile(const char* name) {
  if (unlink(name) != 0 && errno != ENOENT) FailCall("unlink", name);
}

uint64_t ReadThrough(const char* name, size_t piece) {
  static char buffer[64 * 1024];
  if (piece > sizeof buffer) piece = sizeof buffer;
  int fd = OpenForReading(name);
  uint64_t total = 0;
  for (;;) {
    size_t n = ReadSome(fd, buffer, piece, name);
    total += n;
    // A file that is an exact multiple of `piece` costs one more read, which returns 0: 128 KiB in
    // 64 KiB pieces takes three reads.
    if (n < piece) break;
  }
  CloseFile(fd, name);
  return total;
}

ReferenceTable::ReferenceTable(const char* name, uint64_t header_length, uint64_t record_length)
    : name_(name), header_length_(header_length), record_length_(record_length) {}

void ReferenceTable::Create() {
  fd_ = CreateExclusive(name_);
  // The extra byte stands in the place of the end-of-file byte: a header of 66 bytes gives a write
  // of 67.
  WriteAt(fd_, zeros, header_length_ + 1, 0, name_);
  rows_ = 0;
  appended_ = false;
}

void ReferenceTable::Open() {
  int fd = open(name_, O_RDWR | O_CLOEXEC);
  if (fd < 0) FailCall("open", name_);
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) FailCall("flock", name_);
  static char header[1024];
  // The header must fit the 1024-byte buffer. Its content is not used, and rows_ keeps its value
  // from before.
  if (pread(fd, header, header_length_, 0) != static_cast<ssize_t>(header_length_)) {
    FailCall("pread", name_);
  }
  fd_ = fd;
  appended_ = false;
}

void ReferenceTable::AppendRow() {
  // With a header of 66, records of 16 and two rows, the third goes to offset 98, over the old
  // end-of-file byte; Close writes a new one behind the last row.
  WriteAt(fd_, Blanks(), record_length_, header_length_ + rows_ * record_length_, name_);
  ++rows_;
  appended_ = true;
}

void ReferenceTable::AppendRows(uint64_t count) {
  // Records of 1000 bytes go 65 to a write, so 150 rows take writes of 65, 65 and 20.
  uint64_t per_write = kLargestWrite / record_length_;
  while (count > 0) {
    uint64_t n = count < per_write ? count : per_write;
    WriteAt(fd_, Blanks(), n * record_length_, header_length_ + rows_ * record_length_, name_);
    rows_ += n;
    count -= n;
  }
  appended_ = true;
}

void ReferenceTable::Empty() {
  // An empty table makes no calls at all.
  if (rows_ == 0) return;
  rows_ = 0;
  WriteAt(fd_, zeros, 32, 0, name_);
  WriteAt(fd_, "\x1a", 1, header_length_, name_);
  if (ftruncate(fd_, static_cast<off_t>(header_length_ + 1)) != 0) FailCall("ftruncate", name_);
  // Header and end-of-file byte have just been written, so Close need not repeat them unless rows
  // follow.
  appended_ = false;
}

void ReferenceTable::Close(bool commit) {
  if (appended_) {
    WriteAt(fd_, zeros, 32, 0, name_);
    WriteAt(fd_, "\x1a", 1, header_length_ + rows_ * record_length_, name_);
  }
  if (commit && fsync(fd_) != 0) FailCall("fsync", name_);
  CloseFile(fd_, name_);
  fd_ = -1;
  appended_ = false;
}

void ReferenceTable::ReadRows(size_t piece) {
  static char buffer[64 * 1024];
  if (piece > sizeof buffer) piece = sizeof buffer;
  uint64_t end = header_length_ + rows_ * record_length_;
  for (uint64_t at = header_length_; at < end; at += piece) {
    // The last read is cut to the rows that remain, leaving out the end-of-file byte.
    size_t n = end - at < piece ? static_cast<size_t>(end - at) : piece;
    if (pread(fd_, buffer, n, static_cast<off_t>(at)) != static_cast<ssize_t>(n)) {
      FailCall("pread", name_);
    }
  }
}

void ReferenceTable::ReadWhole() {
  static char buffer[4096];
  int fd = open(name_, O_RDWR | O_CLOEXEC);
  if (fd < 0) FailCall("open", name_);
  // This is a second open of the file, and its lock would clash with one still held through fd_,
  // so the table must be closed first.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) FailCall("flock", name_);
  size_t size = header_length_ + rows_ * record_length_;
  if (size > sizeof buffer || pread(fd, buffer, size, 0) != static_cast<ssize_t>(size)) {
    FailCall("pread", name_);
  }
  CloseFile(fd, name_);
}

}  // namespace citewalk::bench
