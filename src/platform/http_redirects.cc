/*
 * Repeats the caller's exchange until an answer is no redirect, resolving each Location against
 * the URL that gave it and refusing to leave that URL's origin.
 */
#include "platform/http_redirects.h"

#include "platform/url_origin.h"

namespace citewalk::platform {

bool IsRedirectStatus(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

HttpResult FollowRedirectsOnSite(const std::string& url, long max_redirects,
                                 const HttpExchange& exchange) {
  std::string asked = url;
  for (long redirects = 0;; ++redirects) {
    std::string location;
    HttpResult result = exchange(asked, &location);
    // A redirect status without a Location is handed back as an ordinary answer.
    if (result.error != HttpError::kNone || !IsRedirectStatus(result.status) || location.empty()) {
      return result;
    }
    location = ResolveLocation(asked, location);
    if (!SameOrigin(asked, location)) {
      result.error = HttpError::kOffSite;
      result.reason = "redirected to another site: " + location;
      return result;
    }
    // With a maximum of 2, two redirects are followed and the third fails here.
    if (redirects >= max_redirects) {
      result.error = HttpError::kTransport;
      result.reason = "more than " + std::to_string(max_redirects) + " redirects";
      return result;
    }
    asked = location;
  }
}

}  // namespace citewalk::platform
