// The structure table: a table whose rows each define one field of another
// table, with the four fields FIELD_NAME, FIELD_TYPE, FIELD_LEN and
// FIELD_DEC. The set-up writes temp.dbf this way and creates the working
// tables from it; the table layer creates and opens, and what the rows
// mean is settled here.
//
// A row defines a field by its name (leading blanks, tabs, CR and LF and
// trailing blanks cut, upper-cased, at most 10 bytes), its type's first
// letter upper-cased ("C" or "N"), its width and its decimals; a character
// field takes decimals x 256 into its width. Rows are read in record order,
// deleted ones included.
#ifndef CITEWALK_SETUP_STRUCTURE_TABLE_H_
#define CITEWALK_SETUP_STRUCTURE_TABLE_H_

#include <string>

#include "runtime/runtime_error.h"
#include "tables/work_areas.h"

namespace citewalk {

// __DBCREATE of an empty structure table `name` in the current area.
Status CreateStructureTable(WorkAreas& tables, const std::string& name);
// __DBCREATE of `name` from the structure table `source`. Rows that define
// no table of this driver (no row, a type other than C or N, a width out of
// range) give the "Create error" of `name`.
Status CreateFromStructure(WorkAreas& tables, const std::string& name, const std::string& source);

}  // namespace citewalk

#endif  // CITEWALK_SETUP_STRUCTURE_TABLE_H_
