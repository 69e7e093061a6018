// A page read as it arrives gives what the run's analysis will find in it:
// the sample pages, fed in pieces of every size, and pages made to test the
// row chain and the count.
#include "fetch/page_scan.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace citewalk {
namespace {

std::string ReadSample(const std::string& name) {
  std::ifstream in(std::string(CITEWALK_SOURCE_DIR) + "/examples/sample/" + name, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

ScannedPage Scan(const std::string& bytes, size_t piece) {
  PageScan scan;
  for (size_t at = 0; at < bytes.size(); at += piece) {
    scan.Add(bytes.data() + at, std::min(piece, bytes.size() - at));
  }
  return scan.Finish();
}

TEST(PageScanTest, ReadsTheSamplePages) {
  struct Case {
    const char* page;
    ScannedKind kind;
    const char* patent;
    uint64_t count;
    uint64_t rows;
  } cases[] = {
      {"p1.htm", ScannedKind::kResults, "5283917", 3, 3},
      {"p2.htm", ScannedKind::kSingleDocument, "", 0, 0},
      {"p3.htm", ScannedKind::kNoMatch, "5790446", 0, 0},
      {"p4.htm", ScannedKind::kResults, "4410073", 1204, 3},
      {"p5.htm", ScannedKind::kResults, "5968201", 12, 4},
      {"p6.htm", ScannedKind::kResults, "5102776", 2, 2},
  };
  for (const Case& c : cases) {
    const std::string bytes = ReadSample(c.page);
    for (size_t piece : {size_t{1}, size_t{7}, bytes.size()}) {
      SCOPED_TRACE(std::string(c.page) + " in pieces of " + std::to_string(piece));
      const ScannedPage page = Scan(bytes, piece);
      EXPECT_EQ(page.kind, c.kind);
      if (c.kind == ScannedKind::kSingleDocument) continue;
      EXPECT_EQ(page.patent, c.patent);
      EXPECT_EQ(page.count, c.count);
      EXPECT_EQ(page.rows, c.rows);
    }
  }
}

TEST(PageScanTest, FollowsTheRowChainAndTheLineLimit) {
  const std::string results =
      "<B>Results of Search in db for:</B><BR><B>REF/123</B>: 5 patents.<BR>\n";
  struct Case {
    std::string body;
    uint64_t rows;
  } cases[] = {
      {"", 0},
      {"top>\nrow\n", 1},
      {"top>\nrow\ntop>\n", 1},  // a title line, no next row
      {"top>\nrow\ntop>\ntop>\nrow\n", 2},
      {"top>\ntop>\ntop>\ntop>\n", 2},            // the line after a row start is its row
      {"top>\r\nrow\r\ntop>\r\ntop>\r\nrow", 2},  // CR LF, no final line end
      {std::string(PageScan::kMaxLine, 'x') + "top>\nrow\n", 0},  // past the kept bytes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    const ScannedPage page = Scan(results + c.body, 3);
    EXPECT_EQ(page.kind, ScannedKind::kResults);
    EXPECT_EQ(page.rows, c.rows);
    EXPECT_EQ(page.count, 5u);
  }
}

TEST(PageScanTest, ReadsCountsWithThousandsCommas) {
  struct Case {
    const char* text;
    uint64_t count;
  } cases[] = {
      {"3 patents.", 3}, {"1,204 patents.<BR>Hits", 1204}, {"12,345,678", 12345678}, {"", 0},
      {"x1", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ReportedCount(c.text), c.count) << c.text;
}

}  // namespace
}  // namespace citewalk
