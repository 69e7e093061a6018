// The citation table's one row reader: rows at full width in record order,
// trimmed on request, and the table layer's error for a missing table.
#include <string>
#include <vector>

#include "tables/citing_table.h"
#include "tables_fixture.h"

namespace citewalk::testing {
namespace {

using CitingTableTest = TablesTest;

// Goes the whole way round: a structure table describes citing.dbf, four rows are stored and
// closed to disk, and ReadCitingRows reads them back by file name.
TEST_F(CitingTableTest, ReadsEveryRowAtFullWidthAndTrimsOnRequest) {
  tables_.Select("2");
  MakeStructure({});
  // Each entry of kStructure becomes one row describing one field, so the table under test gets
  // its names and widths from the same constants the stores below use.
  for (const citing_table::StructureRow& row : citing_table::kStructure) {
    ASSERT_TRUE(tables_.Append().ok());
    ASSERT_TRUE(tables_.Replace("FIELD_NAME", row.name).ok());
    ASSERT_TRUE(tables_.Replace("FIELD_TYPE", row.type).ok());
    ASSERT_TRUE(tables_.Replace("FIELD_LEN", Number::Whole(row.width)).ok());
  }
  ASSERT_TRUE(CreateFromStructure(tables_, "citing", "temp").ok());
  struct Stored {
    const char* patnr;
    int64_t tc;
    const char* citing;
  };
  for (const Stored& row : {Stored{"6104552", 2, "7000001"}, Stored{"6104552", 2, "10123456"},
                            Stored{"5539735", 1, ""}, Stored{"5539735", 1000, "1"}}) {
    ASSERT_TRUE(tables_.Append().ok());
    ASSERT_TRUE(tables_.Replace(citing_table::kPatnr, Text(row.patnr)).ok());
    (void)tables_.Replace(citing_table::kTc, Number::Whole(row.tc));  // 1000: asterisks
    ASSERT_TRUE(tables_.Replace(citing_table::kCiting, Text(row.citing)).ok());
  }
  // Closing puts the last row and the header's row count in the file; the reader and the snapshot
  // below both depend on them.
  ASSERT_TRUE(tables_.CloseAll().ok());
  const std::string before = Bytes("citing.dbf");

  std::vector<citewalk::CitingRow> rows;
  ASSERT_TRUE(ReadCitingRows("citing.dbf", &rows).ok());
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].patnr, "6104552        ");
  EXPECT_EQ(rows[0].tc, "  2");
  EXPECT_EQ(rows[1].citing, "10123456       ");
  EXPECT_EQ(rows[2].citing, std::string(15, ' '));
  // 1000 needs four digits and the field has three, so the failed store left asterisks, which the
  // reader hands over unchanged.
  EXPECT_EQ(rows[3].tc, "***");
  // This row covers three trims: trailing blanks, the leading blanks of "  1", and a field with
  // nothing but blanks.
  const citewalk::CitingRow trimmed = TrimmedRow(rows[2]);
  EXPECT_EQ(trimmed.patnr, "5539735");
  EXPECT_EQ(trimmed.tc, "1");
  EXPECT_EQ(trimmed.citing, "");
  EXPECT_EQ(Bytes("citing.dbf"), before);  // only read
}

TEST_F(CitingTableTest, AMissingTableIsTheOpenErrorAndNoRows) {
  // Starts with one row in the vector, so the last check shows that a failed read empties it.
  std::vector<citewalk::CitingRow> rows = {citewalk::CitingRow{"1", "1", ""}};
  Status status = ReadCitingRows("round2/citing.dbf", &rows);
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error().description, "Open error");
  EXPECT_EQ(status.error().filename, "round2/citing.dbf");
  EXPECT_TRUE(rows.empty());
}

}  // namespace
}  // namespace citewalk::testing
