// citewalk --walk R [--from PATENT] [--no-documents]: the rounds of a walk,
// generations of forward citations, from the current folder (round 1; round
// k >= 2 in its folder round<k>). Each round is fetched and run unless it
// has run (round_state.h), so the same command started again goes on where
// it stopped.
#ifndef CITEWALK_WALK_WALK_H_
#define CITEWALK_WALK_WALK_H_

#include <string>

#include "fetch/fetch_settings.h"
#include "platform/exit_status.h"
#include "platform/http_client.h"

namespace citewalk {

struct WalkSettings {
  int rounds = 1;
  std::string from;       // --from PATENT; empty: the saved pages
  bool documents = true;  // false: --no-documents
  std::string server;
  FetchSettings fetch;
};

// Round 1 is the saved pages of the folder, or with --from the hit list of
// the patents citing PATENT with its further hit pages, fetched there. For
// each round k = 1..R in turn, unless it has run:
//   - k >= 2: its pages are fetched from round k-1's list (round_fetch.h),
//     each patent once per walk: the patents whose hit lists earlier rounds
//     hold, and those whose documents say nobody cites them, are left out;
//     the documents are kept in the starting folder's documents/;
//   - the round is run in its folder (round_run.h).
// Then one line on standard output: "round k: P pages, S rows stored,
// U URLs, N patents new to the walk; D documents fetched, Q requests,
// L patents left out" (the last three for what this walk did now). A round
// without a page (every patent left out or uncited) or without a URL ends
// the walk. A fetch that leaves pages missing stops it with that status, a
// run that fails with kExitFailed, a stop signal with kExitInterrupted.
ExitStatus RunWalk(const WalkSettings& settings, platform::HttpClient& client);

}  // namespace citewalk

#endif  // CITEWALK_WALK_WALK_H_
