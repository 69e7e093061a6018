// A file held by "another program": opened for reading and writing and kept
// exclusively until the HeldFile goes away, the way a second program on the
// machine would hold it. While it is held, citewalk's exclusive opens of the
// file fail with 32.
//
// On POSIX the hold is an exclusive flock() on a descriptor of its own (a
// second open file description, so it conflicts within one process too); on
// Windows a handle opened with no sharing.
#ifndef CITEWALK_TESTS_SUPPORT_HELD_FILE_H_
#define CITEWALK_TESTS_SUPPORT_HELD_FILE_H_

#include <cstdint>
#include <string>

namespace citewalk::testing {

class HeldFile {
 public:
  // Holds the existing file `name`; held() tells whether that worked.
  explicit HeldFile(const std::string& name);
  ~HeldFile();
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;

  bool held() const { return held_; }

 private:
  intptr_t native_ = -1;
  bool held_ = false;
};

}  // namespace citewalk::testing

#endif  // CITEWALK_TESTS_SUPPORT_HELD_FILE_H_
