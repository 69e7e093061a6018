// The system calls of the required-I/O reference, one helper per kind of
// required operation, each making exactly the calls named and nothing else.
// Any failed call ends the reference with exit status 1 and a line on
// standard error: a benchmark reference that cannot do its I/O has no figure.
//
// Files are named relative to the current directory. Output files are
// deleted first and then created and held exclusively (unlink, open with
// O_CREAT|O_EXCL, flock LOCK_EX), as the tool's delete-then-create and
// exclusive holding require; input files are opened for reading only, with
// no lock and no fstat.
#ifndef CITEWALK_BENCH_REQUIRED_IO_FILES_H_
#define CITEWALK_BENCH_REQUIRED_IO_FILES_H_

#include <cstddef>
#include <cstdint>

namespace citewalk::bench {

[[noreturn]] void FailCall(const char* call, const char* name);

int OpenForReading(const char* name);
int CreateExclusive(const char* name);  // unlink, open O_RDWR|O_CREAT|O_EXCL, flock
void WriteAll(int fd, const char* data, size_t size, const char* name);
void WriteAt(int fd, const char* data, size_t size, uint64_t offset, const char* name);
size_t ReadSome(int fd, char* data, size_t size, const char* name);
void CloseFile(int fd, const char* name);
void DeleteFile(const char* name);  // unlink; a missing file is no failure

// Reads an input file to its end in pieces of `piece` bytes (at most 64 KiB):
// reads until one returns fewer bytes than asked. Returns the bytes read.
uint64_t ReadThrough(const char* name, size_t piece);

// A DBF table as the tool's tables are written: a header of `header_length`
// bytes (32-byte header, field descriptors, terminator), then records of
// `record_length` bytes, then the end-of-file byte.
class ReferenceTable {
 public:
  ReferenceTable(const char* name, uint64_t header_length, uint64_t record_length);

  // Creates the file: header, descriptors, terminator and end-of-file byte
  // in one write.
  void Create();
  // Opens the file for reading and writing, held exclusively, and reads its
  // header and descriptors in one read.
  void Open();
  // Writes one appended record at the end of the records.
  void AppendRow();
  // Writes `count` appended records in writes of up to 65 records.
  void AppendRows(uint64_t count);
  // Delete all, then pack: the header with count 0, the end-of-file byte
  // after it and the cut behind that byte.
  void Empty();
  // Closes the table: the 32-byte header and the end-of-file byte when rows
  // were appended since the last header write, fsync when `commit`.
  void Close(bool commit);
  // Reads the records back from the first, in reads of `piece` bytes (at
  // most 64 KiB), as the URL list walks the citation table.
  void ReadRows(size_t piece);
  // Opens the file, reads it whole in one read and closes it (the creation of
  // a table from the structure table reads the structure table this way).
  void ReadWhole();

  const char* name() const { return name_; }

 private:
  const char* name_;
  uint64_t header_length_;
  uint64_t record_length_;
  uint64_t rows_ = 0;
  bool appended_ = false;
  int fd_ = -1;
};

}  // namespace citewalk::bench

#endif  // CITEWALK_BENCH_REQUIRED_IO_FILES_H_
