// The rows of a citation table (citing.dbf) as a list, read through the
// table layer. The file is only read: nothing is appended or marked, so
// closing it writes nothing. Its fields keep their bytes, the blanks
// around them cut.
#ifndef CITEWALK_TABLES_CITATION_ROWS_H_
#define CITEWALK_TABLES_CITATION_ROWS_H_

#include <string>
#include <vector>

#include "runtime/runtime_error.h"
#include "text/text.h"

namespace citewalk {

struct CitationRow {
  Text patnr;   // the searched patent
  Text tc;      // the reported count as stored, blanks cut ("35", "***")
  Text citing;  // the citing patent; empty for a single document's row
};

// `table_file` names the table, e.g. "round2/citing.dbf".
Status ReadCitationRows(const std::string& table_file, std::vector<CitationRow>* rows);

}  // namespace citewalk

#endif  // CITEWALK_TABLES_CITATION_ROWS_H_
