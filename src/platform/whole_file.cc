/*
 * Carries a file through create, write, flush, close and rename, in that order, with one failure_
 * that later steps test and hand back until the next Open() clears it. The open handle and the
 * duty to remove the temporary file are tracked apart, because the file outlives its handle
 * between close and rename.
 */
#include "platform/whole_file.h"

#include <utility>

#include "platform/folder.h"

namespace citewalk::platform {

namespace {

Failure OsFailure(const std::string& what, const std::string& name, int code) {
  if (code == 0) code = kOtherError;
  return Failure::Of("cannot " + what + " " + name + " (DOS Error " + std::to_string(code) + ")",
                     code);
}

}  // namespace

// name_ is declared before temporary_ and so is set first; the initializer reads the member
// because the parameter has been moved from.
WholeFile::WholeFile(std::string name) : name_(std::move(name)), temporary_(name_ + ".part") {}

WholeFile::~WholeFile() { Abandon(); }

Failure WholeFile::Open() {
  Abandon();
  failure_ = Failure();
  OpenResult opened = CreateExclusive(temporary_);
  if (opened.file == kNoFile) {
    failure_ = OsFailure("create", temporary_, opened.os_code);
    return failure_;
  }
  file_ = opened.file;
  // Set only once the create succeeded, so Abandon() does not erase a file that was already there
  // under that name.
  made_ = true;
  return failure_;
}

Failure WholeFile::Write(std::string_view bytes) {
  if (!failure_.ok()) return failure_;
  // Reached when Write() comes before Open() or after a Commit().
  if (file_ == kNoFile) return failure_ = OsFailure("write", temporary_, kOtherError);
  while (!bytes.empty()) {
    int code = 0;
    const int64_t written = platform::Write(file_, bytes.data(), bytes.size(), &code);
    // A write that moves nothing without an error has met the end of the
    // room (a full disk, a file-size limit).
    if (written <= 0)
      return failure_ = OsFailure("write", temporary_, written == 0 ? kDiskFull : code);
    // A short write goes round again: of 10 bytes with 6 taken, the next call gets the last 4.
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return failure_;
}

Failure WholeFile::Commit(bool flush) {
  if (failure_.ok() && file_ == kNoFile) failure_ = OsFailure("write", temporary_, kOtherError);
  int code = 0;
  if (failure_.ok() && flush && !Sync(file_, &code))
    failure_ = OsFailure("write", temporary_, code);
  if (file_ != kNoFile) {
    // A write the system had deferred may fail only now.
    const bool closed = Close(file_, &code);
    // Cleared even when the close failed, so that Abandon() does not close the handle a second
    // time.
    file_ = kNoFile;
    if (failure_.ok() && !closed) failure_ = OsFailure("write", temporary_, code);
  }
  if (failure_.ok()) {
    code = ReplaceFile(temporary_, name_);
    if (code == 0) {
      // The temporary name has become the real one, so nothing is left for the destructor to
      // erase.
      made_ = false;
      return failure_;
    }
    failure_ = OsFailure("rename " + temporary_ + " to", name_, code);
  }
  Abandon();
  return failure_;
}

void WholeFile::Abandon() {
  if (file_ != kNoFile) {
    Close(file_);
    file_ = kNoFile;
  }
  if (made_) {
    (void)Erase(temporary_);
    made_ = false;
  }
}

Failure WriteWholeFile(const std::string& name, std::string_view bytes) {
  WholeFile file(name);
  Failure failure = file.Open();
  if (failure.ok()) failure = file.Write(bytes);
  if (failure.ok()) return file.Commit(true);
  file.Abandon();
  return failure;
}

}  // namespace citewalk::platform
