/*
 * Walks a table from its first record to the end through its own WorkAreas, copying three fields
 * of each record into the caller's list.
 */
#include "tables/citation_rows.h"

#include "tables/work_areas.h"

namespace citewalk {

Status ReadCitationRows(const std::string& table_file, std::vector<CitationRow>* rows) {
  rows->clear();
  WorkAreas tables;
  tables.Select("1");
  Status status = tables.Use(table_file);
  if (status.ok()) status = tables.GoTop();
  while (status.ok() && !tables.Eof()) {
    CitationRow row;
    row.patnr = Trim(LTrim(tables.FieldText("PATNR")));
    row.tc = Trim(LTrim(tables.FieldText("TC")));
    row.citing = Trim(LTrim(tables.FieldText("CITING")));
    rows->push_back(std::move(row));
    status = tables.Skip();
  }
  // The close is made after a failure too, but the earlier error is the one returned; rows read
  // before it stay in the list.
  Status closed = tables.CloseAll();
  return status.ok() ? closed : status;
}

}  // namespace citewalk
