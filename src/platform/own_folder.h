// What the POSIX and Windows twins of MakeOwnFolder() and CheckOwnFolder()
// share: their messages and the names they check. Internal to the platform
// layer; callers use folder.h.
#ifndef CITEWALK_PLATFORM_OWN_FOLDER_H_
#define CITEWALK_PLATFORM_OWN_FOLDER_H_

#include <string>
#include <vector>

#include "platform/failure.h"

namespace citewalk::platform {

// "cannot <doing> the folder <path>: <what the code means>".
Failure FolderFailure(const std::string& doing, const std::string& path, int code);
Failure LinkRefused(const std::string& path);
Failure NotAFolder(const std::string& path);

// `path` without separators at its end (a trailing separator would make
// the system follow a link there), but "/" stays.
std::string WithoutTrailingSeparators(const std::string& path);

// The folders between `base` and `path` (each a prefix of `path`, without
// `path` itself), or none when `path` does not lie under `base`.
std::vector<std::string> FoldersOnTheWay(const std::string& path, const std::string& base);

// Ok when `path` is a real folder, not a link to one (each twin has its own,
// by what its system shows of the name itself).
Failure CheckRealFolder(const std::string& doing, const std::string& path);
// CheckRealFolder() of every folder on the way from `base` to `path`.
Failure CheckFoldersOnTheWay(const std::string& doing, const std::string& path,
                             const std::string& base);

}  // namespace citewalk::platform

#endif  // CITEWALK_PLATFORM_OWN_FOLDER_H_
