// The files the fetch writes into its folders, each whole or not at all
// (platform/whole_file.h), and the reading of a file piece by piece.
// The bytes and the renames reach the disk at the folder's next flush
// (platform::SyncFolder), which the fetch makes at its end: a flush per
// page would cost more than the rest of a page's work. A system crash
// before it may leave a page short under its name; the fetch log's size
// and CRC-32 tell, and the next fetch fetches that page again.
#ifndef CITEWALK_FETCH_PAGE_FILE_H_
#define CITEWALK_FETCH_PAGE_FILE_H_

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/failure.h"

namespace citewalk {

// `folder` joined with `name` by the platform's separator.
std::string InFolder(const std::string& folder, std::string_view name);

// `bytes` as the whole file `name` in `folder`. A link planted under its
// temporary name is removed, never followed, and the write tried once more.
platform::Failure KeepWhole(const std::string& folder, std::string_view name,
                            std::string_view bytes);

// Reads the file at `path` piece by piece into `piece`; 0, or the DOS code
// of the failure (kFileNotFound when there is no such file).
int ReadPieces(const std::string& path, const std::function<void(const char*, size_t)>& piece);

}  // namespace citewalk

#endif  // CITEWALK_FETCH_PAGE_FILE_H_
