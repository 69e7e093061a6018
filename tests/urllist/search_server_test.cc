#include "urllist/search_server.h"

#include <gtest/gtest.h>

namespace citewalk {
namespace {

TEST(SearchServerTest, ResolvesTheVariable) {
  struct Case {
    const char* env;
    const char* value;  // nullptr: refused
  } cases[] = {
      {"http://search.test", "http://search.test"},
      {"https://search.test:8443", "https://search.test:8443"},
      {"https://search.test/", "https://search.test"},
      {"http://search.test//", "http://search.test/"},
      {"http://search.test/base", "http://search.test/base"},
      {"search.test", nullptr},
      {"ftp://search.test", nullptr},
      {"HTTP://search.test", "HTTP://search.test"},
      {"Https://search.test/x", "Https://search.test/x"},
      {"http://", nullptr},
      {"HTTPS://", nullptr},
      {"https:///x", nullptr},
      {"http:///", nullptr},
      {"http:/search.test", nullptr},
      {" http://search.test", nullptr},
      {"http://search.test ", nullptr},
      {"http://search\t.test", nullptr},
      {"http://search.test\x7f", nullptr},
      {"http://s\xc3\xa9"
       "arch.test",
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.env);
    SearchServerSetting setting = ResolveSearchServer(c.env);
    if (c.value != nullptr) {
      EXPECT_EQ(setting.error, "");
      EXPECT_EQ(setting.value, c.value);
    } else {
      // The message has to name the variable and stay on one line; its other wording is free.
      EXPECT_NE(setting.error.find("CITEWALK_SEARCH_SERVER"), std::string::npos) << setting.error;
      EXPECT_EQ(setting.error.find('\n'), std::string::npos);
    }
  }
}

TEST(SearchServerTest, UnsetOrEmptyTakesTheBuiltInDefault) {
  SearchServerSetting unset = ResolveSearchServer(nullptr);
  EXPECT_EQ(unset.error, "");
  // The built-in address is not spelled out here: it only has to start with "http" and not end in
  // a slash.
  EXPECT_EQ(unset.value.rfind("http", 0), 0u) << unset.value;
  EXPECT_NE(unset.value.back(), '/');
  SearchServerSetting empty = ResolveSearchServer("");
  EXPECT_EQ(empty.error, "");
  EXPECT_EQ(empty.value, unset.value);
}

}  // namespace
}  // namespace citewalk
