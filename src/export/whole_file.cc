/*
 * Writes the bytes to a part file, flushes and closes it, then lets PutInPlace rename it over the
 * target, so a reader of that name finds the old content or the new. Both functions report by the
 * returned string.
 */
#include "export/whole_file.h"

#include <filesystem>
#include <system_error>

#include "platform/file.h"

namespace citewalk {

namespace {

std::string OsFailure(const std::string& what, const std::string& name, int code) {
  return "cannot " + what + " " + name + " (DOS Error " + std::to_string(code) + ")";
}

}  // namespace

std::string WriteWholeFile(const std::string& name, const std::string& bytes) {
  std::string part = name + ".part";
  platform::OpenResult opened = platform::CreateExclusive(part);
  if (opened.file == platform::kNoFile) return OsFailure("create", part, opened.os_code);
  size_t done = 0;
  int code = 0;
  // One Write may take fewer bytes than asked, so the loop goes on from `done`. A count of 0 or
  // less ends it with done short of the size.
  while (done < bytes.size()) {
    int64_t n = platform::Write(opened.file, bytes.data() + done, bytes.size() - done, &code);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  bool whole = done == bytes.size() && platform::Sync(opened.file, &code);
  platform::Close(opened.file);
  if (!whole) {
    (void)platform::Erase(part);
    return OsFailure("write", part, code == 0 ? platform::kOtherError : code);
  }
  return PutInPlace(part, name);
}

std::string PutInPlace(const std::string& part, const std::string& name) {
  std::error_code error;
  std::filesystem::rename(part, name, error);
  if (error) {
    (void)platform::Erase(part);
    return "cannot rename " + part + " to " + name + ": " + error.message();
  }
  return std::string();
}

}  // namespace citewalk
