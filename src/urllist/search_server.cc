/*
 * Picks the environment's text or the built-in default and passes either one through the same
 * check, so a malformed default is reported just as a malformed variable is. A result carries a
 * value or an error, not both.
 */
#include "urllist/search_server.h"

#include <string_view>

namespace citewalk {

namespace {

// True when `text` begins with `prefix`, ASCII letter case ignored.
bool StartsWithAnyCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    // Only `text` is folded, so `prefix` has to be passed in lower case.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// The length of the scheme with its "://", 0 when it is neither http nor https.
size_t SchemeLength(std::string_view value) {
  if (StartsWithAnyCase(value, "http://")) return 7;
  if (StartsWithAnyCase(value, "https://")) return 8;
  return 0;
}

SearchServerSetting Check(std::string value, const char* origin) {
  SearchServerSetting setting;
  size_t scheme = SchemeLength(value);
  if (scheme == 0 || scheme == value.size() || value[scheme] == '/') {
    setting.error = std::string(origin) + " must begin with http:// or https:// and a host";
    return setting;
  }
  for (char c : value) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x21 || byte > 0x7E) {
      setting.error =
          std::string(origin) + " must not hold blanks, control characters or bytes above 0x7E";
      return setting;
    }
  }
  if (value.back() == '/') value.pop_back();
  setting.value = std::move(value);
  return setting;
}

}  // namespace

SearchServerSetting ResolveSearchServer(const char* env_value) {
  if (env_value != nullptr && env_value[0] != '\0') {
    return Check(env_value, kSearchServerVariable);
  }
  return Check(CITEWALK_DEFAULT_SEARCH_SERVER,
               "the built-in search server (CITEWALK_DEFAULT_SEARCH_SERVER)");
}

}  // namespace citewalk
