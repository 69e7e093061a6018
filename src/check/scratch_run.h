// The real run, made on a copy of the working folder's inputs in a scratch
// folder under the system's temporary folder, which is removed afterwards.
// `folder` is only read; the process's current folder is never changed (the
// run takes its names in the scratch folder, platform::FileFolder).
#ifndef CITEWALK_CHECK_SCRATCH_RUN_H_
#define CITEWALK_CHECK_SCRATCH_RUN_H_

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "check/folder_survey.h"
#include "platform/console.h"
#include "platform/failure.h"
#include "runtime/run_observer.h"

namespace citewalk {

// One row of the citation table as the run left it, with the URL the URL
// list wrote for it (if any) and the page that stored it.
struct CheckedRow {
  int64_t page = 0;
  Text patnr;  // field values at full width
  Text tc;     // as stored, e.g. " 35"
  Text citing;
  bool has_url = false;
  Text url;
};

struct ScratchRun {
  // Not ok when the check itself could not work (scratch folder, copies,
  // reading back); everything else is then unset.
  platform::Failure failure;
  int exit_status = 0;  // of the run
  bool cancelled = false;
  std::vector<PageFindings> pages;
  std::vector<CheckedRow> rows;
  uint32_t cited_rows = 0;
  std::vector<platform::AlertView> alerts;
};

// Copies the page files p1.htm..pN.htm that can be read and list.txt into
// the scratch folder and runs the batch run there with a scripted console
// (count N, "Default" at every alert box that offers it) and an observer on
// the analysis and the URL list; then reads the citation table and the
// cited list table back through the table layer. `keyboard` is asked for
// cancel keys while the run goes on (nullptr: none).
ScratchRun RunInScratch(const std::filesystem::path& folder, const FolderSurvey& survey,
                        const std::string& search_server, platform::Console* keyboard);

}  // namespace citewalk

#endif  // CITEWALK_CHECK_SCRATCH_RUN_H_
