/*
 * Trims whatever rows the read left, even after a failure, and returns its status unchanged.
 */
#include "tables/citation_rows.h"

namespace citewalk {

Status ReadCitationRows(const std::string& table_file, std::vector<CitationRow>* rows) {
  Status status = ReadCitingRows(table_file, rows);
  for (CitingRow& row : *rows) row = TrimmedRow(row);
  return status;
}

}  // namespace citewalk
