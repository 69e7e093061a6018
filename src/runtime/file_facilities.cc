#include "runtime/file_facilities.h"

#include <algorithm>

#include "platform/file.h"

namespace citewalk {

FileFacilities::~FileFacilities() {
  for (int64_t handle : open_) platform::Close(static_cast<platform::NativeFile>(handle));
}

int64_t FileFacilities::FOpen(const Text& name) {
  platform::OpenResult r = platform::OpenForRead(name);
  if (r.file == platform::kNoFile) return -1;
  open_.insert(r.file);
  return r.file;
}

int64_t FileFacilities::FCreate(const Text& name) {
  platform::OpenResult r = platform::CreateExclusive(name);
  if (r.file == platform::kNoFile) return -1;
  open_.insert(r.file);
  return r.file;
}

int64_t FileFacilities::FRead(int64_t handle, Text& buffer, int64_t count) {
  if (handle < 0 || !open_.count(handle) || count <= 0) return 0;
  size_t n = std::min(static_cast<size_t>(count), buffer.size());
  int64_t got =
      platform::Read(static_cast<platform::NativeFile>(handle), buffer.data(), n, nullptr);
  return got < 0 ? 0 : got;
}

int64_t FileFacilities::FWrite(int64_t handle, std::string_view text) {
  return FWrite(handle, text, static_cast<int64_t>(text.size()));
}

int64_t FileFacilities::FWrite(int64_t handle, std::string_view text, int64_t count) {
  if (handle < 0 || !open_.count(handle)) return 0;
  auto file = static_cast<platform::NativeFile>(handle);
  if (count <= 0) {
    // A count of 0 cuts the file at the current position, which in this
    // system is always its end.
    int64_t size = platform::FileSize(file);
    if (size >= 0) platform::Truncate(file, static_cast<uint64_t>(size), nullptr);
    return 0;
  }
  size_t n = std::min(static_cast<size_t>(count), text.size());
  int64_t put = platform::Write(file, text.data(), n, nullptr);
  return put < 0 ? 0 : put;
}

bool FileFacilities::FClose(int64_t handle) {
  if (handle < 0 || !open_.count(handle)) return false;
  open_.erase(handle);
  return platform::Close(static_cast<platform::NativeFile>(handle));
}

int FileFacilities::FErase(const Text& name) { return platform::Erase(name) == 0 ? 0 : -1; }

}  // namespace citewalk
