// POSIX side of the file layer: descriptors, flock() for exclusive holding,
// errno mapped to the DOS-style codes of the reports.
//
// Every open that may write carries O_NOFOLLOW, so a symbolic link planted
// under one of our names is refused (ELOOP, code 5) instead of followed out
// of the folder. Every open carries O_NONBLOCK, so that a FIFO or a device
// under one of our names can never stall the run in open(); such a file is
// then refused because it is no regular file (and, with O_NOCTTY, a
// terminal never becomes ours by the open). On a regular file O_NONBLOCK
// changes nothing, so it is left set.
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <time.h>
#include <unistd.h>

#include "platform/file.h"

namespace citewalk::platform {

namespace {

int LastCode() { return DosCodeFromNative(errno); }

// The rest of a read or write whose call failed: a call interrupted by a
// signal is made again; any other failure gives -1 with its code. Kept out
// of line, so that the usual outcome does not pass through the loop.
[[gnu::noinline]] int64_t ReadAfterFailure(int fd, void* buffer, size_t count, int* os_code) {
  while (errno == EINTR) {
    const ssize_t n = ::read(fd, buffer, count);
    if (n >= 0) return n;
  }
  if (os_code != nullptr) *os_code = LastCode();
  return -1;
}

[[gnu::noinline]] int64_t WriteAfterFailure(int fd, const void* data, size_t count, int* os_code) {
  while (errno == EINTR) {
    const ssize_t n = ::write(fd, data, count);
    if (n >= 0) return n;
  }
  if (os_code != nullptr) *os_code = LastCode();
  return -1;
}

int OpenNoWait(const std::string& name, int flags) {
  const std::string path = Located(name);
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Whether another program holds a POSIX record lock on some byte of the
// file: a process-associated fcntl() lock or an open-file-description lock,
// as office suites hold a file they have open. Such a lock does not meet
// flock(), so it is asked for: the open-file-description probe sees both
// kinds, the older probe the process-associated ones where it is missing.
bool RecordLockedElsewhere(int fd) {
  struct flock probe {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
#ifdef F_OFD_GETLK
  if (::fcntl(fd, F_OFD_GETLK, &probe) == 0) return probe.l_type != F_UNLCK;
  probe = {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
#endif
  return ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
}

// Opens with `flags` for writing, never through a symbolic link, then takes
// an exclusive non-blocking lock. A lock held elsewhere, a flock() lock or
// a record lock, gives code 32.
OpenResult OpenLocked(const std::string& name, int flags) {
  int fd = OpenNoWait(name, flags | O_NOFOLLOW);
  if (fd < 0) return OpenResult{kNoFile, LastCode()};
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int code = (errno == EWOULDBLOCK) ? kSharingViolation : LastCode();
    ::close(fd);
    return OpenResult{kNoFile, code};
  }
  if (RecordLockedElsewhere(fd)) {
    ::close(fd);
    return OpenResult{kNoFile, kSharingViolation};
  }
  return OpenResult{fd, 0};
}

}  // namespace

int DosCodeFromNative(int native_error) {
  switch (native_error) {
    case 0:
      return 0;
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ELOOP:  // a symbolic link where O_NOFOLLOW wants a file
    case ENXIO:  // a FIFO without a reader, a device without its unit
      return kAccessDenied;
    case EWOULDBLOCK:
    case ETXTBSY:
      return kSharingViolation;
    case EEXIST:
      return kFileExists;
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
      return kDiskFull;
    default:
      return kOtherError;
  }
}

OpenResult OpenForRead(const std::string& name) {
  int fd = OpenNoWait(name, O_RDONLY);
  if (fd < 0) return OpenResult{kNoFile, LastCode()};
  // Only a regular file can be read to its end: a directory, a FIFO or a
  // device would fail or wait for ever.
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return OpenResult{kNoFile, kAccessDenied};
  }
  // A file that another program holds exclusively cannot be opened, as on a
  // console system whose files carry share modes. The shared lock of the
  // probe goes with the close; it keeps nobody from reading or writing.
  if (::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    ::close(fd);
    return OpenResult{kNoFile, kSharingViolation};
  }
  return OpenResult{fd, 0, static_cast<int64_t>(st.st_size)};
}

OpenResult CreateExclusive(const std::string& name) {
  // A file that did not exist is made empty and needs no cut. Cutting even
  // an empty file makes some file systems (ext4) write it out as soon as it
  // is closed, and deleting it later then costs a disk operation.
  OpenResult fresh = OpenLocked(name, O_RDWR | O_CREAT | O_EXCL);
  if (fresh.file != kNoFile || fresh.os_code != kFileExists) return fresh;
  // The file is cut only once we hold it, so a file held elsewhere is never
  // damaged by a refused creation.
  OpenResult result = OpenLocked(name, O_RDWR | O_CREAT);
  if (result.file == kNoFile) return result;
  // The cut also tells a regular file from a FIFO or a device, which it
  // refuses (EINVAL): those are no files to write a result into.
  if (::ftruncate(static_cast<int>(result.file), 0) != 0) {
    int code = errno == EINVAL ? kAccessDenied : LastCode();
    ::close(static_cast<int>(result.file));
    return OpenResult{kNoFile, code};
  }
  return result;
}

OpenResult OpenExclusive(const std::string& name) {
  OpenResult result = OpenLocked(name, O_RDWR);
  if (result.file == kNoFile) return result;
  struct stat st;
  if (::fstat(static_cast<int>(result.file), &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(static_cast<int>(result.file));
    return OpenResult{kNoFile, kAccessDenied};
  }
  return result;
}

// Read() and Write() make their call once and return what it moved; only a
// failed call goes on to the loop that makes an interrupted call again, so
// that the usual outcome costs the call and little more.

int64_t Read(NativeFile file, void* buffer, size_t count, int* os_code) {
  if (file == kNoFile) return 0;
  const ssize_t n = ::read(static_cast<int>(file), buffer, count);
  if (n >= 0) return n;
  return ReadAfterFailure(static_cast<int>(file), buffer, count, os_code);
}

int64_t Write(NativeFile file, const void* data, size_t count, int* os_code) {
  if (file == kNoFile) return 0;
  const ssize_t n = ::write(static_cast<int>(file), data, count);
  if (n >= 0) return n;
  return WriteAfterFailure(static_cast<int>(file), data, count, os_code);
}

int64_t ReadAt(NativeFile file, void* buffer, size_t count, uint64_t offset, int* os_code) {
  if (file == kNoFile) return 0;
  ssize_t n;
  do {
    n = ::pread(static_cast<int>(file), buffer, count, static_cast<off_t>(offset));
  } while (n < 0 && errno == EINTR);
  if (n < 0 && os_code != nullptr) *os_code = LastCode();
  return n;
}

int64_t WriteAt(NativeFile file, const void* data, size_t count, uint64_t offset, int* os_code) {
  if (file == kNoFile) return 0;
  ssize_t n;
  do {
    n = ::pwrite(static_cast<int>(file), data, count, static_cast<off_t>(offset));
  } while (n < 0 && errno == EINTR);
  if (n < 0 && os_code != nullptr) *os_code = LastCode();
  return n;
}

// A cut or a reservation interrupted by a signal is made again, as an
// interrupted write is.
bool Truncate(NativeFile file, uint64_t size, int* os_code) {
  int result;
  do {
    result = ::ftruncate(static_cast<int>(file), static_cast<off_t>(size));
  } while (result != 0 && errno == EINTR);
  if (result == 0) return true;
  if (os_code != nullptr) *os_code = LastCode();
  return false;
}

bool Reserve(NativeFile file, uint64_t size, int* os_code) {
  int failure;
  do {
#ifdef __linux__
    // The file's size grows with the room; the next cut puts it right.
    failure = ::fallocate(static_cast<int>(file), 0, 0, static_cast<off_t>(size)) == 0 ? 0 : errno;
#else
    failure = ::posix_fallocate(static_cast<int>(file), 0, static_cast<off_t>(size));
#endif
  } while (failure == EINTR);
  // A file system that cannot reserve room leaves the check to the writes.
  if (failure == 0 || failure == EOPNOTSUPP || failure == ENOSYS) return true;
  if (os_code != nullptr) *os_code = DosCodeFromNative(failure);
  return false;
}

int64_t AvailableRoom(NativeFile file) {
  struct statvfs disk;
  if (::fstatvfs(static_cast<int>(file), &disk) != 0) return -1;
  const uint64_t room = static_cast<uint64_t>(disk.f_bavail) * disk.f_frsize;
  return room > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(room);
}

int64_t FileSize(NativeFile file) {
  struct stat st;
  if (::fstat(static_cast<int>(file), &st) != 0) return -1;
  return st.st_size;
}

bool Sync(NativeFile file, int* os_code) {
  if (::fsync(static_cast<int>(file)) == 0) return true;
  if (os_code != nullptr) *os_code = LastCode();
  return false;
}

bool Close(NativeFile file, int* os_code) {
  if (file == kNoFile) return false;
  // An interrupted close has closed the descriptor all the same (Linux) and
  // is not made again, as the number may already be another file's.
  if (::close(static_cast<int>(file)) == 0 || errno == EINTR) return true;
  if (os_code != nullptr) *os_code = LastCode();
  return false;
}

int Erase(const std::string& name) {
  // A file that another program holds cannot be deleted, as on a console
  // system whose open files are protected; unlinking it here would let the
  // next creation slip past the holder.
  int fd = OpenNoWait(name, O_RDONLY | O_NOFOLLOW);
  if (fd >= 0) {
    bool held =
        (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) || RecordLockedElsewhere(fd);
    ::close(fd);
    if (held) return kSharingViolation;
  } else if (errno == ENOENT) {
    return kFileNotFound;  // nothing by that name: nothing to unlink
  }
  if (::unlink(Located(name).c_str()) == 0) return 0;
  return LastCode();
}

LocalDate Today() {
  // Asked at every page's pack: the local date of the second asked last is
  // kept, as working it out through the time zone rules costs more than the
  // rest of a pack.
  static time_t last_second = static_cast<time_t>(-1);
  static LocalDate last_date;
  const time_t now = ::time(nullptr);
  if (now != last_second) {
    struct tm local;
    ::localtime_r(&now, &local);
    last_date = LocalDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
    last_second = now;
  }
  return last_date;
}

}  // namespace citewalk::platform
