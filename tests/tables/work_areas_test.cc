// Going to the first record, skipping, locating and continuing, per area.
#include <string>

#include "tables_fixture.h"

namespace citewalk::testing {
namespace {

class WorkAreasTest : public TablesTest {
 protected:
  // Area 1 holds DATA loaded with `page`.
  void LoadPage(const std::string& page) {
    Write("p1.txt", page);
    tables_.Select("1");
    MakeData();
    ASSERT_TRUE(tables_.AppendFromText("p1.txt").ok());
  }
  std::string Line() { return Trim(tables_.FieldText("LINE")); }
};

TEST_F(WorkAreasTest, LocateAndContinueWalkTheMatchesThenStayAtEnd) {
  LoadPage("one\r\ntop> a\r\ntwo\r\ntop> b\r\nthree\r\n");
  ASSERT_TRUE(tables_.Locate("top>", "LINE", 123).ok());
  EXPECT_TRUE(tables_.Found());
  EXPECT_EQ(Line(), "top> a");
  ASSERT_TRUE(tables_.Continue().ok());
  EXPECT_TRUE(tables_.Found());
  EXPECT_EQ(Line(), "top> b");
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(tables_.Continue().ok());
    EXPECT_FALSE(tables_.Found());
    EXPECT_TRUE(tables_.Eof());
    EXPECT_EQ(tables_.FieldText("LINE"), std::string(999, ' '));
  }
}

TEST_F(WorkAreasTest, LocateStartsAtTheTopAndSkipClearsFound) {
  LoadPage("top> a\r\nx\r\ntop> b\r\n");
  // The load leaves the area on its last record.
  EXPECT_EQ(Line(), "top> b");
  ASSERT_TRUE(tables_.Locate("top>", "LINE", 123).ok());
  EXPECT_EQ(Line(), "top> a");
  ASSERT_TRUE(tables_.Skip().ok());
  EXPECT_FALSE(tables_.Found());
  // Continue starts after the current record, wherever it was moved.
  ASSERT_TRUE(tables_.Continue().ok());
  EXPECT_EQ(Line(), "top> b");
  EXPECT_TRUE(tables_.Found());
}

TEST_F(WorkAreasTest, EndOfFileCases) {
  struct Case {
    const char* name;
    std::string page;
    const char* needle;
  } cases[] = {
      {"empty table", "", "top>"},
      {"no match", "a\r\nb\r\n", "top>"},
      {"marker beyond the 999 bytes kept", std::string(998, 'x') + "top>\r\n", "top>"},
      {"empty needle", "a\r\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadPage(c.page);
    ASSERT_TRUE(tables_.Locate(c.needle, "LINE", 91).ok());
    EXPECT_FALSE(tables_.Found());
    EXPECT_TRUE(tables_.Eof());
    EXPECT_EQ(tables_.FieldText("LINE"), std::string(999, ' '));
    ASSERT_TRUE(tables_.Skip().ok());
    EXPECT_TRUE(tables_.Eof());
    ASSERT_TRUE(tables_.CloseAll().ok());
  }
}

TEST_F(WorkAreasTest, EachAreaKeepsItsOwnConditionAndPosition) {
  LoadPage("top> 1\r\nrow\r\ntop> 2\r\n");
  ASSERT_TRUE(tables_.Locate("top>", "LINE", 123).ok());
  tables_.Select("2");
  MakeCiting();
  ASSERT_TRUE(tables_.Append().ok());
  ASSERT_TRUE(tables_.Replace("PATNR", Text("top>")).ok());
  EXPECT_FALSE(tables_.Found());
  ASSERT_TRUE(tables_.Continue().ok());  // no locate in area 2: nothing moves
  EXPECT_EQ(Trim(tables_.FieldText("PATNR")), "top>");
  tables_.Select("1");
  EXPECT_TRUE(tables_.Found());
  ASSERT_TRUE(tables_.Continue().ok());
  EXPECT_EQ(Line(), "top> 2");
  // At the end of CITING its fields read blank and TC reads 0.
  tables_.Select("2");
  ASSERT_TRUE(tables_.Skip().ok());
  EXPECT_TRUE(tables_.Eof());
  EXPECT_EQ(tables_.FieldText("CITING"), std::string(15, ' '));
  EXPECT_EQ(tables_.FieldNumber("TC").whole, 0);
}

TEST_F(WorkAreasTest, ALocateOnAMissingFieldNamesTheCondition) {
  LoadPage("a\r\n");
  Status s = tables_.Locate("a", "TEXT", 91);
  ASSERT_TRUE(s.is_error());
  EXPECT_EQ(ErrorMessage(s.error()), "Error BASE/1003  Variable does not exist: TEXT");
  EXPECT_EQ(Levels(s), "(b)CITEWALK(91) __DBLOCATE(0)");
}

TEST_F(WorkAreasTest, LocateAcrossManyRecordsAfterEmptyingAndReloading) {
  std::string page;
  for (int i = 0; i < 5000; ++i) page += "line " + std::to_string(i) + "\r\n";
  LoadPage(page + "Results of Search\r\n");
  ASSERT_TRUE(tables_.DeleteAll().ok());
  ASSERT_TRUE(tables_.Pack().ok());
  EXPECT_TRUE(tables_.Eof());
  Write("p2.txt", page + "Results of Search\r\n");
  ASSERT_TRUE(tables_.AppendFromText("p2.txt").ok());
  ASSERT_TRUE(tables_.Locate("Results of Search", "LINE", 115).ok());
  EXPECT_TRUE(tables_.Found());
  ASSERT_TRUE(tables_.Skip().ok());
  EXPECT_TRUE(tables_.Eof());
  ASSERT_TRUE(tables_.Locate("line 4999", "LINE", 115).ok());
  EXPECT_EQ(Line(), "line 4999");
}

// Skips through a table in the file that spans several read windows see
// every row as stored, also a row changed on the way (written when left)
// and the rows after it, and again from the top.
TEST_F(WorkAreasTest, SkipsReadEveryRowOfAFileTableAcrossItsReadWindows) {
  MakeCiting();
  const int rows = 5000;  // 34-byte records: three 64 KiB windows
  auto number = [](int i) { return std::to_string(1000000 + i); };
  for (int i = 0; i < rows; ++i) {
    ASSERT_TRUE(tables_.Append().ok());
    ASSERT_TRUE(tables_.Replace("PATNR", number(i)).ok());
  }
  ASSERT_TRUE(tables_.GoTop().ok());
  for (int i = 0; i < rows; ++i) {
    ASSERT_EQ(tables_.FieldKept("PATNR"), number(i)) << i;
    if (i == 1900) {
      ASSERT_TRUE(tables_.Replace("PATNR", "changed").ok());
    }
    ASSERT_TRUE(tables_.Skip().ok());
  }
  EXPECT_TRUE(tables_.Eof());
  EXPECT_EQ(tables_.RecNo(), static_cast<uint32_t>(rows + 1));
  ASSERT_TRUE(tables_.GoTop().ok());
  for (int i = 0; i < rows; ++i) {
    ASSERT_EQ(tables_.FieldKept("PATNR"), i == 1900 ? "changed" : number(i)) << i;
    ASSERT_TRUE(tables_.Skip().ok());
  }
  EXPECT_TRUE(tables_.Eof());
}

}  // namespace
}  // namespace citewalk::testing
