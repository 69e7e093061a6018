// Origins of URLs (what a redirect may keep) and Location values resolved.
#include "platform/url_origin.h"

#include <gtest/gtest.h>

namespace citewalk::platform {
namespace {

// Tables of URLs pin down how an origin is read, when two origins count as the same and how a
// Location value is joined to its base. Defaults and letter case are settled in the parsed origin,
// and the comparisons expect the same treatment.
TEST(UrlOriginTest, ReadsSchemeHostAndPort) {
  struct Case {
    const char* url;
    bool ok;
    const char* scheme;
    const char* host;
    // The scheme's own port when the URL names none: 80 for http, 443 for https.
    int port;
  } cases[] = {
      {"http://127.0.0.1:8080/netacgi/nph-Parser?x=1", true, "http", "127.0.0.1", 8080},
      {"HTTP://Example.ORG/a", true, "http", "example.org", 80},
      {"https://example.org", true, "https", "example.org", 443},
      {"http://user:pw@example.org:81?q", true, "http", "example.org", 81},
      {"http://[::1]:9000/", true, "http", "[::1]", 9000},
      {"http://[::1]/", true, "http", "[::1]", 80},
      {"ftp://example.org/", false, "", "", 0},
      {"/netacgi/nph-Parser", false, "", "", 0},
      {"http:///path", false, "", "", 0},
      {"http://example.org:0/", false, "", "", 0},
      {"http://example.org:65536/", false, "", "", 0},
      {"http://example.org:8o/", false, "", "", 0},
      {"http://[::1/", false, "", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    UrlOrigin origin;
    ASSERT_EQ(ParseOrigin(c.url, &origin), c.ok);
    // A refused URL has no origin to compare, so the empty fields in those rows are never checked.
    if (!c.ok) continue;
    EXPECT_EQ(origin.scheme, c.scheme);
    EXPECT_EQ(origin.host, c.host);
    EXPECT_EQ(origin.port, c.port);
  }
}

TEST(UrlOriginTest, SameOriginOnlyForSchemeHostAndPortAlike) {
  const char* base = "http://127.0.0.1:8080/netacgi/nph-Parser?r=1";
  EXPECT_TRUE(SameOrigin(base, "http://127.0.0.1:8080/other"));
  // Host case is ignored and a missing port equals 80.
  EXPECT_TRUE(SameOrigin("http://Site.example/a", "http://site.example:80/b"));
  EXPECT_TRUE(SameOrigin("http://a@site.example/", "http://site.example/"));
  EXPECT_FALSE(SameOrigin(base, "http://127.0.0.2:8080/netacgi/nph-Parser?r=1"));
  EXPECT_FALSE(SameOrigin(base, "http://127.0.0.1:8081/netacgi/nph-Parser?r=1"));
  EXPECT_FALSE(SameOrigin(base, "https://127.0.0.1:8080/netacgi/nph-Parser?r=1"));
  // Text before the @ is user information, so the second host is evil.example.
  EXPECT_FALSE(SameOrigin("http://site.example/", "http://site.example@evil.example/"));
  EXPECT_FALSE(SameOrigin(base, "/relative"));
  // Identical strings still differ in origin when neither parses.
  EXPECT_FALSE(SameOrigin("not a url", "not a url"));
}

TEST(UrlOriginTest, ResolvesLocations) {
  // The query and #top show what is inherited: page2.htm replaces nph-Parser and drops the query,
  // while an empty location keeps the query but loses #top.
  const char* base = "http://h:81/netacgi/nph-Parser?r=1#top";
  struct Case {
    const char* location;
    const char* url;
  } cases[] = {
      {"http://other/x", "http://other/x"},
      {"https://h:81/y#frag", "https://h:81/y"},
      {"//other:82/z", "http://other:82/z"},
      {"/a/b?c=d", "http://h:81/a/b?c=d"},
      {"?r=2", "http://h:81/netacgi/nph-Parser?r=2"},
      {"page2.htm", "http://h:81/netacgi/page2.htm"},
      {"", "http://h:81/netacgi/nph-Parser?r=1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.location);
    EXPECT_EQ(ResolveLocation(base, c.location), c.url);
  }
  // A base without a path resolves as if it ended in a slash.
  EXPECT_EQ(ResolveLocation("http://h", "?q"), "http://h/?q");
  EXPECT_EQ(ResolveLocation("http://h", "x"), "http://h/x");
}

}  // namespace
}  // namespace citewalk::platform
