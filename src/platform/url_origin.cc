#include "platform/url_origin.h"

#include <cctype>

namespace citewalk::platform {

namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The length of a leading "scheme:" (letters, digits, '+', '-', '.' after a
// letter), or 0 when there is none.
size_t SchemeLength(std::string_view url) {
  // A letter must come first, so a result of 0 can only mean that there is no scheme; ":80" and
  // "1a:b" both give 0.
  if (url.empty() || !std::isalpha(static_cast<unsigned char>(url[0]))) return 0;
  for (size_t i = 1; i < url.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(url[i]);
    if (c == ':') return i;
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return 0;
  }
  return 0;
}

// "scheme://authority" of an absolute URL, or "" when it has none.
std::string_view Prefix(std::string_view url) {
  const size_t scheme = SchemeLength(url);
  if (scheme == 0 || url.substr(scheme, 3) != "://") return {};
  // The search starts behind "://", whose own slashes would otherwise end the authority at once.
  const size_t end = url.find_first_of("/?#", scheme + 3);
  return end == std::string_view::npos ? url : url.substr(0, end);
}

}  // namespace

bool ParseOrigin(std::string_view url, UrlOrigin* origin) {
  const size_t scheme_length = SchemeLength(url);
  if (scheme_length == 0 || url.substr(scheme_length, 3) != "://") return false;
  const std::string scheme = Lower(url.substr(0, scheme_length));
  int port = 0;
  if (scheme == "http") {
    port = 80;
  } else if (scheme == "https") {
    port = 443;
  } else {
    return false;
  }
  // Prefix() makes the same "://" test that was just passed, so it is not empty here and the
  // offset lies within it.
  std::string_view authority = Prefix(url).substr(scheme_length + 3);
  const size_t at = authority.rfind('@');
  if (at != std::string_view::npos) authority.remove_prefix(at + 1);
  std::string_view host = authority;
  std::string_view port_text;
  if (!authority.empty() && authority[0] == '[') {
    const size_t close = authority.find(']');
    if (close == std::string_view::npos) return false;
    // The brackets keep the address's colons apart from the port's: "[::1]:8080" gives host
    // "[::1]" and port text "8080".
    host = authority.substr(0, close + 1);
    std::string_view rest = authority.substr(close + 1);
    if (!rest.empty()) {
      if (rest[0] != ':') return false;
      port_text = rest.substr(1);
    }
  } else {
    const size_t colon = authority.find(':');
    if (colon != std::string_view::npos) {
      host = authority.substr(0, colon);
      port_text = authority.substr(colon + 1);
    }
  }
  if (host.empty()) return false;
  if (!port_text.empty()) {
    // Five digits at most hold the value to 99999, so the sum cannot overflow before the range
    // check; leading zeros count towards the five.
    if (port_text.size() > 5) return false;
    int value = 0;
    for (char c : port_text) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return false;
      value = value * 10 + (c - '0');
    }
    if (value < 1 || value > 65535) return false;
    port = value;
  }
  // Written only after all checks have passed, so a false return leaves the caller's origin
  // untouched.
  origin->scheme = scheme;
  origin->host = Lower(host);
  origin->port = port;
  return true;
}

bool SameOrigin(std::string_view a, std::string_view b) {
  UrlOrigin first;
  UrlOrigin second;
  return ParseOrigin(a, &first) && ParseOrigin(b, &second) && first.scheme == second.scheme &&
         first.host == second.host && first.port == second.port;
}

std::string ResolveLocation(std::string_view base, std::string_view location) {
  const size_t fragment = location.find('#');
  if (fragment != std::string_view::npos) location = location.substr(0, fragment);
  const size_t base_fragment = base.find('#');
  if (base_fragment != std::string_view::npos) base = base.substr(0, base_fragment);
  if (SchemeLength(location) != 0) return std::string(location);
  const std::string_view prefix = Prefix(base);
  if (location.substr(0, 2) == "//") {
    return std::string(base.substr(0, SchemeLength(base) + 1)) + std::string(location);
  }
  if (!location.empty() && location[0] == '/') return std::string(prefix) + std::string(location);
  std::string_view path = base.substr(prefix.size());
  // The query goes before the search for the last slash, since a slash inside it is not part of
  // the path.
  const size_t query = path.find('?');
  if (query != std::string_view::npos) path = path.substr(0, query);
  // An empty location, or one that was only a fragment, means the base itself, query included.
  // This must come before location[0] is read below.
  if (location.empty()) return std::string(base);
  if (path.empty()) path = "/";
  if (location[0] == '?') return std::string(prefix) + std::string(path) + std::string(location);
  const size_t slash = path.rfind('/');
  path = slash == std::string_view::npos ? std::string_view("/") : path.substr(0, slash + 1);
  return std::string(prefix) + std::string(path) + std::string(location);
}

}  // namespace citewalk::platform
