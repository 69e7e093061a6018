/*
 * Makes, checks, renames and flushes folders with plain POSIX calls, turning errno into the
 * project's codes. MakeFolder() accepts whatever leads to a folder, while MakeOwnFolder() checks
 * the way, makes the name and then looks at the name itself.
 */
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file.h"
#include "platform/folder.h"
#include "platform/own_folder.h"

namespace citewalk::platform {

int MakeFolder(const std::string& path) {
  if (::mkdir(path.c_str(), 0777) == 0) return 0;
  const int native = errno;
  struct stat info {};
  // stat() follows links, so a link to a folder counts as a folder here.
  if (native == EEXIST && ::stat(path.c_str(), &info) == 0) {
    return S_ISDIR(info.st_mode) ? 0 : kFileExists;
  }
  return DosCodeFromNative(native);
}

int ReplaceFile(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : DosCodeFromNative(errno);
}

void SyncFolder(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
#ifdef __linux__
  ::syncfs(fd);
#else
  ::sync();
#endif
  ::close(fd);
}

char PathSeparator() { return '/'; }

// Ok when the name is a real folder; lstat() never follows a link.
Failure CheckRealFolder(const std::string& doing, const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    return FolderFailure(doing, path, DosCodeFromNative(errno));
  }
  if (S_ISLNK(info.st_mode)) return LinkRefused(path);
  if (!S_ISDIR(info.st_mode)) return NotAFolder(path);
  return Failure();
}

Failure MakeOwnFolder(const std::string& path, const std::string& base) {
  // With a trailing slash, lstat() would resolve a link at the name and report the folder behind
  // it.
  const std::string name = WithoutTrailingSeparators(path);
  // This comes first because mkdir() does follow links in the earlier parts of a path.
  if (Failure failure = CheckFoldersOnTheWay("make", name, base); !failure.ok()) return failure;
  // mkdir() makes no folder through a link at the name: the name exists then.
  if (::mkdir(name.c_str(), 0777) != 0 && errno != EEXIST) {
    return FolderFailure("make", name, DosCodeFromNative(errno));
  }
  // Run for a new and for an existing name alike, since EEXIST does not tell what is there.
  return CheckRealFolder("make", name);
}

}  // namespace citewalk::platform
