// citewalk --export: the rounds of a walk, gathered from the current folder
// (the starting folder, round 1) and its folders round2, round3, ... into
// three files there, each written whole (whole_file.h):
//   walk.csv  a header row "round,page,searched_patent,reported_count,
//             citing_patent", then one row per row of every round's
//             citing.dbf, in round and table order (csv_writer.h);
//   walk.dot  the citation graph (dot_writer.h);
//   walk.svg  its picture, made by Graphviz's dot (`dot -Tsvg`, found on the
//             PATH and run as a child process) when it is there; without
//             it a note says so.
// The rounds taken are those that have run (walk/round_state.h), from round
// 1 up to the first that has not. citing.dbf does not record the page that
// gave a row: the real run is made again over a copy of the round's pages
// in a scratch folder (check/scratch_run.h), and its pages are taken when
// its rows agree row for row with citing.dbf; otherwise the round's page
// column is left empty, with a warning.
// Returns the exit status: 0 when the files are written and complete; 3
// when they are written with a warning (pages left empty, a round folder
// that has not run); 1 when the starting folder holds no finished run, a
// table cannot be read, a file cannot be written or dot fails.
#ifndef CITEWALK_EXPORT_EXPORT_H_
#define CITEWALK_EXPORT_EXPORT_H_

#include <string>

#include "platform/exit_status.h"

namespace citewalk {

inline constexpr int kExportWarningStatus = kExitWarnings;

int RunExport(const std::string& search_server);

}  // namespace citewalk

#endif  // CITEWALK_EXPORT_EXPORT_H_
