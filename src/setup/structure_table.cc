/*
 * Builds the field list of a new table from the rows of another. CreateFromStructure() hands
 * FieldsOfStructure() to the table layer as a callback, which first reads all rows and then checks
 * and converts them. A read error travels back as its Status, while rows that define no valid
 * field leave the list empty.
 */
#include "setup/structure_table.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "tables/dbf_table.h"
#include "tables/field_value.h"
#include "text/text.h"

namespace citewalk {

namespace {

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

std::vector<FieldDef> StructureFields() {
  return {
      FieldDef{"FIELD_NAME", 'C', 10, 0, 0},
      FieldDef{"FIELD_TYPE", 'C', 1, 0, 0},
      FieldDef{"FIELD_LEN", 'N', 3, 0, 0},
      FieldDef{"FIELD_DEC", 'N', 3, 0, 0},
  };
}

// One row of a structure table as read.
struct StructureRow {
  Text name;
  Text type;
  int64_t width = 0;
  int64_t decimals = 0;
};

// Reads every row, deleted ones included, in record order.
Status ReadStructure(DbfTable& table, std::vector<StructureRow>* rows) {
  int name = table.FieldIndex("FIELD_NAME");
  int type = table.FieldIndex("FIELD_TYPE");
  int len = table.FieldIndex("FIELD_LEN");
  int dec = table.FieldIndex("FIELD_DEC");
  for (uint32_t recno = 1; recno <= table.record_count(); ++recno) {
    Status s = table.GoTo(recno);
    if (!s.ok()) return s;
    StructureRow row;
    // A column the table lacks has a negative index and leaves the row's default; without a type
    // or a width the row is refused later.
    if (name >= 0) row.name = Text(table.FieldBytes(name));
    if (type >= 0) row.type = Text(table.FieldBytes(type));
    if (len >= 0) row.width = ReadNumericField(table.FieldBytes(len), 0).whole;
    if (dec >= 0) row.decimals = ReadNumericField(table.FieldBytes(dec), 0).whole;
    rows->push_back(std::move(row));
  }
  return Status::Ok();
}

// The new table's fields from the structure rows; false when a row cannot
// define a field of this driver.
bool FieldsFromRows(const std::vector<StructureRow>& rows, std::vector<FieldDef>* fields) {
  for (const StructureRow& row : rows) {
    FieldDef field;
    field.name = Upper(Trim(LTrim(row.name))).substr(0, 10);
    // The type is not trimmed, so a leading blank counts as the type and is refused, as is an
    // empty one.
    field.type = row.type.empty() ? ' ' : Upper(row.type.substr(0, 1))[0];
    int64_t width = row.width;
    int64_t decimals = row.decimals;
    if (field.type == 'C') {
      // The decimals serve as the high byte of a character width: width 232 with decimals 3 gives
      // 232 + 768 = 1000. The range check comes after the sum, so that the limit holds for the
      // combined width.
      width += decimals * 256;
      decimals = 0;
      if (width < 1 || width > 0xFFFF) return false;
    } else if (field.type == 'N') {
      if (width < 1 || width > 255 || decimals < 0 || decimals > 255) return false;
    } else {
      return false;
    }
    field.width = static_cast<int>(width);
    field.decimals = static_cast<int>(decimals);
    fields->push_back(field);
  }
  return true;
}

// WorkAreas::FieldsFromTable for a structure table.
Status FieldsOfStructure(DbfTable& source, std::vector<FieldDef>* fields) {
  std::vector<StructureRow> rows;
  Status s = ReadStructure(source, &rows);
  if (!s.ok()) return s;
  // Rows before the bad one are already in the list; without the clear a table with only those
  // fields could be created.
  if (!FieldsFromRows(rows, fields)) fields->clear();
  return Status::Ok();
}

}  // namespace

Status CreateStructureTable(WorkAreas& tables, const std::string& name) {
  return tables.Create(name, StructureFields());
}

Status CreateFromStructure(WorkAreas& tables, const std::string& name, const std::string& source) {
  return tables.CreateFrom(name, source, &FieldsOfStructure);
}

}  // namespace citewalk
