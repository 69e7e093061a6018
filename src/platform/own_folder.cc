/*
 * Builds the failure messages for folders and works out which folders on a path must be checked.
 * CheckOwnFolder() trims the path, checks the folders below `base` from the outermost inwards,
 * then the folder itself, and stops at the first failure.
 */
#include "platform/own_folder.h"

#include "platform/dos_codes.h"
#include "platform/file.h"
#include "platform/folder.h"

namespace citewalk::platform {

Failure FolderFailure(const std::string& doing, const std::string& path, int code) {
  if (code == kFileNotFound) code = kPathNotFound;  // what is missing is a folder
  return Failure::Of("cannot " + doing + " the folder " + path + ": " + DescribeDosCode(code),
                     code);
}

Failure LinkRefused(const std::string& path) {
  return Failure::Of(path + " is a symbolic link; citewalk does not write through links",
                     kAccessDenied);
}

Failure NotAFolder(const std::string& path) {
  return Failure::Of(path + " is not a folder", kFileExists);
}

namespace {

bool IsSeparator(char c) { return c == '/' || c == PathSeparator(); }

}  // namespace

// "/a//" becomes "/a" and "//" becomes "/"; an empty path stays empty.
std::string WithoutTrailingSeparators(const std::string& path) {
  size_t end = path.size();
  while (end > 1 && IsSeparator(path[end - 1])) --end;
  return path.substr(0, end);
}

std::vector<std::string> FoldersOnTheWay(const std::string& path, const std::string& base) {
  std::vector<std::string> folders;
  // The base must end at a separator: "/w" is a base of "/w/a" but not of "/wx/a". The comparison
  // is by text alone.
  if (!base.empty() && path.size() > base.size() && path.compare(0, base.size(), base) == 0 &&
      (IsSeparator(path[base.size()]) || IsSeparator(base.back()))) {
    // Starts beyond the base, which is not listed itself: base "/w" and path "/w/a/b" give "/w/a".
    // Doubled separators add no second entry.
    for (size_t i = base.size() + 1; i < path.size(); ++i) {
      if (IsSeparator(path[i]) && !IsSeparator(path[i - 1])) {
        folders.push_back(path.substr(0, i));
      }
    }
  }
  return folders;
}

Failure CheckFoldersOnTheWay(const std::string& doing, const std::string& path,
                             const std::string& base) {
  for (const std::string& folder : FoldersOnTheWay(path, base)) {
    if (Failure failure = CheckRealFolder(doing, folder); !failure.ok()) return failure;
  }
  return Failure();
}

Failure CheckOwnFolder(const std::string& path, const std::string& base) {
  // Trimmed first, since with a trailing separator the folder itself would count as one on the
  // way.
  const std::string name = WithoutTrailingSeparators(path);
  if (Failure failure = CheckFoldersOnTheWay("use", name, base); !failure.ok()) return failure;
  return CheckRealFolder("use", name);
}

}  // namespace citewalk::platform
