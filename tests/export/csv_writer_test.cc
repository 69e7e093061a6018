// CSV fields and records: quoting and the conversion to UTF-8.
#include "export/csv_writer.h"

#include <gtest/gtest.h>

namespace citewalk {
namespace {

TEST(CsvWriterTest, QuotesAndConvertsFields) {
  struct Case {
    std::string bytes;
    std::string field;
  } cases[] = {
      {"", ""},
      {"6104552", "6104552"},
      {" 35", " 35"},
      {"***", "***"},
      {"a,b", "\"a,b\""},
      {"say \"x\"", "\"say \"\"x\"\"\""},
      {"\"", "\"\"\"\""},
      {"two\r\nlines", "\"two\r\nlines\""},
      {"lf\n", "\"lf\n\""},
      {"caf\xe9", "caf\xc3\xa9"},        // Latin-1 range
      {"\xa0\xff", "\xc2\xa0\xc3\xbf"},  // first and last of it
      {"\x80", "\xe2\x82\xac"},          // the euro sign of Windows-1252
      {"\x9f", "\xc5\xb8"},              // Y with diaeresis
      {"\x81\x8d\x8f\x90\x9d", "\xc2\x81\xc2\x8d\xc2\x8f\xc2\x90\xc2\x9d"},  // undefined ones
      {"\x93q\x94,", "\"\xe2\x80\x9cq\xe2\x80\x9d,\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(CsvField(c.bytes), c.field);
  }
}

TEST(CsvWriterTest, FormulaCellsBecomeText) {
  struct Case {
    std::string bytes;
    std::string field;
  } cases[] = {
      {"=cmd|' /C calc'!A0", "'=cmd|' /C calc'!A0"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"+cmd|/C", "'+cmd|/C"},
      {"-2+3", "'-2+3"},
      {"\tx", "'\tx"},
      {"\rx", "\"'\rx\""},            // quoted for its CR, the guard inside
      {"=1,2", "\"'=1,2\""},          // quoted for its comma
      {"=\"a\"", "\"'=\"\"a\"\"\""},  // quotes doubled after the guard
      {"a=1", "a=1"},                 // only the first character counts
      {" =1", " =1"},
      {"'=1", "'=1"},
      {"6104552", "6104552"},
      {"D512345", "D512345"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(CsvField(c.bytes), c.field);
  }
  EXPECT_EQ(CsvRecord({"1", "-1", "=A1"}), "1,'-1,'=A1\r\n");
}

TEST(CsvWriterTest, RecordsEndInCrLf) {
  EXPECT_EQ(CsvRecord({"round", "page"}), "round,page\r\n");
  EXPECT_EQ(CsvRecord({"1", "", "a,b", ""}), "1,,\"a,b\",\r\n");
  EXPECT_EQ(CsvRecord({}), "\r\n");
}

}  // namespace
}  // namespace citewalk
