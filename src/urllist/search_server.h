// The SEARCH_SERVER setting: the scheme and host placed before every URL.
//
// Taken from the environment variable CITEWALK_SEARCH_SERVER when it is set
// and not empty, otherwise the default chosen when the program was
// configured. A value must begin with "http://" or "https://" (the scheme in
// any letter case), name a host directly after it, and hold only bytes 0x21
// to 0x7E; one trailing "/" is dropped. The value is used as given, its
// scheme's letters included.
#ifndef CITEWALK_URLLIST_SEARCH_SERVER_H_
#define CITEWALK_URLLIST_SEARCH_SERVER_H_

#include <string>

namespace citewalk {

inline constexpr const char* kSearchServerVariable = "CITEWALK_SEARCH_SERVER";

struct SearchServerSetting {
  std::string value;  // valid when `error` is empty
  std::string error;  // one line naming the variable
};

// `env_value` is the variable's value, or nullptr when it is not set.
SearchServerSetting ResolveSearchServer(const char* env_value);

}  // namespace citewalk

#endif  // CITEWALK_URLLIST_SEARCH_SERVER_H_
