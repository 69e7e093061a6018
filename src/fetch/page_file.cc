/*
 * Joins paths, writes a file under a temporary name before it gets its own, and reads a file in
 * pieces through a callback. KeepWhole runs Open, Write and Commit, each only if the one before
 * went well, and returns the failure that stopped it.
 */
#include "fetch/page_file.h"

#include <vector>

#include "platform/dos_codes.h"
#include "platform/file.h"
#include "platform/folder.h"
#include "platform/whole_file.h"

namespace citewalk {

std::string InFolder(const std::string& folder, std::string_view name) {
  std::string path = folder;
  // An empty folder adds no separator, so the name stays relative to the current folder.
  if (!path.empty() && path.back() != '/' && path.back() != platform::PathSeparator()) {
    path += platform::PathSeparator();
  }
  path += name;
  return path;
}

platform::Failure KeepWhole(const std::string& folder, std::string_view name,
                            std::string_view bytes) {
  platform::WholeFile file(InFolder(folder, name));
  platform::Failure failure = file.Open();
  if (!failure.ok() && failure.os_code() == platform::kAccessDenied) {
    platform::Erase(file.temporary_name());
    failure = file.Open();
  }
  if (failure.ok()) failure = file.Write(bytes);
  if (failure.ok()) failure = file.Commit(false);
  return failure;
}

int ReadPieces(const std::string& path, const std::function<void(const char*, size_t)>& piece) {
  platform::OpenResult opened = platform::OpenForRead(path);
  if (opened.file == platform::kNoFile) return opened.os_code;
  std::vector<char> buffer(1 << 16);
  int code = 0;
  for (;;) {
    const int64_t got = platform::Read(opened.file, buffer.data(), buffer.size(), &code);
    if (got < 0) break;
    if (got == 0) {
      // The end of the file is success. After an error the callback may already have had some
      // pieces, so a caller must check the result before using them.
      code = 0;
      break;
    }
    piece(buffer.data(), static_cast<size_t>(got));
  }
  platform::Close(opened.file);
  return code;
}

}  // namespace citewalk
