// Where an http or https URL points: its scheme, host and port (the
// origin), so that redirects can be kept on one site; and a redirect's
// Location value made absolute against the URL whose answer carried it.
//
// Scheme and host compare without regard to case; a missing port is the
// scheme's own (80, 443); user information before '@' is not part of the
// host. Anything that is not an absolute http or https URL has no origin.
#ifndef CITEWALK_PLATFORM_URL_ORIGIN_H_
#define CITEWALK_PLATFORM_URL_ORIGIN_H_

#include <string>
#include <string_view>

namespace citewalk::platform {

struct UrlOrigin {
  std::string scheme;  // "http" or "https", lower case
  std::string host;    // lower case; an IPv6 address keeps its brackets
  int port = 0;
};

// False when `url` is not an absolute http or https URL with a host.
bool ParseOrigin(std::string_view url, UrlOrigin* origin);

// Both URLs have an origin, and it is the same.
bool SameOrigin(std::string_view a, std::string_view b);

// `location` (absolute, "//host/...", "/path", "?query" or a relative
// path) as an absolute URL against `base`, without its fragment.
std::string ResolveLocation(std::string_view base, std::string_view location);

}  // namespace citewalk::platform

#endif  // CITEWALK_PLATFORM_URL_ORIGIN_H_
