/*
 * Runs a check from the survey of the folder to the printed report and turns the outcome into an
 * exit status. The run on the scratch copy comes before the page facts are read, and the report is
 * formatted whole before its first byte is written. Stop requests are looked at between the
 * stages, so a check stopped before the final write prints no part of a report.
 */
#include "check/check.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "check/check_report.h"
#include "check/folder_survey.h"
#include "check/page_facts.h"
#include "check/scratch_run.h"
#include "platform/console.h"
#include "platform/exit_status.h"
#include "platform/output_style.h"
#include "platform/stop_signals.h"
#include "platform/stream_faults.h"

namespace citewalk {

namespace {

ExitStatus Cancelled() {
  std::fprintf(stderr, "citewalk: --check cancelled; nothing was written\n");
  return kExitFailed;
}

}  // namespace

ExitStatus RunCheck(long pages, const std::string& search_server) {
  // A stop at any point ends the check as cancelled: while the run goes on
  // its console sees it too.
  platform::InstallStopSignals();
  std::error_code error;
  std::filesystem::path folder = std::filesystem::current_path(error);
  if (error) {
    std::fprintf(stderr, "citewalk: --check: cannot tell the current folder: %s\n",
                 error.message().c_str());
    return kExitFailed;
  }
  // Zero is a page count like any other and is kept; a negative one asks for the count found in
  // the folder.
  int64_t count = pages >= 0 ? pages : PagesPresent(folder);
  FolderSurvey survey = SurveyFolder(folder, count);
  if (platform::StopRequested()) return Cancelled();
  std::unique_ptr<platform::Console> keyboard = platform::OpenStandardConsole();
  ScratchRun run = RunInScratch(folder, survey, search_server, keyboard.get());
  // A signal after the run's last look still counts.
  const bool cancelled = run.cancelled || keyboard->PollCancel();
  keyboard->Restore();
  if (cancelled || platform::StopRequested()) return Cancelled();
  if (!run.failure.ok()) {
    std::fprintf(stderr, "citewalk: --check: %s\n", run.failure.message().c_str());
    return kExitFailed;
  }
  CheckStyle style;
  // A report sent to a file or a pipe gets neither marks nor colour, since colour also needs
  // marked.
  style.marked = platform::StandardOutputIsTerminal();
  style.colour = style.marked && platform::StandardOutputShowsColour();
  std::vector<PageFacts> facts = ReadPageFacts(folder, survey);
  if (platform::StopRequested()) return Cancelled();
  CheckReport report = FormatCheck(folder.string(), survey, facts, run, style);
  if (platform::StopRequested()) return Cancelled();
  // Cleared first, so that a value left by an earlier call is not taken for the cause of a failed
  // write. A stream that fails without setting errno is noted as EIO.
  errno = 0;
  if (std::fwrite(report.text.data(), 1, report.text.size(), stdout) != report.text.size() ||
      std::fflush(stdout) != 0) {
    platform::NoteStreamFault(1, errno != 0 ? errno : EIO);
  }
  if (platform::StopRequested()) return Cancelled();
  return report.warnings > 0 ? kExitWarnings : kExitComplete;
}

}  // namespace citewalk
