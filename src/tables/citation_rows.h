// The rows of a citation table with the blanks around their fields cut:
// ReadCitingRows() and TrimmedRow() of tables/citing_table.h, under the
// names the walk and the export still call.
#ifndef CITEWALK_TABLES_CITATION_ROWS_H_
#define CITEWALK_TABLES_CITATION_ROWS_H_

#include <string>
#include <vector>

#include "runtime/runtime_error.h"
#include "tables/citing_table.h"

namespace citewalk {

using CitationRow = CitingRow;

// `table_file` names the table, e.g. "round2/citing.dbf".
Status ReadCitationRows(const std::string& table_file, std::vector<CitationRow>* rows);

}  // namespace citewalk

#endif  // CITEWALK_TABLES_CITATION_ROWS_H_
