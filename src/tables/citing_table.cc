/*
 * Reads a citation table through a work area of its own, from the top to end of file, into rows at
 * full field width; trimming them is a separate step for the caller.
 */
#include "tables/citing_table.h"

#include <utility>

#include "tables/work_areas.h"

namespace citewalk {

CitingRow TrimmedRow(const CitingRow& row) {
  return CitingRow{Trim(LTrim(row.patnr)), Trim(LTrim(row.tc)), Trim(LTrim(row.citing))};
}

Status ReadCitingRows(const std::string& path, std::vector<CitingRow>* rows) {
  rows->clear();
  const FieldName patnr(citing_table::kPatnr);
  const FieldName tc(citing_table::kTc);
  const FieldName citing(citing_table::kCiting);
  WorkAreas tables;
  tables.Select("1");
  Status status = tables.Use(path);
  if (status.ok()) status = tables.GoTop();
  while (status.ok() && !tables.Eof()) {
    rows->push_back(CitingRow{Text(tables.FieldView(patnr)), Text(tables.FieldView(tc)),
                              Text(tables.FieldView(citing))});
    status = tables.Skip();
  }
  Status closed = tables.CloseAll();
  // A read error outranks a close error, and the rows read before it stay in *rows.
  return status.ok() ? closed : status;
}

}  // namespace citewalk
