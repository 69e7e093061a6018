// citewalk --fetch DIR: one round's fetch (round_fetch.h) from the URL
// list a run left in the current folder (list2.txt) into the folder DIR,
// keeping the documents in the current folder's documents/ (documents.h).
// Messages go to standard error, the closing summary to standard output.
// Returns kExitComplete, kExitFailed (nothing could be done: no list2.txt,
// DIR cannot be made or written), kExitPagesMissing or kExitInterrupted.
#ifndef CITEWALK_FETCH_FETCH_RUN_H_
#define CITEWALK_FETCH_FETCH_RUN_H_

#include <string>

#include "fetch/fetch_settings.h"
#include "platform/exit_status.h"
#include "platform/folder_lock.h"
#include "platform/http_client.h"

namespace citewalk {

struct FetchCommand {
  std::string folder;  // DIR
  std::string server;
  bool documents = true;  // false: --no-documents
  FetchSettings settings;
};

ExitStatus RunFetch(const FetchCommand& command, platform::HttpClient& client);

// The lock of one walk or fetch at a time in `folder`: kExitComplete when
// taken; else kExitFailed, with a message naming the holder where the
// system tells.
inline constexpr const char* kWalkLockFile = ".citewalk-walk.lock";
ExitStatus TakeWalkLock(const std::string& folder, platform::FolderLock* lock);

}  // namespace citewalk

#endif  // CITEWALK_FETCH_FETCH_RUN_H_
