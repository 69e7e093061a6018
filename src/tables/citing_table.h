// The citation table citing.dbf: its three fields, in record order, and
// the one reader of its rows. Every phase and feature that names a field
// of the table or reads its rows back takes them from here.
//
// A row is one citation: PATNR, the searched patent; TC, the count of
// citing patents the page reports; CITING, one citing patent (blank in a
// single document's row). The rows of one page follow each other and share
// PATNR and TC.
#ifndef CITEWALK_TABLES_CITING_TABLE_H_
#define CITEWALK_TABLES_CITING_TABLE_H_

#include <string>
#include <string_view>
#include <vector>

#include "runtime/runtime_error.h"
#include "text/text.h"

namespace citewalk {

namespace citing_table {

inline constexpr std::string_view kPatnr = "PATNR";
inline constexpr std::string_view kTc = "TC";
inline constexpr std::string_view kCiting = "CITING";
inline constexpr int kPatentWidth = 15;  // PATNR and CITING, character fields
inline constexpr int kTcWidth = 3;       // numeric, no decimals

// The structure table's row for a field, as the set-up stores it: the name
// and type letter in lower case, the width.
struct StructureRow {
  const char* name;
  const char* type;
  int width;
};
inline constexpr StructureRow kStructure[] = {
    {"patnr", "c", kPatentWidth},
    {"tc", "n", kTcWidth},
    {"citing", "c", kPatentWidth},
};

}  // namespace citing_table

// One row as stored: every field at its full width, blanks kept.
struct CitingRow {
  Text patnr;
  Text tc;  // e.g. " 35", or "***" for a count that did not fit
  Text citing;
};

// The row with the blanks around each field cut ("35", "" for a blank
// CITING).
CitingRow TrimmedRow(const CitingRow& row);

// Every row of the table at `path` (e.g. "round2/citing.dbf"), in record
// order. The table is only read, so closing it writes nothing. Errors: the
// table layer's, as a run would report them (an open error names the file).
Status ReadCitingRows(const std::string& path, std::vector<CitingRow>* rows);

}  // namespace citewalk

#endif  // CITEWALK_TABLES_CITING_TABLE_H_
