// Files the fetch writes into its folder, each whole or not at all: the
// bytes go to "<name>.part" (a link planted under that name is removed,
// never followed), and Commit() renames the file over <name>, so that the
// name shows the old file or the whole new one, never a part. A PartFile
// destroyed before its Commit() removes its part file. The bytes and the
// renames reach the disk at the folder's next flush (platform::SyncFolder),
// which the fetch makes at its end: a flush per page would cost more than
// the rest of a page's work. A system crash before it may leave a page
// short under its name; the fetch log's size and CRC-32 tell, and the next
// fetch fetches that page again. Errors are DOS-style codes
// (platform/file.h), 0 for none.
#ifndef CITEWALK_FETCH_PAGE_FILE_H_
#define CITEWALK_FETCH_PAGE_FILE_H_

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/file.h"

namespace citewalk {

// `folder` joined with `name` by the platform's separator.
std::string InFolder(const std::string& folder, std::string_view name);
// A one-line text for a DOS-style code ("access denied").
std::string DescribeCode(int code);

class PartFile {
 public:
  PartFile(const std::string& folder, std::string_view name);
  ~PartFile();
  PartFile(const PartFile&) = delete;
  PartFile& operator=(const PartFile&) = delete;

  int Open();
  // False (and error() set) when the bytes could not be written.
  bool Write(const char* data, size_t size);
  int Commit();
  // Closes and removes the part file.
  void Abandon();
  int error() const { return error_; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::string part_path_;
  platform::NativeFile file_ = platform::kNoFile;
  int error_ = 0;
};

// Reads the file at `path` piece by piece into `piece`; 0, or the code of
// the failure (2 when there is no such file).
int ReadPieces(const std::string& path, const std::function<void(const char*, size_t)>& piece);

}  // namespace citewalk

#endif  // CITEWALK_FETCH_PAGE_FILE_H_
