// Folders and whole-file replacement, for results written beside the run
// (the fetch's pages and logs).
//
// ReplaceFile() renames `from` over `to` in one step: a reader sees either
// the old file or the new one, never a part; `to` may exist (it is
// replaced; a symbolic link there is replaced itself, never followed).
// Errors are DOS-style codes as in file.h (0 on success).
#ifndef CITEWALK_PLATFORM_FOLDER_H_
#define CITEWALK_PLATFORM_FOLDER_H_

#include <string>

namespace citewalk::platform {

// Creates the folder `path` when it does not exist; 0 when it exists (as a
// folder) afterwards, else the code (a file of that name: 80).
int MakeFolder(const std::string& path);
int ReplaceFile(const std::string& from, const std::string& to);
// Flushes to the disk what was written in the folder: its files' bytes and
// its entries (the renames in it), where the system allows it (on Linux the
// whole file system that holds it); failures are ignored.
void SyncFolder(const std::string& path);
// The separator placed between a folder and a name in it.
char PathSeparator();

}  // namespace citewalk::platform

#endif  // CITEWALK_PLATFORM_FOLDER_H_
