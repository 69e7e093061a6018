// The redirects of one GET, followed on the site it started on; both HTTP
// twins make their exchanges through it. A Location on another scheme,
// host or port ends the GET as kOffSite (never asked); more than
// `max_redirects` ends it as kTransport.
#ifndef CITEWALK_PLATFORM_HTTP_REDIRECTS_H_
#define CITEWALK_PLATFORM_HTTP_REDIRECTS_H_

#include <functional>
#include <string>

#include "platform/http_client.h"

namespace citewalk::platform {

// One exchange for `url` with no redirect followed; *location is the
// answer's Location as written (absolute or relative), empty when none.
using HttpExchange = std::function<HttpResult(const std::string& url, std::string* location)>;

bool IsRedirectStatus(int status);

HttpResult FollowRedirectsOnSite(const std::string& url, long max_redirects,
                                 const HttpExchange& exchange);

}  // namespace citewalk::platform

#endif  // CITEWALK_PLATFORM_HTTP_REDIRECTS_H_
