// One round's fetch: from the URL list a run left in a folder (list2.txt)
// to the next round's pages, through the site's documents. Each patent is
// asked for once; only whole pages are kept (site::Judge); pages already
// fetched and logged whole are kept and not asked again; a stop signal ends
// it between requests or in one.
#ifndef CITEWALK_FETCH_ROUND_FETCH_H_
#define CITEWALK_FETCH_ROUND_FETCH_H_

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "fetch/documents.h"
#include "fetch/fetch_settings.h"
#include "platform/exit_status.h"
#include "platform/http_client.h"

namespace citewalk {

struct RoundFetch {
  std::string source;              // the list's folder; empty when `start` is given
  std::vector<std::string> start;  // patents whose hit lists are asked for directly
  std::string target;              // the round's folder, made when missing
  std::string base;                // the folder `target` lies in, when it is the walk's
  std::string server;
  bool documents = true;
  int round = 0;  // recorded with each document (0: a fetch by hand)
  const std::set<std::string>* walked = nullptr;
};

struct RoundFetchResult {
  ExitStatus status = kExitComplete;
  long pages = 0;
  long documents = 0;  // documents fetched
  uint64_t requests = 0;
  long left_out = 0;  // patents met that the walk already has
  long missing = 0;
  // The patents this round walked: those whose hit lists it holds and those
  // whose documents say nobody cites them.
  std::vector<std::string> walked;
};

// Every URL of the list opens a document: the document of the patent a
// patent-number query names, or, for a reference query of X, the document
// of the one patent that cites X. A document whose patent nobody cites (no
// "[Referenced By]" link) ends there; otherwise that link's hit list and
// every further hit page (each page's next link, up to the settings' cap)
// become pages of the target folder, p1.htm ..., reference queries' first,
// then in the order of the list, with the patent each page searches in its
// list.txt (CR LF) and fetch.log (fetch_log.h). Rows of the list's
// citing.dbf whose count did not fit the table (1000 or more: no URL) are
// asked for as patent-number queries after the list's URLs.
//
// A patent `walked` names, or met before in this round, is left out; a
// document held (documents.h) is not fetched again; a reference query that
// a held document answers (it cites X) asks nothing. Without documents, a
// patent's hit list is asked for directly, and a document only for a
// reference query that no held document answers.
//
// An answer that is not the page asked for is retried and then named on
// standard error and counted missing. A page whose log entry names its URL
// and whose file has the logged size and CRC-32 is kept. Hit pages take
// their positions in order, so a hit page that cannot be had ends this
// fetch's hit pages there, and so does a document that cannot be had, in
// its patent's place (the other documents still come); the next fetch goes
// on from it.
RoundFetchResult FetchRound(const RoundFetch& job, DocumentStore& documents,
                            platform::HttpClient& client, const FetchSettings& settings);

}  // namespace citewalk

#endif  // CITEWALK_FETCH_ROUND_FETCH_H_
