#include "fetch/page_file.h"

#include <vector>

#include "platform/folder.h"

namespace citewalk {

std::string InFolder(const std::string& folder, std::string_view name) {
  std::string path = folder;
  if (!path.empty() && path.back() != '/' && path.back() != platform::PathSeparator()) {
    path += platform::PathSeparator();
  }
  path += name;
  return path;
}

std::string DescribeCode(int code) {
  switch (code) {
    case 2:
      return "no such file";
    case 3:
      return "no such folder";
    case 4:
      return "too many open files";
    case 5:
      return "access denied";
    case 32:
      return "in use by another program";
    case 80:
      return "a file of that name exists";
    case 112:
      return "disk full";
    default:
      return "error " + std::to_string(code);
  }
}

PartFile::PartFile(const std::string& folder, std::string_view name)
    : path_(InFolder(folder, name)), part_path_(path_ + ".part") {}

PartFile::~PartFile() { Abandon(); }

int PartFile::Open() {
  platform::OpenResult opened = platform::CreateExclusive(part_path_);
  if (opened.file == platform::kNoFile && opened.os_code != 2 && opened.os_code != 3) {
    // A link planted under the part file's name is refused by the create;
    // it is removed (never followed) and the create tried once more.
    platform::Erase(part_path_);
    opened = platform::CreateExclusive(part_path_);
  }
  error_ = opened.os_code;
  file_ = opened.file;
  return error_;
}

bool PartFile::Write(const char* data, size_t size) {
  while (size > 0 && error_ == 0) {
    const int64_t written = platform::Write(file_, data, size, &error_);
    if (written <= 0) {
      if (error_ == 0) error_ = platform::kOtherError;
      break;
    }
    data += written;
    size -= static_cast<size_t>(written);
  }
  return error_ == 0;
}

int PartFile::Commit() {
  if (error_ != 0 || file_ == platform::kNoFile)
    return error_ != 0 ? error_ : platform::kOtherError;
  platform::Close(file_);
  file_ = platform::kNoFile;
  error_ = platform::ReplaceFile(part_path_, path_);
  if (error_ != 0) {
    platform::Erase(part_path_);
    return error_;
  }
  part_path_.clear();
  return 0;
}

void PartFile::Abandon() {
  if (file_ != platform::kNoFile) {
    platform::Close(file_);
    file_ = platform::kNoFile;
  }
  if (!part_path_.empty()) {
    platform::Erase(part_path_);
    part_path_.clear();
  }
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
      code = 0;
      break;
    }
    piece(buffer.data(), static_cast<size_t>(got));
  }
  platform::Close(opened.file);
  return code;
}

}  // namespace citewalk
