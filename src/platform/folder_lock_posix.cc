// POSIX side of the folder lock: an exclusive flock() on the lock file's
// open file description, which the system drops when the holder ends,
// and which no child inherits past exec() (O_CLOEXEC).
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <string>

#include "platform/dos_codes.h"
#include "platform/folder_lock.h"

namespace citewalk::platform {

namespace {

std::string LockPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + '/' + name;
}

// The holder's process as its lock file names it. A holder that has just
// taken the lock may not have written its number yet: a few short looks.
std::string ReadHolder(int fd) {
  for (int look = 0; look < 20; ++look) {
    char bytes[32];
    const ssize_t n = ::pread(fd, bytes, sizeof bytes, 0);
    if (n > 0) return HolderFromLockText(std::string(bytes, static_cast<size_t>(n)));
    const struct timespec pause = {0, 5 * 1000 * 1000};
    ::nanosleep(&pause, nullptr);
  }
  return "";
}

Failure LockFailure(const std::string& path, int native) {
  if (native == ELOOP) {
    return Failure::Of(path + " is a symbolic link; citewalk does not write through links",
                       kAccessDenied);
  }
  // O_CREAT makes the file: what is missing is the folder.
  const int code = native == ENOENT ? kPathNotFound : DosCodeFromNative(native);
  return Failure::Of("cannot make the lock file " + path + ": " + DescribeDosCode(code), code);
}

}  // namespace

bool FolderLock::TryTake(const std::string& folder, const std::string& name, std::string* holder,
                         Failure* failure) {
  Release();
  holder->clear();
  *failure = Failure();
  const std::string path = LockPath(folder, name);
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    *failure = LockFailure(path, errno);
    return false;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    *failure =
        Failure::Of("cannot make the lock file " + path + ": it is not a file", kAccessDenied);
    return false;
  }
  int taken;
  do {
    taken = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (taken != 0 && errno == EINTR);
  if (taken != 0) {
    const int native = errno;
    if (native == EWOULDBLOCK) {
      *holder = ReadHolder(fd);
    } else {
      *failure = LockFailure(path, native);
    }
    ::close(fd);
    return false;
  }
  const std::string text = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) != 0 ||
      ::pwrite(fd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size())) {
    // The hold stands without the number; a second walk then names no process.
  }
  file_ = fd;
  return true;
}

void FolderLock::Release() {
  if (file_ == kNoFile) return;
  const int fd = static_cast<int>(file_);
  if (::ftruncate(fd, 0) != 0) {
    // The number stays behind; the next holder writes its own over it.
  }
  ::close(fd);  // drops the flock()
  file_ = kNoFile;
}

FolderLock::~FolderLock() { Release(); }

}  // namespace citewalk::platform
