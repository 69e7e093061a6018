// One page from the site, as asked: the retry loop of the fetch.
//
// Get() asks for `url` until the answer is the page `request` names
// (site::Judge: the document of the patent asked for, the hit list of the
// search asked for at the hit page asked for, whole) or the tries run out.
// A failed transfer, a status worth retrying (retry_policy.h) and an
// answer that is not the page asked for are tried again alike, with the
// pause between requests and the growing waits; an answer larger than the
// settings' cap is refused at once. The body is held in memory only up to
// that cap, one page at a time. A hit list's answer of the site's error
// text on hit page 2 or later ends its search (kEnded): the pages have
// led past their end. A stop signal ends a wait or a transfer (kStopped).
#ifndef CITEWALK_FETCH_PAGE_GETTER_H_
#define CITEWALK_FETCH_PAGE_GETTER_H_

#include <cstdint>
#include <string>

#include "fetch/fetch_settings.h"
#include "platform/http_client.h"
#include "site/judge.h"
#include "site/page.h"

namespace citewalk {

struct GotPage {
  enum Outcome { kGot, kFailed, kEnded, kStopped } outcome = kFailed;
  std::string bytes;
  site::Page page;
  int status = 0;
  std::string final_url;  // where the answer came from, after redirects
  std::string failure;    // kFailed: what it was, one line
};

class PageGetter {
 public:
  PageGetter(platform::HttpClient& client, const FetchSettings& settings);

  GotPage Get(const std::string& url, const site::Request& request);
  // Requests sent so far.
  uint64_t requests() const { return requests_; }

 private:
  platform::HttpClient& client_;
  FetchSettings settings_;
  uint64_t requests_ = 0;
  double next_wait_ = 0;
};

}  // namespace citewalk

#endif  // CITEWALK_FETCH_PAGE_GETTER_H_
