/*
 * Tests write pN.htm files, set the page count in n2, run ConvertPages() and compare the pN.txt
 * files it leaves. Each page is read in chunks of 512 bytes, and the expected texts depend on each
 * chunk being converted without regard to its neighbours: LF becomes CR LF, then each pair of CRs
 * becomes one. Only a chunk shorter than 512 bytes loses its final blanks. Further tests cover the
 * page loop, file errors, statement order and cancelling.
 */
#include "passes/page_conversion.h"

#include <filesystem>
#include <string>
#include <vector>

#include "passes/pass_fixture.h"

namespace citewalk::testing {
namespace {

using namespace std::string_literals;

std::string Bytes(size_t count, char byte) { return std::string(count, byte); }

std::string CrLfs(int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s += "\r\n";
  return s;
}

class PageConversionTest : public PassTest {
 protected:
  // Converts `page` as p1.htm with the page count 1; returns p1.txt.
  std::string ConvertOne(const std::string& page) {
    dir_.Write("p1.htm", page);
    // Set on every call, as one run serves all the cases of a test and the pass takes its page
    // count from here.
    run_.vars().n2 = Number::Whole(1);
    EXPECT_TRUE(ConvertPages(run_.steps(), run_.vars(), run_.files()));
    return Contents("p1.txt");
  }
};

// The order of the two replacements explains the rows with CRs. CR LF first grows to CR CR LF and
// then shrinks back to CR LF, so it looks unchanged. CR CR LF grows to three CRs and an LF; the
// first two CRs become one, which leaves CR CR LF again. Pairs are taken from the left without
// overlap, so three CRs give two, and so do four. Final blanks are spaces only: a tab stays and
// protects the spaces before it.
TEST_F(PageConversionTest, ConvertsLineEndsWithinAChunk) {
  struct Case {
    const char* name;
    std::string page;
    std::string text;
  } cases[] = {
      {"CR LF stays", "a\r\nb", "a\r\nb"},
      {"lone LF", "a\nb", "a\r\nb"},
      {"LF LF", "\n\n", "\r\n\r\n"},
      {"LF CR", "\n\r", "\r\n\r"},
      {"lone CR stays", "a\rb", "a\rb"},
      {"two CRs", "\r\r", "\r"},
      {"three CRs", "\r\r\r", "\r\r"},
      {"four CRs", "\r\r\r\r", "\r\r"},
      {"CR CR LF stays", "\r\r\n", "\r\r\n"},
      {"CR LF LF", "\r\n\n", "\r\n\r\n"},
      {"NUL and 0x1A are ordinary", "a\0b\x1a"s + "c\n", "a\0b\x1a"s + "c\r\n"},
      {"other bytes unchanged", "\t\xff\x80<B>", "\t\xff\x80<B>"},
      {"blanks before a final CR LF stay", "x  \r\n", "x  \r\n"},
      {"final blanks go", "x \t  ", "x \t"},
      {"empty page", "", ""},
      {"blanks only", "    ", ""},
      {"never longer than twice the page", Bytes(600, '\n'), CrLfs(600)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ConvertOne(c.page), c.text) << c.name;
  }
}

// The same bytes give another result when a chunk boundary splits them. With 511 letters before
// it, the CR of a CR LF ends the first chunk as a lone CR, and the LF opens the second and gets a
// CR of its own: CR CR LF. Whether a chunk is full is judged by the bytes read, not by its
// converted length, so 510 letters and two blanks keep the blanks. In the last row the short chunk
// follows 512 LFs; an LF left in the buffer behind its "x\r" must not be converted with it.
TEST_F(PageConversionTest, ConvertsEachChunkByItself) {
  const std::string a511 = Bytes(511, 'a');
  const std::string a510 = Bytes(510, 'a');
  const std::string a512 = Bytes(512, 'a');
  struct Case {
    const char* name;
    std::string page;
    std::string text;
  } cases[] = {
      {"CR at byte 512, LF at byte 513", a511 + "\r\nb", a511 + "\r\r\nb"},
      {"CR ends a chunk, CR starts the next", a511 + "\r\rb", a511 + "\r\rb"},
      {"CR pairs are counted within each chunk", Bytes(509, 'a') + "\r\r\r" + "\rb",
       Bytes(509, 'a') + "\r\r" + "\rb"},
      {"LF at byte 512 grows the full chunk", a511 + "\n", a511 + "\r\n"},
      {"NUL and 0x1A across the boundary", a511 + "\x1a" + "\0b"s, a511 + "\x1a" + "\0b"s},
      {"blanks ending a full chunk are written", a510 + "  zz", a510 + "  zz"},
      {"514 bytes ending in two blanks lose them", a512 + "  ", a512},
      {"512 bytes ending in two blanks keep them", a510 + "  ", a510 + "  "},
      {"a blank full chunk after a full chunk stays", a512 + Bytes(512, ' '),
       a512 + Bytes(512, ' ')},
      {"two full chunks and nothing else", Bytes(1024, '\n'), CrLfs(1024)},
      {"last chunk of blanks and a CR", a512 + " \r  ", a512 + " \r"},
      {"line ends read before do not follow a short chunk", Bytes(512, '\n') + "x\r",
       CrLfs(512) + "x\r"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ConvertOne(c.page), c.text) << c.name;
  }
}

// No case supplies a page file. A missing page still gives an empty text page, so the names that
// exist show which numbers the loop reached. With 2.9 it stops after page 2, because 3 is greater
// than 2.9.
TEST_F(PageConversionTest, HandlesThePagesFromOneToTheCount) {
  struct Case {
    const char* answer;
    std::vector<std::string> written;
    std::vector<std::string> not_written;
  } cases[] = {
      {"3", {"p1.txt", "p2.txt", "p3.txt"}, {"p4.txt"}},
      {"2.9", {"p1.txt", "p2.txt"}, {"p3.txt"}},
      {"12abc", {"p1.txt", "p9.txt", "p10.txt", "p12.txt"}, {"p13.txt", "p012.txt"}},
      {"0", {}, {"p1.txt", "p0.txt"}},
      {"-1", {}, {"p1.txt"}},
      {"", {}, {"p1.txt"}},
  };
  for (const Case& c : cases) {
    // A directory for each case, so that text pages of an earlier count cannot pass for those of
    // this one.
    ScratchDir scratch;
    std::filesystem::current_path(scratch.path());
    run_.vars().n2 = Val(c.answer);
    EXPECT_TRUE(ConvertPages(run_.steps(), run_.vars(), run_.files())) << c.answer;
    for (const std::string& name : c.written) {
      EXPECT_TRUE(scratch.Exists(name)) << c.answer << ": " << name;
    }
    for (const std::string& name : c.not_written) {
      EXPECT_FALSE(scratch.Exists(name)) << c.answer << ": " << name;
    }
    // Must come before scratch is destroyed at the end of the round: the process should not stand
    // in a directory that is being removed, and later relative names need dir_ again.
    std::filesystem::current_path(dir_.path());
  }
}

TEST_F(PageConversionTest, MissingPagesGiveEmptyTextPagesQuietly) {
  dir_.Write("p2.htm", "second\n");
  run_.vars().n2 = Number::Whole(3);
  EXPECT_TRUE(ConvertPages(run_.steps(), run_.vars(), run_.files()));
  EXPECT_EQ(Contents("p1.txt"), "");
  EXPECT_EQ(Contents("p2.txt"), "second\r\n");
  EXPECT_EQ(Contents("p3.txt"), "");
  EXPECT_EQ(Contents("p4.txt"), "<missing>");
  EXPECT_EQ(console_.out(), "");
  EXPECT_EQ(console_.err(), "");
  EXPECT_TRUE(console_.alerts().empty());
}

// A page file that is no file (here a directory) and a text page that
// cannot be created (a directory holds its name) are reported; "Default"
// goes on as the plain facility's failure: an empty page, a page not
// written. "Quit" ends the run at the statement.
TEST_F(PageConversionTest, UnreadablePageAndUncreatableTextPageAreReported) {
  ASSERT_TRUE(std::filesystem::create_directory("p1.htm"));
  dir_.Write("p2.htm", "second");
  ASSERT_TRUE(std::filesystem::create_directory("p2.txt"));
  dir_.Write("p3.htm", "third");
  run_.vars().n2 = Number::Whole(3);
  // One "d" for each alert: the open error of p1.htm, then the create error of p2.txt. Page 3
  // shows that the loop went on after both.
  console_.TypeText("dd");
  EXPECT_TRUE(ConvertPages(run_.steps(), run_.vars(), run_.files()));
  ASSERT_EQ(console_.alerts().size(), 2u);
  EXPECT_EQ(console_.alerts()[0].lines,
            (std::vector<std::string>{"Error BASE/1001  Open error: p1.htm", "(DOS Error 5)"}));
  EXPECT_EQ(console_.alerts()[1].lines,
            (std::vector<std::string>{"Error BASE/1004  Create error: p2.txt", "(DOS Error 5)"}));
  for (const platform::AlertView& alert : console_.alerts()) {
    EXPECT_EQ(alert.choices, (std::vector<std::string>{"Quit", "Retry", "Default"}));
  }
  EXPECT_EQ(Contents("p1.txt"), "");
  EXPECT_EQ(Contents("p3.txt"), "third");

  // p1.htm is still a directory, so the same open error comes up again at statement 17. Comparing
  // the whole of err() also shows that the two alerts answered with "Default" wrote nothing there.
  console_.TypeText("q");
  run_.vars().n2 = Number::Whole(1);
  EXPECT_FALSE(ConvertPages(run_.steps(), run_.vars(), run_.files()));
  EXPECT_EQ(console_.err(),
            "\r\nError BASE/1001  Open error: p1.htm (DOS Error 5)"
            "\r\nCalled from FOPEN(0)  \r\nCalled from CITEWALK(17)  ");
}

TEST_F(PageConversionTest, ReplacesAnOldTextPageCompletely) {
  // The old page is longer than the new text, so any bytes not cut off would show behind it.
  dir_.Write("p1.txt", Bytes(2000, 'o'));
  EXPECT_EQ(ConvertOne("new"), "new");
  dir_.Write("p1.txt", Bytes(2000, 'o'));
  EXPECT_EQ(ConvertOne(""), "");
}

TEST_F(PageConversionTest, ExecutesTheStatementsInOrder) {
  // 600 bytes make a full chunk of 512 and a last one of 88. The full one goes through 30 and 31,
  // the short one through 26 to 28 and out of the chunk loop. The final 11 is reached with n at 2,
  // past the count of 1, and ends the page loop.
  dir_.Write("p1.htm", Bytes(600, 'x'));
  run_.vars().n2 = Number::Whole(1);
  RecordStatements();
  EXPECT_TRUE(ConvertPages(run_.steps(), run_.vars(), run_.files()));
  std::vector<int> expected = {10, 11, 12, 13, 14, 17, 18, 19,  // page 1
                               21, 22, 23, 24, 25, 30, 31,      // full chunk
                               21, 22, 23, 24, 25, 26, 27, 28,  // last chunk
                               33, 34, 35, 11};
  EXPECT_EQ(statements_, expected);
  EXPECT_EQ(run_.vars().vinp, "p1.htm");
  EXPECT_EQ(run_.vars().vout, "p1.txt");
  EXPECT_TRUE(NumEqual(run_.vars().n, Number::Whole(2)));
}

TEST_F(PageConversionTest, CancelStopsAtOnceAndKeepsWhatWasWritten) {
  dir_.Write("p1.htm", Bytes(1200, 'x'));
  run_.vars().n2 = Number::Whole(2);
  // The first chunk of 512 is written by then, the second is not: the check comes before the
  // statement takes effect. Page 2 is never started.
  CancelAt(30, 2);  // the second full chunk
  EXPECT_FALSE(ConvertPages(run_.steps(), run_.vars(), run_.files()));
  EXPECT_TRUE(run_.steps().ended());
  // Needed before reading p1.txt, which the cancelled pass leaves open.
  CloseLeftOpenFiles();
  EXPECT_EQ(Contents("p1.txt"), Bytes(512, 'x'));
  EXPECT_EQ(Contents("p2.txt"), "<missing>");
  EXPECT_NE(console_.err().find("CITEWALK (30)"), std::string::npos) << console_.err();
  // Nothing runs after the cancel.
  int polls = console_.polls();
  // An ended run refuses at once, without even another cancel check, so the poll count stays the
  // same.
  EXPECT_FALSE(ConvertPages(run_.steps(), run_.vars(), run_.files()));
  EXPECT_EQ(console_.polls(), polls);
}

}  // namespace
}  // namespace citewalk::testing
