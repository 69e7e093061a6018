// One round's fetch against the scripted HTTP client: documents and their
// hit lists with every hit page, each URL once; the one-hit search that a
// held document answers; retries, what is never kept, resume, the walked
// patents left out.
#include "fetch/round_fetch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "fetch/url_list.h"
#include "platform/scripted_http_client.h"
#include "site/page.h"
#include "support/run_citewalk.h"
#include "support/site_pages.h"
#include "urllist/url_list_writer.h"

namespace citewalk {
namespace {

using platform::HttpError;
using testing::Era;

constexpr const char* kServer = "http://s.test";
// A is cited by 60 (2 hit pages), B by nobody, S by C alone (a one-hit
// search), C by 2.
const std::string kA = "5000001", kB = "5000002", kS = "4000001", kC = "6000001";

std::vector<std::string> Citers(int count, int from) {
  std::vector<std::string> numbers;
  for (int i = 0; i < count; ++i) numbers.push_back(std::to_string(7000000 + from + i));
  return numbers;
}

class RoundFetchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Serve(kA, true, {"3000001"});
    Serve(kB, false, {"3000001"});
    Serve(kC, true, {kS, "3000002"});
    const std::vector<std::string> a_citers = Citers(60, 0);
    const std::string first =
        testing::SiteHitPage(Era::k2014, kA, 60, 1, {a_citers.begin(), a_citers.begin() + 50});
    client_.Serve(HitListUrl(kServer, kA), first);
    next_url_ = OnSite(kServer, site::ReadPage(first).next_link);
    client_.Serve(next_url_, testing::SiteHitPage(Era::k2014, kA, 60, 2,
                                                  {a_citers.begin() + 50, a_citers.end()}));
    client_.Serve(HitListUrl(kServer, kC),
                  testing::SiteHitPage(Era::k2020s, kC, 2, 1, Citers(2, 100)));
    // The one-hit search of S: its hit 1 is C.
    client_.Serve(std::string(ReferenceQuery(kServer, kS)),
                  testing::SiteDocument(Era::k2014, kC, "May 1, 2001", true, {kS, "3000002"}));
    dir_.Write("list2.txt", std::string(PatentNumberQuery(kServer, kA)) + "\r\n" +
                                std::string(PatentNumberQuery(kServer, kB)) + "\r\n" +
                                std::string(ReferenceQuery(kServer, kS)) + "\r\n" +
                                std::string(PatentNumberQuery(kServer, kC)) + "\r\n\x1a");
    settings_.pause_seconds = 0;
    settings_.backoff_seconds = 0;
    settings_.retries = 2;
  }

  void Serve(const std::string& patent, bool cited, const std::vector<std::string>& cites) {
    client_.Serve(std::string(PatentNumberQuery(kServer, patent)),
                  testing::SiteDocument(Era::k2020s, patent, "June 2, 2003", cited, cites));
  }

  RoundFetchResult Fetch(const std::set<std::string>* walked = nullptr) {
    DocumentStore documents(dir_.PathOf("documents"));
    EXPECT_TRUE(documents.Open().ok());
    RoundFetch job;
    job.source = dir_.path();
    job.target = dir_.PathOf("round2");
    job.server = kServer;
    job.round = 2;
    job.walked = walked;
    return FetchRound(job, documents, client_, settings_);
  }

  std::string List() { return dir_.Read("round2/list.txt").value_or("?"); }

  testing::ScratchDir dir_;
  platform::ScriptedHttpClient client_;
  FetchSettings settings_;
  std::string next_url_;
};

TEST_F(RoundFetchTest, DocumentsThenEveryHitPageEachUrlOnce) {
  const RoundFetchResult result = Fetch();
  EXPECT_EQ(result.status, kExitComplete);
  // The reference query's hit (C) first, then A's two hit pages; B is cited
  // by nobody; C's own patent-number query is left out.
  EXPECT_EQ(List(), kC + "\r\n" + kA + "\r\n" + kA + "\r\n");
  EXPECT_EQ(result.pages, 3);
  EXPECT_EQ(result.documents, 3);
  EXPECT_EQ(result.left_out, 1);
  std::set<std::string> distinct(client_.asked().begin(), client_.asked().end());
  EXPECT_EQ(distinct.size(), client_.asked().size());
  EXPECT_EQ(client_.asked().size(), 6u);
  EXPECT_EQ(result.requests, 6u);
  EXPECT_TRUE(dir_.Exists("documents/" + kC + ".htm"));
  EXPECT_TRUE(dir_.Read("round2/p3.htm") ==
              testing::SiteHitPage(Era::k2014, kA, 60, 2, Citers(10, 50)));
  // Run again: everything is held, nothing is asked.
  client_.ClearAsked();
  EXPECT_EQ(Fetch().status, kExitComplete);
  EXPECT_EQ(client_.asked(), std::vector<std::string>());
  EXPECT_EQ(List(), kC + "\r\n" + kA + "\r\n" + kA + "\r\n");
}

TEST_F(RoundFetchTest, FailuresAreRetriedAndWhatIsNotThePageIsNeverKept) {
  // A transfer cut short, then a 503, then the page.
  client_.Fail(next_url_, HttpError::kTransport, 1);
  client_.Fail(next_url_, HttpError::kNone, 1, 503, "0");
  EXPECT_EQ(Fetch().status, kExitComplete);
  EXPECT_EQ(std::count(client_.asked().begin(), client_.asked().end(), next_url_), 3);
}

TEST_F(RoundFetchTest, AMissingPageWaitsAndTheNextFetchAsksOnlyForIt) {
  // Another patent's document where A's was asked, each time.
  client_.Serve(std::string(PatentNumberQuery(kServer, kA)),
                testing::SiteDocument(Era::k2020s, kB, "June 2, 2003", false, {}));
  const RoundFetchResult result = Fetch();
  EXPECT_EQ(result.status, kExitPagesMissing);
  EXPECT_EQ(result.missing, 1);
  EXPECT_FALSE(dir_.Exists("documents/" + kA + ".htm"));
  EXPECT_TRUE(dir_.Exists("round2/p1.htm"));   // C's, before A's place
  EXPECT_FALSE(dir_.Exists("round2/p2.htm"));  // A's place waits for its document
  Serve(kA, true, {"3000001"});
  client_.ClearAsked();
  EXPECT_EQ(Fetch().status, kExitComplete);
  EXPECT_EQ(client_.asked().front(), std::string(PatentNumberQuery(kServer, kA)));
  EXPECT_EQ(client_.asked().size(), 3u);  // A's document and its two hit pages
  std::set<std::string> distinct(client_.asked().begin(), client_.asked().end());
  EXPECT_EQ(distinct.size(), client_.asked().size());
  EXPECT_EQ(List(), kC + "\r\n" + kA + "\r\n" + kA + "\r\n");
}

TEST_F(RoundFetchTest, PatentsTheWalkHasAreLeftOut) {
  const std::set<std::string> walked = {kA, kC};
  const RoundFetchResult result = Fetch(&walked);
  EXPECT_EQ(result.status, kExitComplete);
  EXPECT_EQ(result.left_out, 3);  // A, C by its reference query, C by its own
  EXPECT_EQ(result.pages, 0);
  EXPECT_EQ(List(), "");
  for (const std::string& url : client_.asked()) {
    EXPECT_EQ(url.find("f=S"), std::string::npos) << url;  // no hit list asked
  }
}

}  // namespace
}  // namespace citewalk
