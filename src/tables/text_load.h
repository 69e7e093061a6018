// The text load: appends a text file to a table, one record per CR LF line
// (see LineSplitter), each record holding the first bytes of its line, cut
// or blank-padded to the record, bytes unchanged.
//
// The file is opened for reading only, shared, and read in large blocks;
// memory stays bounded whatever the length of a line or of the file. The
// cancel check is polled after every block; on a cancel the load stops
// after the last whole line handled, and the table stays consistent.
#ifndef CITEWALK_TABLES_TEXT_LOAD_H_
#define CITEWALK_TABLES_TEXT_LOAD_H_

#include <functional>
#include <string>

#include "runtime/runtime_error.h"
#include "tables/dbf_table.h"

namespace citewalk {

// Errors: the text file's "Open error" (any refused open, with its OS code),
// its "Read error", or a write error of the table; no call levels.
Status LoadText(const std::string& file_name, DbfTable& table,
                const std::function<bool()>& cancelled, bool* was_cancelled);

}  // namespace citewalk

#endif  // CITEWALK_TABLES_TEXT_LOAD_H_
