// The fetch's settings from the environment, and seconds as users write them.
#include "fetch/fetch_settings.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "text/seconds.h"

namespace citewalk {
namespace {

// Shared with Lookup through a global, since a plain function cannot capture the case being
// tested.
std::map<std::string, std::string> variables;

// A variable that is not set gives nullptr, while one set to nothing gives an empty string, so the
// reader meets both forms. The pointer stays good only until the map is changed.
const char* Lookup(const char* name) {
  auto found = variables.find(name);
  return found == variables.end() ? nullptr : found->second.c_str();
}

TEST(FetchSettingsTest, ParsesSeconds) {
  struct Case {
    const char* text;
    std::optional<double> seconds;
  } cases[] = {
      {"0", 0},
      {"1", 1},
      {"0.5", 0.5},
      {"2.", 2},
      {".25", 0.25},
      {"3600", 3600},
      {"3600.1", std::nullopt},
      {"", std::nullopt},
      {".", std::nullopt},
      {"1.2.3", std::nullopt},
      {"-1", std::nullopt},
      {"1e3", std::nullopt},
      {" 1", std::nullopt},
  };
  // The limit itself is allowed: 3600 passes and 3600.1 does not. A point needs a digit on at
  // least one side, and signs, exponents and spaces are refused.
  for (const Case& c : cases) EXPECT_EQ(ParseSeconds(c.text, 3600), c.seconds) << c.text;
}

TEST(FetchSettingsTest, ReadsTheVariables) {
  struct Case {
    std::map<std::string, std::string> set;
    // Empty means that the read must succeed; only then are the three numbers below compared.
    std::string error;  // a part of it
    int retries;
    double backoff;
    // Whole seconds, unlike the backoff: a timeout of 1.5 is expected as 2.
    long stall;
  } cases[] = {
      {{}, "", 4, 2, 60},
      {{{kRetriesVariable, ""}}, "", 4, 2, 60},  // empty counts as not set
      {{{kRetriesVariable, "0"}, {kBackoffVariable, "0.1"}, {kTimeoutVariable, "1.5"}},
       "",
       0,
       0.1,
       2},
      {{{kRetriesVariable, "101"}}, "CITEWALK_FETCH_RETRIES must be", 4, 2, 60},
      {{{kRetriesVariable, "1.5"}}, "CITEWALK_FETCH_RETRIES must be", 4, 2, 60},
      {{{kBackoffVariable, "fast"}}, "CITEWALK_FETCH_BACKOFF must be", 4, 2, 60},
      {{{kTimeoutVariable, "0"}}, "CITEWALK_FETCH_TIMEOUT must be", 4, 2, 60},
  };
  for (const Case& c : cases) {
    // The whole map is replaced, so no variable set by an earlier case remains.
    variables = c.set;
    // A fresh object for each case, because variables that are not set must leave the defaults of
    // 4 retries, 2 seconds of backoff and 60 of stall. Reusing it would carry over the 0 retries
    // of the third case.
    FetchSettings settings;
    const platform::Failure error = ReadFetchVariables(Lookup, &settings);
    if (c.error.empty()) {
      EXPECT_TRUE(error.ok()) << error.message();
      EXPECT_EQ(settings.retries, c.retries);
      EXPECT_EQ(settings.backoff_seconds, c.backoff);
      EXPECT_EQ(settings.stall_timeout_seconds, c.stall);
    } else {
      EXPECT_FALSE(error.ok());
      EXPECT_NE(error.message().find(c.error), std::string::npos) << error.message();
    }
  }
}

}  // namespace
}  // namespace citewalk
