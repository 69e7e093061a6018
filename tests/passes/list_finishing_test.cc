/*
 * Tests set up list0.txt, or leave it out, run FinishUrlList() and compare list2.txt byte for
 * byte. The expected bytes follow two stages: the first 10 bytes lose their LFs, CR LFs and final
 * blanks, then the rest is copied in 512-byte chunks, of which only a shorter last one loses its
 * final blanks. The statement tests install their poll hook before the pass starts, since it sees
 * only the checks made after that.
 */
#include "passes/list_finishing.h"

#include <string>
#include <vector>

#include "passes/pass_fixture.h"

namespace citewalk::testing {
namespace {

using namespace std::string_literals;

class ListFinishingTest : public PassTest {
 protected:
  // Finishes `list` as list0.txt; returns list2.txt.
  std::string Finish(const std::string& list) {
    dir_.Write("list0.txt", list);
    EXPECT_TRUE(FinishUrlList(run_.steps(), run_.vars(), run_.files()));
    return Contents("list2.txt");
  }
};

// The row "line breaks only go in the first 10 bytes" shows the split: the first piece is
// "ab\ncd\r\r\nXY", which becomes "abcd\rXY" because a CR goes only together with its LF. The
// remaining "Z\r\n\nW" is copied with its line breaks.
TEST_F(ListFinishingTest, DropsTheLeadingLineBreakAndCopiesTheRest) {
  const std::string url_a = "http://search.test/netacgi/nph-Parser?S1=4567890";
  const std::string url_b = "http://search.test/netacgi/nph-Parser?S1=7654321";
  // After the 10-byte first piece, 510 bytes and two more fill exactly one chunk, so what follows
  // them starts the next chunk.
  const std::string x510 = std::string(510, 'x');
  struct Case {
    const char* name;
    std::string list;
    std::string finished;
  } cases[] = {
      {"two URLs", "\r\n" + url_a + "\r\n" + url_b + "\r\n\x1a",
       url_a + "\r\n" + url_b + "\r\n\x1a"},
      {"no URL", "\r\n\x1a", "\x1a"},
      {"empty list", "", ""},
      {"line breaks only go in the first 10 bytes", "ab\ncd\r\r\nXYZ\r\n\nW", "abcd\rXYZ\r\n\nW"},
      {"lone CR stays, lone LF goes", "a\rb\nc", "a\rbc"},
      {"blanks before a removed CR LF", "ab   \r\n", "ab"},
      {"blanks ending the first piece", "abcdefgh  xyz", "abcdefghxyz"},
      {"blanks at the very end", "\r\nhttp://s/q?a   ", "http://s/q?a"},
      {"inner blanks stay", "\r\nhttp://s/q?a b  c\r\n", "http://s/q?a b  c\r\n"},
      {"0x1A protects the blanks before it", "\r\nhttp://s/q?a  \x1a", "http://s/q?a  \x1a"},
      {"NUL is an ordinary byte", "\r\n\0abcdefg\0 "s, "\0abcdefg\0"s},
      {"rest a multiple of 512 keeps its final blanks", "0123456789" + x510 + "  ",
       "0123456789" + x510 + "  "},
      {"rest of 514 bytes loses its final blanks", "0123456789" + x510 + "yy" + "  ",
       "0123456789" + x510 + "yy"},
      {"CR LF at a chunk boundary is copied", "0123456789" + x510 + "\r\n" + "\r\nz",
       "0123456789" + x510 + "\r\n\r\nz"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Finish(c.list), c.finished) << c.name;
  }
}

// The old list2.txt makes the test tell an emptied file from one that was never touched.
TEST_F(ListFinishingTest, MissingListGivesAnEmptyFinishedList) {
  dir_.Write("list2.txt", "old content of an earlier run");
  EXPECT_TRUE(FinishUrlList(run_.steps(), run_.vars(), run_.files()));
  EXPECT_EQ(Contents("list2.txt"), "");
  EXPECT_EQ(console_.out(), "");
  EXPECT_EQ(console_.err(), "");
}

TEST_F(ListFinishingTest, ReplacesAnOldFinishedListCompletely) {
  dir_.Write("list2.txt", std::string(3000, 'o'));
  EXPECT_EQ(Finish("\r\n\x1a"), "\x1a");
  EXPECT_EQ(Contents("list0.txt"), "\r\n\x1a");
}

TEST_F(ListFinishingTest, ExecutesTheStatementsInOrder) {
  // The first piece takes CR LF and 8 bytes; the other 600 make one full chunk of 512 and a last
  // one of 88, which takes the trimming statements 180 to 182 instead of 184 and 186.
  dir_.Write("list0.txt", "\r\n" + std::string(8 + 600, 'u'));
  RecordStatements();
  EXPECT_TRUE(FinishUrlList(run_.steps(), run_.vars(), run_.files()));
  std::vector<int> expected = {165, 166, 167, 168, 169,            // files
                               170, 171, 172, 173, 174, 175, 176,  // first piece
                               178, 179, 184, 186,                 // full chunk
                               178, 179, 180, 181, 182,            // last chunk
                               188, 189};
  EXPECT_EQ(statements_, expected);
  EXPECT_EQ(Contents("list2.txt"), std::string(608, 'u'));
}

TEST_F(ListFinishingTest, CancelStopsAtOnce) {
  dir_.Write("list0.txt", "\r\n" + std::string(1100, 'u'));
  // Statement 184 belongs to full chunks. The check comes before the chunk is written, so only the
  // 8 bytes left of the first piece reach list2.txt.
  CancelAt(184);
  EXPECT_FALSE(FinishUrlList(run_.steps(), run_.vars(), run_.files()));
  EXPECT_TRUE(run_.steps().ended());
  CloseLeftOpenFiles();
  EXPECT_EQ(Contents("list2.txt"), std::string(8, 'u'));
  EXPECT_NE(console_.err().find("CITEWALK (184)"), std::string::npos) << console_.err();
}

}  // namespace
}  // namespace citewalk::testing
