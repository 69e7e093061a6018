// A file written whole or not at all: the bytes go to a temporary file in
// the same folder, "<name>.part", which Commit() renames over <name>, so
// that the name shows the old file or the whole new one, never a part.
//
// The no-link rule: no byte is ever written through a symbolic link. The
// temporary file is created without following one (a link under its name
// is refused with kAccessDenied; removing it and trying again is the
// caller's choice), and the rename replaces a link at <name>, never
// following it. A WholeFile abandoned or destroyed before its Commit()
// removes its temporary file; a failed Commit() does too, leaving <name> as
// it was. Failures carry the DOS code (dos_codes.h) and a line naming the
// file.
#ifndef CITEWALK_PLATFORM_WHOLE_FILE_H_
#define CITEWALK_PLATFORM_WHOLE_FILE_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/failure.h"
#include "platform/file.h"

namespace citewalk::platform {

class WholeFile {
 public:
  explicit WholeFile(std::string name);
  ~WholeFile();
  WholeFile(const WholeFile&) = delete;
  WholeFile& operator=(const WholeFile&) = delete;

  // Creates (or cuts) the temporary file.
  Failure Open();
  // After the first failure nothing more is written and that failure is
  // given again, by Write() and by Commit().
  Failure Write(std::string_view bytes);
  // With `flush` the bytes reach the disk before the rename; without it
  // they reach it with the folder's next flush (SyncFolder() in folder.h).
  Failure Commit(bool flush);
  void Abandon();

  const std::string& name() const { return name_; }
  const std::string& temporary_name() const { return temporary_; }

 private:
  std::string name_;
  std::string temporary_;
  NativeFile file_ = kNoFile;
  bool made_ = false;  // the temporary file exists and is ours to remove
  Failure failure_;
};

// `bytes` as the whole of the file `name`, flushed to the disk.
Failure WriteWholeFile(const std::string& name, std::string_view bytes);

}  // namespace citewalk::platform

#endif  // CITEWALK_PLATFORM_WHOLE_FILE_H_
