// Raw files of the working directory, behind one small platform layer.
//
// Every read and write is one operating-system call; nothing is buffered.
// Failures come back as DOS-style error codes (dos_codes.h); a file held by
// another program is kSharingViolation (on POSIX also a record lock,
// fcntl() or open-file-description, on a file to be written or deleted).
// Files created or opened for writing are held exclusively: on POSIX an
// exclusive non-blocking flock(), so another program that honours locks is
// kept out and the second opener gets 32. Files opened for reading are
// shared and take no lock.
// No create or open for writing follows a symbolic link (nothing is ever
// written outside the folder through one); reading may follow one. No open
// waits: a name that is a FIFO or a device is refused at once.
#ifndef CITEWALK_PLATFORM_FILE_H_
#define CITEWALK_PLATFORM_FILE_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/dos_codes.h"

namespace citewalk::platform {

// A native file: a descriptor on POSIX, a HANDLE value on Windows.
using NativeFile = intptr_t;
inline constexpr NativeFile kNoFile = -1;

struct OpenResult {
  NativeFile file = kNoFile;
  int os_code = 0;  // 0 on success
  // OpenForRead: the file's size when it was opened, or -1 when not known.
  int64_t size = -1;
};

// Opens an existing file for reading only, shared with other programs; a
// file that another program holds exclusively gives kSharingViolation.
OpenResult OpenForRead(const std::string& name);
// Creates the file, or truncates an existing one to 0 bytes, for reading and
// writing, held exclusively.
OpenResult CreateExclusive(const std::string& name);
// Opens an existing file for reading and writing, held exclusively.
OpenResult OpenExclusive(const std::string& name);

// One read / write call at the current position. Returns the bytes moved, or
// -1 with *os_code set.
int64_t Read(NativeFile file, void* buffer, size_t count, int* os_code);
int64_t Write(NativeFile file, const void* data, size_t count, int* os_code);
// One positioned read / write call; the current position is not used.
int64_t ReadAt(NativeFile file, void* buffer, size_t count, uint64_t offset, int* os_code);
int64_t WriteAt(NativeFile file, const void* data, size_t count, uint64_t offset, int* os_code);
// Makes sure the file has room for its first `size` bytes, so that writes
// within them cannot fail for a full disk or a file-size limit; the file
// may grow to `size` meanwhile. False with *os_code (kDiskFull) when the room is
// not there. A file system that cannot reserve counts as success.
bool Reserve(NativeFile file, uint64_t size, int* os_code);
// The bytes still free for this program on the disk that holds `file`, or
// -1 when that is not known.
int64_t AvailableRoom(NativeFile file);
// Whether that disk has so much room free (256 MiB) that room a file holds
// beyond its needs for a while cannot make another write fail. Unknown room
// counts as none to spare, so that callers keep to the exact room.
inline bool HasRoomToSpare(NativeFile file) { return AvailableRoom(file) >= (int64_t{256} << 20); }
// Cuts the file to `size` bytes.
bool Truncate(NativeFile file, uint64_t size, int* os_code);
// Current size of the file, or -1.
int64_t FileSize(NativeFile file);
// Flushes the file's data to the disk.
bool Sync(NativeFile file, int* os_code);
// Closes the file. False (with *os_code when given) when the system reports
// a failure, such as a write it had deferred that could not be made; the
// file is closed either way.
bool Close(NativeFile file, int* os_code = nullptr);
// Deletes a file; returns 0 or the DOS-style code of the failure. A file
// held exclusively by another program is not deleted (kSharingViolation).
int Erase(const std::string& name);

// `name` with `extension` (".dbf", ".txt") added when its last part has
// no extension of its own.
std::string WithDefaultExtension(const std::string& name, const std::string& extension);

// The folder that names are taken in: while a FileFolder lives, a name
// given to OpenForRead, CreateExclusive, OpenExclusive and Erase that is not
// absolute names a file in `folder` rather than in the current folder, so
// that a run can be made in a round's folder without a change of the
// process's current folder. One at a time; the names a caller sees (and
// reports) stay as given.
class FileFolder {
 public:
  explicit FileFolder(const std::string& folder);
  ~FileFolder();
  FileFolder(const FileFolder&) = delete;
  FileFolder& operator=(const FileFolder&) = delete;
};
// `name` as the file layer takes it: in the FileFolder's folder when one
// lives and `name` is not absolute; else `name` itself.
std::string Located(const std::string& name);

// Maps a native error number to the DOS-style code.
int DosCodeFromNative(int native_error);

// The local date: year (e.g. 2026), month 1-12, day 1-31.
struct LocalDate {
  int year;
  int month;
  int day;
};
LocalDate Today();

}  // namespace citewalk::platform

#endif  // CITEWALK_PLATFORM_FILE_H_
