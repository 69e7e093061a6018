// citewalk --fetch DIR: fetches the pages of the URL list a run left in the
// current folder (list2.txt) into the folder DIR, made when missing:
//   DIR/p<k>.htm   the answer to URL k, written whole or not at all;
//   DIR/list.txt   the patent number each page's URL asks for, one a line,
//                  CR LF;
//   DIR/fetch.log  what each page's file holds (fetch/fetch_log.h).
// One request at a time, with a pause between requests; retries with
// growing waits (fetch/retry_policy.h). A URL that comes several times is
// fetched once and its page written under each of its numbers. A page whose
// log entry names its URL and whose file still has the logged size and
// CRC-32 is kept and not fetched again. A results page (a reference
// query's first hit page) that reports more citing patents than it lists
// brings the search's further hit pages (50 hits each), numbered after the
// list's last URL in the order they are found, with the searched number in
// list.txt. A stop (SIGINT, SIGTERM, SIGHUP; Ctrl+C) ends the fetch
// between pages or aborts the transfer under way, leaving no part of a page.
// A fetch that got every page removes the pages past its last one that an
// earlier fetch into DIR left (those in the log, and those that follow its
// last page without a gap). On a terminal, standard error
// shows a progress line.
#ifndef CITEWALK_FETCH_FETCH_RUN_H_
#define CITEWALK_FETCH_FETCH_RUN_H_

#include <string>

#include "fetch/fetch_settings.h"
#include "platform/exit_status.h"

namespace citewalk {

inline constexpr int kFetchComplete = kExitComplete;
inline constexpr int kFetchSetupError = kExitFailed;
inline constexpr int kFetchPagesMissing = kExitPagesMissing;
inline constexpr int kFetchInterrupted = kExitInterrupted;

// The URL list read from the current folder.
inline constexpr const char* kFetchListFile = "list2.txt";
// Hits a results page lists.
inline constexpr long kHitsPerPage = 50;

// Messages go to standard error, the closing summary to standard output.
// Returns one of the statuses above.
int RunFetch(const std::string& folder, const FetchSettings& settings);

}  // namespace citewalk

#endif  // CITEWALK_FETCH_FETCH_RUN_H_
