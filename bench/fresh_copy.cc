/*
 * Replaces a folder by a copy and flushes a file system. The copy passes one error_code from step
 * to step, so the first failure skips the rest and supplies the message.
 */
#include "fresh_copy.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace citewalk::bench {

namespace fs = std::filesystem;

bool SyncFileSystem(const std::string& dir) {
  int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  // syncfs accepts an open directory as its handle on the file system.
  bool ok = syncfs(fd) == 0;
  close(fd);
  return ok;
}

bool CopyFolder(const std::string& from, const std::string& to, std::string* error) {
  std::error_code ec;
  fs::remove_all(to, ec);
  if (!ec) fs::create_directories(to, ec);
  if (!ec)
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
  if (ec) {
    *error = "cannot copy " + from + " to " + to + ": " + ec.message();
    return false;
  }
  return true;
}

}  // namespace citewalk::bench
