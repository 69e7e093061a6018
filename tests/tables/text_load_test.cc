// Loading text files line by line into tables: rows cut or padded, line
// ends across read blocks, missing files and cancels.
#include <algorithm>
#include <string>
#include <vector>

#include "tables_fixture.h"

namespace citewalk::testing {
namespace {

using TextLoadTest = TablesTest;

// Every PATNR of cited.dbf as stored, in record order.
std::vector<std::string> CitedRows(const std::string& file) {
  std::vector<std::string> rows;
  uint32_t count = 0;
  // The header keeps the record count in bytes 4-7, low byte first, so the loop starts at the
  // highest. The cast keeps a byte above 0x7F from being sign-extended into the bits already
  // gathered.
  for (int i = 3; i >= 0; --i) count = count << 8 | static_cast<unsigned char>(file[4 + i]);
  // Records start at 66, after the 32-byte header, one 32-byte descriptor and 2 closing bytes.
  // Each takes 16 bytes, a delete flag and the 15 of PATNR, so an expected row begins with a blank
  // for the flag.
  for (uint32_t r = 0; r < count; ++r) rows.push_back(file.substr(66 + 16 * r, 16));
  EXPECT_EQ(file.size(), 66 + 16 * count + 1);
  EXPECT_EQ(file.back(), 0x1A);
  return rows;
}

TEST_F(TextLoadTest, ListLinesBecomeRowsCutOrPadded) {
  using Rows = std::vector<std::string>;
  // Only CR LF ends a line: the list with bare LFs is one line, cut to its first 15 bytes. A
  // single 0x1A at the very end is dropped, but one before it is kept as data.
  struct Case {
    std::string list;
    Rows rows;
  } cases[] = {
      {"1234567\r\n7654321\r\n", {" 1234567        ", " 7654321        "}},
      {"1234567\r\n7654321", {" 1234567        ", " 7654321        "}},
      {"1234567\r\n7654321\r\n\r\n",
       {" 1234567        ", " 7654321        ", std::string(16, ' ')}},
      {"12345678901234567890\n1\n", {" 123456789012345"}},
      {"\x1A", {}},
      {"a\r\n\x1A\x1A", {" a              ", " \x1A              "}},
  };
  for (const Case& c : cases) {
    Write("list.txt", c.list);
    MakeCited();
    ASSERT_TRUE(tables_.AppendFromText("list.txt").ok());
    // A load leaves the area on the last record it appended, so end of file is expected only when
    // the list gave no rows.
    EXPECT_EQ(tables_.Eof(), c.rows.empty());
    ASSERT_TRUE(tables_.CloseAll().ok());
    EXPECT_EQ(CitedRows(Bytes("cited.dbf")), c.rows) << c.list;
  }
}

TEST_F(TextLoadTest, LongLinesAndLineEndsAcrossReadBlocks) {
  // Lines chosen so that CR LF pairs straddle the 64 KiB read blocks, and one
  // line is longer than a block.
  std::string page;
  std::vector<std::string> lines;
  // The first line and its CR LF fill exactly 65536 bytes, so the empty line after it starts on a
  // block edge, and the line of 200000 bytes runs over several blocks.
  for (size_t length : {65534u, 0u, 1500u, 200000u, 3u, 65533u}) {
    // Each line has a letter of its own, so a row that took bytes from a neighbour would not
    // match.
    std::string line(length, static_cast<char>('a' + lines.size()));
    lines.push_back(line);
    page += line + "\r\n";
  }
  Write("p1.txt", page);
  MakeData();
  ASSERT_TRUE(tables_.AppendFromText("p1.txt").ok());
  ASSERT_TRUE(tables_.GoTop().ok());
  for (const std::string& line : lines) {
    ASSERT_FALSE(tables_.Eof());
    std::string expected = line.substr(0, 999);
    expected.resize(999, ' ');
    EXPECT_EQ(tables_.FieldText("LINE"), expected);
    ASSERT_TRUE(tables_.Skip().ok());
  }
  EXPECT_TRUE(tables_.Eof());
}

TEST_F(TextLoadTest, APageIsReadToItsLastByteWhateverItsSize) {
  // Sizes about the 64 KiB read block: the load must neither stop at a
  // short read before the end nor lose a last line without CR LF.
  for (size_t size : {1u, 65535u, 65536u, 65537u, 131072u, 131075u}) {
    SCOPED_TRACE(size);
    std::string page;
    uint32_t lines = 0;
    // Full lines take 102 bytes with their CR LF, and the rest becomes an unended last line. For
    // 65536 that is 642 lines, 65484 bytes, and a tail of 52. No listed size is a multiple of 102,
    // so the tail is never empty.
    while (page.size() + 102 <= size) {
      page += std::string(100, static_cast<char>('a' + lines % 26)) + "\r\n";
      ++lines;
    }
    const std::string last(size - page.size(), 'z');
    page += last;
    Write("p1.txt", page);
    MakeData();
    ASSERT_TRUE(tables_.AppendFromText("p1.txt").ok());
    ASSERT_TRUE(tables_.GoTop().ok());
    for (uint32_t k = 0; k < lines; ++k) ASSERT_TRUE(tables_.Skip().ok());
    // Record numbers start at 1, so as many skips as there are full lines end on the tail's
    // record.
    EXPECT_EQ(tables_.RecNo(), lines + 1);
    std::string expected = last;
    expected.resize(999, ' ');
    EXPECT_EQ(tables_.FieldText("LINE"), expected);
    ASSERT_TRUE(tables_.Skip().ok());
    EXPECT_TRUE(tables_.Eof());
    ASSERT_TRUE(tables_.CloseAll().ok());
  }
}

TEST_F(TextLoadTest, AMissingFileIsAnOpenErrorAndAppendsNothing) {
  MakeCited();
  Status s = tables_.AppendFromText("list.txt");
  ASSERT_TRUE(s.is_error());
  EXPECT_EQ(ErrorReport(s.error(), 79),
            "\r\nError SDF/1001  Open error: list.txt (DOS Error 2)\r\n"
            "Called from __DBSDF(0)  \r\nCalled from CITEWALK(79)  ");
  EXPECT_TRUE(s.error().can_retry);
  EXPECT_TRUE(s.error().can_default);
  ASSERT_TRUE(tables_.CloseAll().ok());
  // 66 bytes of header and the end byte 0x1A: no record was added.
  EXPECT_EQ(Bytes("cited.dbf").size(), 67u);
}

TEST_F(TextLoadTest, ACancelStopsTheLoadAndLeavesACompleteTable) {
  std::string list;
  for (int i = 0; i < 20000; ++i) list += std::to_string(i) + "\r\n";
  Write("list.txt", list);
  int polls = 0;
  // Only the first poll answers true, so the load must be the first to poll; a poll during
  // MakeCited would use up the cancel.
  tables_.SetCancelCheck([&] { return ++polls == 1; });
  MakeCited();
  Status s = tables_.AppendFromText("list.txt");
  ASSERT_TRUE(s.is_cancelled());
  EXPECT_EQ(Levels(s), "__DBSDF(0)");
  ASSERT_TRUE(tables_.CloseAll().ok());
  // CitedRows also checks that the header's count matches the file size and that the end byte is
  // there, which is what makes the cut-off table complete.
  std::vector<std::string> rows = CitedRows(Bytes("cited.dbf"));
  ASSERT_GT(rows.size(), 0u);
  // The list is 128890 bytes, more than one read block, so a cancel at the first poll can leave
  // some rows loaded and others not.
  ASSERT_LT(rows.size(), 20000u);
  EXPECT_EQ(rows.front(), " 0              ");
}

}  // namespace
}  // namespace citewalk::testing
