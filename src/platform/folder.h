// Folders and whole-file replacement, for results written beside the run
// (the fetch's pages and logs). Nothing the fetch, the walk or the export
// writes goes through a symbolic link out of the place the user chose.
// Codes are DOS-style as in file.h (0 on success); a Failure carries a
// one-line message for the caller to print as it is and that code.
#ifndef CITEWALK_PLATFORM_FOLDER_H_
#define CITEWALK_PLATFORM_FOLDER_H_

#include <string>

#include "platform/failure.h"

namespace citewalk::platform {

// Creates the folder `path` when it does not exist; 0 when it exists (as a
// folder) afterwards, else the code (a file of that name: kFileExists).
int MakeFolder(const std::string& path);
// MakeOwnFolder() and CheckOwnFolder() are for every folder the fetch, the
// walk and the export write into: the name must be a real folder, never a
// symbolic link (to a folder or to anything else; on Windows no reparse
// point, such as a junction). A folder is made as the files are: the owner
// may read and write it, the rest as the umask allows (mode 0777 under the
// umask; the system's default security on Windows); a link is never
// followed in making it. When `base` is given, `path` is `base`, a
// separator and more names, and each folder on the way after `base` must
// be a real folder too (`base` itself is the user's and may be a link).
//
// Makes `path` when missing; ok when it is a real folder afterwards, e.g.
// "round2 is a symbolic link; citewalk does not write through links".
Failure MakeOwnFolder(const std::string& path, const std::string& base = std::string());
// Ok when `path` exists and is a real folder.
Failure CheckOwnFolder(const std::string& path, const std::string& base = std::string());
// Renames `from` over `to` in one step: a reader sees either the old file
// or the new one, never a part; `to` may exist (it is replaced; a symbolic
// link there is replaced itself, never followed).
int ReplaceFile(const std::string& from, const std::string& to);
// Flushes to the disk what was written in the folder: its files' bytes and
// its entries (the renames in it), where the system allows it (on Linux the
// whole file system that holds it); failures are ignored.
void SyncFolder(const std::string& path);
// The separator placed between a folder and a name in it.
char PathSeparator();

}  // namespace citewalk::platform

#endif  // CITEWALK_PLATFORM_FOLDER_H_
