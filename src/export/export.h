// citewalk --export: the rounds of a walk, gathered from the current folder
// (the starting folder, round 1) and its folders round2, round3, ... into
// files there, each written whole (platform/whole_file.h):
//   walk.csv      a header row "round,page,searched_patent,reported_count,
//                 citing_patent", then one row per row of every round's
//                 citing.dbf, in round and table order (csv_writer.h); the
//                 page of a row comes from the round record the walk wrote
//                 when the round ran (walk/round_state.h);
//   patents.csv   "patent,title,date,assignee,first_round,cited_in_walk,
//                 document": one row per patent whose document the walk
//                 holds (fetch/documents.h), by the round it first appears
//                 in: its document's title, date and assignee, how many
//                 patents of the walk cite it, and its document's file;
//   walk.dot      the citation graph (dot_writer.h), ranked by generation;
//   walk.svg      its picture, made by Graphviz's dot (`dot -Tsvg`, found on
//                 the PATH and run as a child process) when it is there;
//                 without it a note says so.
// Nothing is run again and nothing is written outside the folder: the
// rounds' tables, their records and the documents' log hold all it needs.
// The rounds taken are those that have run, from round 1 up to the first
// that has not; every round folder entered must be a real folder.
// Returns kExitComplete when the files are written and complete;
// kExitWarnings when they are written with a warning (a round folder that
// has not run, a round without its record, whose page column is then left
// empty); kExitFailed when the starting folder holds no finished run, a
// table cannot be read, a file cannot be written or dot fails.
#ifndef CITEWALK_EXPORT_EXPORT_H_
#define CITEWALK_EXPORT_EXPORT_H_

#include "platform/exit_status.h"

namespace citewalk {

int RunExport();

}  // namespace citewalk

#endif  // CITEWALK_EXPORT_EXPORT_H_
