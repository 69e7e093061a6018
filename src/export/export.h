// citewalk --export: the rounds of a walk, gathered from the current folder
// (round 1) and its folders round2, round3, ... into walk.csv, patents.csv,
// walk.dot and walk.svg there, each written whole (platform/whole_file.h).
// Nothing is run again and nothing is written outside the folder: the
// rounds' tables, their records and the documents' log hold all it needs.
#ifndef CITEWALK_EXPORT_EXPORT_H_
#define CITEWALK_EXPORT_EXPORT_H_

#include "platform/exit_status.h"

namespace citewalk {

// The rounds taken are those that have run, from round 1 up to the first
// that has not; every round folder entered must be a real folder. A row's
// page comes from the round record the walk wrote (walk/round_state.h);
// patents.csv holds one row per patent whose document the walk holds
// (fetch/documents.h), by the round it first appears in; walk.dot is the
// graph (dot_writer.h) and walk.svg its picture by Graphviz's dot, run as a
// child process when it is on the PATH (without it a note says so).
// Returns kExitComplete when the files are written and complete;
// kExitWarnings when they are written with a warning (a round folder that
// has not run, a round without its record, whose page column is then left
// empty); kExitFailed when the starting folder holds no finished run, a
// table cannot be read, a file cannot be written or dot fails.
ExitStatus RunExport();

}  // namespace citewalk

#endif  // CITEWALK_EXPORT_EXPORT_H_
