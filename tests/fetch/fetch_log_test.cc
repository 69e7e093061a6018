// The fetch log's lines: written, read back, and cut-short lines ignored.
#include "fetch/fetch_log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "fetch/crc32.h"

namespace citewalk {
namespace {

TEST(FetchLogTest, LinesReadBackAsWritten) {
  // The entries cover the ends of the ranges: a zero size and checksum, the largest 64-bit size
  // with a checksum of all ones, and a final URL both absent and present.
  const LogEntry entries[] = {
      {1, 200, 1236, 0x71244a2f, "http://s.test/a?S1=1.UREF.&x=y", ""},
      {99999, 203, 0, 0, "u", ""},
      {7, 200, 18446744073709551615ull, 0xffffffff, "http://s.test/", "http://s.test/b"},
  };
  for (const LogEntry& entry : entries) {
    const std::string line = FormatLogLine(entry);
    // The parser takes a line without its LF. Checking for it first makes sure the substr below
    // cuts off the LF and not the last character of the URL.
    ASSERT_EQ(line.back(), '\n');
    EXPECT_EQ(ParseLogLine(std::string_view(line).substr(0, line.size() - 1)), entry) << line;
  }
  EXPECT_EQ(FormatLogLine(entries[0]), "1 200 1236 71244a2f http://s.test/a?S1=1.UREF.&x=y\n");
  // The final URL after redirects stands after the URL asked for.
  EXPECT_EQ(FormatLogLine(entries[2]).substr(36), "http://s.test/ http://s.test/b\n");
}

TEST(FetchLogTest, RefusesMalformedLines) {
  // Most rows spoil one field of the valid line "1 200 12 0000000a u". The size in the last row
  // has 20 digits and is above 18446744073709551615, so it must be refused rather than wrap round.
  const char* lines[] = {
      "",
      "1 200 12 0000000a",    // no URL
      "0 200 12 0000000a u",  // page 0
      "x 200 12 0000000a u",
      "1 2000 12 0000000a u",  // no such status
      "1 200 -12 0000000a u",
      "1 200 12 000000a u",   // 7 hex digits
      "1 200 12 0000000A u",  // upper case is not what is written
      "1 200 99999999999999999999 0000000a u",
  };
  for (const char* line : lines) {
    EXPECT_FALSE(ParseLogLine(line).has_value()) << line;
  }
}

TEST(FetchLogTest, LaterLinesWinAndACutLastLineIsIgnored) {
  const std::string log =
      "1 200 10 0000000a u1\n"
      "2 200 20 00000014 u2\r\n"
      "garbage\n"
      "1 200 11 0000000b u1\n"
      "3 200 30 0000001e u3";  // no LF: cut short
  // The result is keyed by page number. Page 1 occurs twice and its second line replaces the
  // first, the garbage line is skipped without ending the read, and page 3 is dropped, which
  // leaves pages 1 and 2.
  const auto entries = ParseLog(log);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries.at(1).bytes, 11u);
  // The CR before the LF must not become part of the URL.
  EXPECT_EQ(entries.at(2).url, "u2");
}

TEST(FetchLogTest, Crc32MatchesTheStandardCheckValue) {
  Crc32 whole;
  whole.Add("123456789", 9);
  EXPECT_EQ(whole.Value(), 0xCBF43926u);
  Crc32 pieces;
  pieces.Add("1234", 4);
  pieces.Add("56789", 5);
  EXPECT_EQ(pieces.Value(), whole.Value());
  // With no bytes added the checksum is 0, which is also what an empty page would log.
  EXPECT_EQ(Crc32().Value(), 0u);
  const std::string fox = "The quick brown fox jumps over the lazy dog";
  // The checksum must not depend on how the bytes are split. The text has 43 bytes, so pieces of
  // 13 end with one of 4, and the min below keeps that last Add inside the string.
  for (size_t piece : {size_t{1}, size_t{3}, size_t{8}, size_t{13}, fox.size()}) {
    Crc32 crc;
    for (size_t at = 0; at < fox.size(); at += piece) {
      crc.Add(fox.data() + at, std::min(piece, fox.size() - at));
    }
    EXPECT_EQ(crc.Value(), 0x414FA339u) << piece;
  }
}

}  // namespace
}  // namespace citewalk
