#include "urllist/search_server.h"

#include <string_view>

namespace citewalk {

namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

SearchServerSetting Check(std::string value, const char* origin) {
  SearchServerSetting setting;
  if (!StartsWith(value, "http://") && !StartsWith(value, "https://")) {
    setting.error = std::string(origin) + " must begin with http:// or https://";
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
