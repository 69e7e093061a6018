// One holder at a time per folder: the walk takes its folder's lock before
// it writes anything there, so that a second walk started in the same
// folder learns at once that another process holds it.
//
// The lock is a file in the folder (e.g. ".citewalk-walk.lock"), made as the
// project's files are (never through a symbolic link) and left in place;
// the holder writes its process number into it. The hold itself is the
// system's (flock() on POSIX, a handle that shares no writing on Windows),
// so it ends with Release(), the object's end or the process's end,
// however that ends: a killed holder frees it. Two FolderLock objects of
// one process exclude each other too.
#ifndef CITEWALK_PLATFORM_FOLDER_LOCK_H_
#define CITEWALK_PLATFORM_FOLDER_LOCK_H_

#include <string>

#include "platform/failure.h"
#include "platform/file.h"

namespace citewalk::platform {

class FolderLock {
 public:
  FolderLock() = default;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock();

  // Takes `folder`/`name`. True: held now. False with *failure ok: another
  // process holds it, and *holder says which ("process 1234") where the
  // lock file tells, else "". False with *failure set: the lock file
  // could not be made or opened (a message to print as it is).
  bool TryTake(const std::string& folder, const std::string& name, std::string* holder,
               Failure* failure);
  void Release();
  bool held() const { return file_ != kNoFile; }

 private:
  NativeFile file_ = kNoFile;
};

// "process 1234" from a lock file's bytes, or "" when they name none.
std::string HolderFromLockText(const std::string& text);

}  // namespace citewalk::platform

#endif  // CITEWALK_PLATFORM_FOLDER_LOCK_H_
