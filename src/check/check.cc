#include "check/check.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "check/check_report.h"
#include "check/folder_survey.h"
#include "check/scratch_run.h"
#include "platform/console.h"
#include "platform/output_style.h"

namespace citewalk {

int RunCheck(long pages, const std::string& search_server) {
  std::error_code error;
  std::filesystem::path folder = std::filesystem::current_path(error);
  if (error) {
    std::fprintf(stderr, "citewalk: --check: cannot tell the current folder: %s\n",
                 error.message().c_str());
    return 1;
  }
  int64_t count = pages >= 0 ? pages : PagesPresent(folder);
  FolderSurvey survey = SurveyFolder(folder, count);
  std::unique_ptr<platform::Console> keyboard = platform::OpenStandardConsole();
  ScratchRun run = RunInScratch(folder, survey, search_server, keyboard.get());
  keyboard->Restore();
  if (run.cancelled) {
    std::fprintf(stderr, "citewalk: --check cancelled; nothing was written\n");
    return 1;
  }
  if (!run.failure.empty()) {
    std::fprintf(stderr, "citewalk: --check: %s\n", run.failure.c_str());
    return 1;
  }
  CheckStyle style;
  style.marked = platform::StandardOutputIsTerminal();
  style.colour = style.marked && platform::StandardOutputShowsColour();
  CheckReport report = FormatCheck(folder.string(), survey, run, style);
  std::fwrite(report.text.data(), 1, report.text.size(), stdout);
  std::fflush(stdout);
  return report.warnings > 0 ? kCheckWarningStatus : 0;
}

}  // namespace citewalk
