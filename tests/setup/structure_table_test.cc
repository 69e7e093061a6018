// The structure table: how its rows become the fields of the table created
// from it, and the rows that define no table.
#include <string>

#include "setup/structure_table.h"
#include "tables/tables_fixture.h"

namespace citewalk::testing {
namespace {

using StructureTableTest = TablesTest;

// Each case writes one row into a new structure table, creates made.dbf from it and compares the
// field descriptor that results. The expected descriptors are built with an explicit length of 14,
// because a plain literal would end at its first NUL.
TEST_F(StructureTableTest, StructureRowsBecomeFields) {
  struct Case {
    const char* name;
    const char* field_name;
    const char* type;
    int width;
    int decimals;
    // The descriptor bytes 0-11 and 16-17, or empty when creation fails.
    std::string descriptor;
  } cases[] = {
      {"names and types are upper-cased", "line", "c", 999, 0,
       std::string("LINE\0\0\0\0\0\0\0C\xE7\x03", 14)},
      {"leading space and tabs are skipped", "\t \r\nab", "n", 5, 0,
       std::string("AB\0\0\0\0\0\0\0\0\0N\x05\x00", 14)},
      {"character decimals add 256 each", "x", "C", 15, 2,
       std::string("X\0\0\0\0\0\0\0\0\0\0C\x0F\x02", 14)},
      {"numeric decimals are kept", "x", "N", 8, 2,
       std::string("X\0\0\0\0\0\0\0\0\0\0N\x08\x02", 14)},
      {"numeric width 255", "x", "n", 255, 0, std::string("X\0\0\0\0\0\0\0\0\0\0N\xFF\x00", 14)},
      {"numeric width 256", "x", "n", 256, 0, ""},
      {"unknown type", "x", "d", 8, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(CreateStructureTable(tables_, "temp").ok());
    ASSERT_TRUE(tables_.Append().ok());
    ASSERT_TRUE(tables_.Replace("FIELD_NAME", Text(c.field_name)).ok());
    ASSERT_TRUE(tables_.Replace("FIELD_TYPE", Text(c.type)).ok());
    ASSERT_TRUE(tables_.Replace("FIELD_LEN", Number::Whole(c.width)).ok());
    ASSERT_TRUE(tables_.Replace("FIELD_DEC", Number::Whole(c.decimals)).ok());
    Status s = CreateFromStructure(tables_, "made", "temp");
    // An empty descriptor marks a row that must be refused, as numeric width 256 is while 255
    // passes. There is no descriptor to compare then.
    if (c.descriptor.empty()) {
      ASSERT_TRUE(s.is_error());
      EXPECT_EQ(ErrorMessage(s.error()), "Error DBFNTX/1004  Create error: made.dbf");
      EXPECT_EQ(Levels(s), "__DBCREATE(0)");
      continue;
    }
    ASSERT_TRUE(s.ok());
    ASSERT_TRUE(tables_.CloseAll().ok());
    std::string bytes = Bytes("made.dbf");
    // The first field descriptor follows the 32-byte file header: 11 bytes of name and the type at
    // 32-43, width and decimals at 48-49. A character field uses both as one width, low byte
    // first, so 999 = 3 * 256 + 231 is stored as E7 03.
    EXPECT_EQ(bytes.substr(32, 12) + bytes.substr(48, 2), c.descriptor);
  }
}

}  // namespace
}  // namespace citewalk::testing
