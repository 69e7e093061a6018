// The table files byte by byte: headers, descriptors, records, the
// end-of-file byte, and when the header is (and is not) written.
#include <string>

#include "tables_fixture.h"

namespace citewalk::testing {
namespace {

// Writes each byte as two digits, high half first, with a blank between bytes and none at the end.
// The loop variable is unsigned so that bytes from 0x80 up still give an index of 0 to 15; a
// signed char could index before the digits.
std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    if (!out.empty()) out += ' ';
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// Takes two digits and steps over the blank after them, so the input needs exactly one separator
// between bytes; a trailing one does no harm. "0D 00 1A " gives three bytes.
std::string Unhex(const std::string& hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 3) {
    out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  }
  return out;
}

using DbfTableTest = TablesTest;

// The header is 32 bytes, three descriptors of 32 and the pair 0D 00, 130 in all (82 hex at byte
// 8). A record is the flag byte and 15 + 3 + 15, which is 34 (22 hex at byte 10).
TEST_F(DbfTableTest, CitingTableAsCreatedIsTheHeaderAndTheEndOfFileByte) {
  MakeCiting();
  ASSERT_TRUE(tables_.CloseAll().ok());
  std::string expected = Unhex(
      "03 00 00 00 00 00 00 00 82 00 22 00 00 00 00 00 "
      "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
      "50 41 54 4E 52 00 00 00 00 00 00 43 00 00 00 00 "
      "0F 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
      "54 43 00 00 00 00 00 00 00 00 00 4E 00 00 00 00 "
      "03 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
      "43 49 54 49 4E 47 00 00 00 00 00 43 00 00 00 00 "
      "0F 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
      "0D 00 1A ");
  // Bytes 1 to 3 hold the date of writing, so the literal has zeros there and today's date is put
  // in before the comparison.
  expected.replace(1, 3, TodayBytes());
  EXPECT_EQ(Hex(Bytes("citing.dbf")), Hex(expected));
}

// A 32-byte field descriptor.
std::string Descriptor(const std::string& name, char type, int byte16, int byte17) {
  // Starts from 32 zeros, so the name is zero-filled and the bytes not set here are expected to be
  // zero too.
  std::string d(32, '\0');
  d.replace(0, name.size(), name);
  d[11] = type;
  d[16] = static_cast<char>(byte16);
  d[17] = static_cast<char>(byte17);
  return d;
}

// Header lengths follow 32 + 32 per field + 2: 162 for four fields, 66 for one. Record lengths are
// the field widths plus the flag byte, as in 10 + 1 + 3 + 3 + 1 = 18. LINE is 999 wide, too much
// for one byte, so its width is split low byte first: E7 in byte 16 and 03 in byte 17.
TEST_F(DbfTableTest, EveryTableHasItsLayout) {
  struct Case {
    const char* file;
    uint32_t header_length;
    uint32_t record_length;
    std::vector<std::string> descriptors;
  } cases[] = {
      {"temp.dbf",
       162,
       18,
       {Descriptor("FIELD_NAME", 'C', 10, 0), Descriptor("FIELD_TYPE", 'C', 1, 0),
        Descriptor("FIELD_LEN", 'N', 3, 0), Descriptor("FIELD_DEC", 'N', 3, 0)}},
      {"data.dbf", 66, 1000, {Descriptor("LINE", 'C', 0xE7, 0x03)}},
      {"citing.dbf",
       130,
       34,
       {Descriptor("PATNR", 'C', 15, 0), Descriptor("TC", 'N', 3, 0),
        Descriptor("CITING", 'C', 15, 0)}},
      {"cited.dbf", 66, 16, {Descriptor("PATNR", 'C', 15, 0)}},
  };
  tables_.Select("1");
  MakeData();
  tables_.Select("2");
  MakeCiting();
  tables_.Select("3");
  MakeCited();
  ASSERT_TRUE(CreateStructureTable(tables_, "temp").ok());
  ASSERT_TRUE(tables_.CloseAll().ok());

  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::string bytes = Bytes(c.file);
    ASSERT_EQ(bytes.size(), c.header_length + 1);
    EXPECT_EQ(bytes[0], 0x03);
    EXPECT_EQ(bytes.substr(1, 3), TodayBytes());
    EXPECT_EQ(Le(bytes, 4, 4), 0u);
    EXPECT_EQ(Le(bytes, 8, 2), c.header_length);
    EXPECT_EQ(Le(bytes, 10, 2), c.record_length);
    EXPECT_EQ(bytes.substr(12, 20), std::string(20, '\0'));
    for (size_t i = 0; i < c.descriptors.size(); ++i) {
      EXPECT_EQ(Hex(bytes.substr(32 + 32 * i, 32)), Hex(c.descriptors[i])) << "field " << i;
    }
    EXPECT_EQ(Hex(bytes.substr(32 + 32 * c.descriptors.size())), "0D 00 1A");
  }
}

