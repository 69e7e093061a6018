/*
 * Takes the lock without waiting; closing the descriptor releases it.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "support/held_file.h"

namespace citewalk::testing {

HeldFile::HeldFile(const std::string& name) {
  int fd = ::open(name.c_str(), O_RDWR);
  if (fd < 0) return;
  native_ = fd;
  held_ = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

HeldFile::~HeldFile() {
  // Tests the descriptor, since a refused lock leaves it open with held_ false.
  if (native_ >= 0) ::close(static_cast<int>(native_));
}

}  // namespace citewalk::testing
