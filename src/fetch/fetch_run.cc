/*
 * Runs one fetch command from start to exit status: stop signals are installed, the current
 * folder's lock is taken, the document store is opened, and FetchRound does the work. The steps
 * come in that order, so that a second walk or fetch is turned away before it opens the store. The
 * result's status picks the closing message and is returned unchanged.
 */
#include "fetch/fetch_run.h"

#include <cstdio>

#include "fetch/documents.h"
#include "fetch/round_fetch.h"
#include "platform/folder_lock.h"
#include "platform/stop_signals.h"

namespace citewalk {

ExitStatus TakeWalkLock(const std::string& folder, platform::FolderLock* lock) {
  std::string holder;
  platform::Failure failure;
  // TryTake gives two kinds of refusal: a failure that is not ok() is a system error, while an
  // ok() one means that somebody else holds the lock, named in `holder` if known.
  if (lock->TryTake(folder, kWalkLockFile, &holder, &failure)) return kExitComplete;
  if (!failure.ok()) {
    std::fprintf(stderr, "citewalk: %s\n", failure.message().c_str());
  } else {
    std::fprintf(stderr, "citewalk: another walk or fetch holds this folder%s; one at a time\n",
                 holder.empty() ? "" : (" (" + holder + ")").c_str());
  }
  return kExitFailed;
}

ExitStatus RunFetch(const FetchCommand& command, platform::HttpClient& client) {
  platform::InstallStopSignals();
  // Local to this function, so the lock object lives until the fetch has returned.
  platform::FolderLock lock;
  if (ExitStatus held = TakeWalkLock(".", &lock); held != kExitComplete) return held;
  DocumentStore documents(kDocumentsFolder);
  if (platform::Failure opened = documents.Open(); !opened.ok()) {
    std::fprintf(stderr, "citewalk: %s\n", opened.message().c_str());
    return kExitFailed;
  }
  RoundFetch job;
  job.source = ".";
  job.target = command.folder;
  job.server = command.server;
  job.documents = command.documents;
  const RoundFetchResult result = FetchRound(job, documents, client, command.settings);
  const std::string& folder = command.folder;
  switch (result.status) {
    case kExitInterrupted:
      std::fprintf(stderr,
                   "citewalk: fetch stopped; %ld pages settled in %s; run citewalk --fetch %s "
                   "again to go on\n",
                   result.pages, folder.c_str(), folder.c_str());
      break;
    case kExitPagesMissing:
      std::fprintf(stderr,
                   "citewalk: %ld pages missing for %s; run citewalk --fetch %s again to fetch "
                   "them\n",
                   result.missing, folder.c_str(), folder.c_str());
      break;
    case kExitComplete:
      std::printf(
          "citewalk: %ld pages in %s; %ld documents fetched, %llu requests, %ld patents left "
          "out\n",
          result.pages, folder.c_str(), result.documents,
          static_cast<unsigned long long>(result.requests), result.left_out);
      break;
    // kExitFailed prints nothing here, since FetchRound has already said why.
    default:
      break;
  }
  return result.status;
}

}  // namespace citewalk