TEST_F(DbfTableTest, AppendedRowsAndTheHeaderAreInTheClosedFile) {
  MakeCiting();
  // With an old date in the header, today's date after the close can only come from the header
  // being written again.
  ReopenWithAnOldDate("citing");

  const int rows = 3;
  for (int i = 1; i <= rows; ++i) {
    ASSERT_TRUE(tables_.Append().ok());
    ASSERT_TRUE(tables_.Replace("PATNR", "5123456").ok());
    ASSERT_TRUE(tables_.Replace("TC", Number::Whole(i * 10)).ok());
    ASSERT_TRUE(tables_.Replace("CITING", "D512345").ok());
  }
  // What the file holds before the close is seen in dbf_table_posix_test.cc.
  ASSERT_TRUE(tables_.CloseAll().ok());
  std::string bytes = Bytes("citing.dbf");
  ASSERT_EQ(bytes.size(), 130u + 34 * rows + 1);
  EXPECT_EQ(Le(bytes, 4, 4), static_cast<uint32_t>(rows));
  EXPECT_EQ(bytes.substr(1, 3), TodayBytes());
  EXPECT_EQ(bytes.substr(130, 34), " 5123456         10D512345        ");
  // The third row starts two records of 34 bytes after the first.
  EXPECT_EQ(bytes.substr(130 + 68, 34), " 5123456         30D512345        ");
  EXPECT_EQ(bytes.back(), 0x1A);
}

// Moving through the rows must not count as a change: a rewritten header would carry today's date
// and differ from the old bytes.
TEST_F(DbfTableTest, OpeningAndClosingWithoutChangeLeavesTheFileAlone) {
  MakeCited();
  ASSERT_TRUE(tables_.Append().ok());
  ASSERT_TRUE(tables_.Replace("PATNR", "1").ok());
  std::string old = ReopenWithAnOldDate("cited");
  ASSERT_TRUE(tables_.GoTop().ok());
  ASSERT_TRUE(tables_.Skip().ok());
  ASSERT_TRUE(tables_.CloseAll().ok());
  EXPECT_EQ(Bytes("cited.dbf"), old);
}

// An emptied data.dbf is its 66-byte header and the end-of-file byte, 67 in all, however many rows
// it had.
TEST_F(DbfTableTest, DeleteAllThenPackEmptiesTheFileToItsHeader) {
  struct Case {
    const char* name;
    int rows;
    size_t size_after;
  } cases[] = {
      {"three rows", 3, 67},
      {"a few blocks of rows", 200, 67},
      {"no rows: nothing changes", 0, 67},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeData();
    for (int i = 0; i < c.rows; ++i) {
      ASSERT_TRUE(tables_.Append().ok());
      ASSERT_TRUE(tables_.Replace("LINE", "line " + std::to_string(i)).ok());
    }
    ReopenWithAnOldDate("data");
    ASSERT_TRUE(tables_.DeleteAll().ok());
    EXPECT_TRUE(tables_.Eof());
    ASSERT_TRUE(tables_.Pack().ok());
    EXPECT_TRUE(tables_.Eof());
    ASSERT_TRUE(tables_.CloseAll().ok());
    std::string bytes = Bytes("data.dbf");
    ASSERT_EQ(bytes.size(), c.size_after);
    EXPECT_EQ(Le(bytes, 4, 4), 0u);
    EXPECT_EQ(bytes.back(), 0x1A);
    // With no rows to remove, Pack writes nothing, so the old date survives.
    EXPECT_EQ(bytes.substr(1, 3), c.rows > 0 ? TodayBytes() : kOldDate);
  }
}

// Deleting only sets the flag in a record's first byte; the file keeps all 150 records of 1000
// bytes until a Pack.
TEST_F(DbfTableTest, DeleteMarksReachTheFileAtClose) {
  MakeData();
  for (int i = 0; i < 150; ++i) ASSERT_TRUE(tables_.Append().ok());
  ASSERT_TRUE(tables_.DeleteAll().ok());
  ASSERT_TRUE(tables_.CloseAll().ok());
  std::string bytes = Bytes("data.dbf");
  ASSERT_EQ(bytes.size(), 66u + 150 * 1000 + 1);
  for (size_t i = 0; i < 150; ++i) ASSERT_EQ(bytes[66 + 1000 * i], '*') << i;
  EXPECT_EQ(bytes[66 + 1], ' ');
}

TEST_F(DbfTableTest, PackClosesUpTheLiveRecordsInTheirOrder) {
  MakeCited();
  for (int i = 1; i <= 6; ++i) {
    ASSERT_TRUE(tables_.Append().ok());
    ASSERT_TRUE(tables_.Replace("PATNR", "row" + std::to_string(i)).ok());
  }
  ASSERT_TRUE(tables_.CloseAll().ok());
  std::string bytes = Bytes("cited.dbf");
  // Record numbers start at 1, so record 3 has its flag at 66 + 16 * 2 = 98.
  for (int deleted : {1, 3, 4}) bytes[66 + 16 * (deleted - 1)] = '*';
  Write("cited.dbf", bytes);

  ASSERT_TRUE(tables_.Use("cited").ok());
  ASSERT_TRUE(tables_.Pack().ok());
  // After the pack the current record is the first live one, which has moved from second place to
  // first.
  EXPECT_EQ(Trim(tables_.FieldText("PATNR")), "row2");
  ASSERT_TRUE(tables_.CloseAll().ok());
  bytes = Bytes("cited.dbf");
  ASSERT_EQ(bytes.size(), 66u + 3 * 16 + 1);
  EXPECT_EQ(Le(bytes, 4, 4), 3u);
  EXPECT_EQ(bytes.substr(66), " row2            row5            row6           \x1A");
}

}  // namespace
}  // namespace citewalk::testing
