// Working folders for the benchmark's timed children: each child starts from
// a fresh copy of the generated folder, and whatever the copies and the runs
// before it left unwritten is flushed to disk (SyncFileSystem) before the
// child starts, so that no child pays for another's write-back.
#ifndef CITEWALK_BENCH_FRESH_COPY_H_
#define CITEWALK_BENCH_FRESH_COPY_H_

#include <string>

namespace citewalk::bench {

// Replaces the directory `to` by a copy of the directory `from` (its regular
// files). Returns false, with `error` set, when a step fails.
bool CopyFolder(const std::string& from, const std::string& to, std::string* error);

// Flushes the file system holding `dir` to disk. Returns false on failure.
bool SyncFileSystem(const std::string& dir);

}  // namespace citewalk::bench

#endif  // CITEWALK_BENCH_FRESH_COPY_H_
