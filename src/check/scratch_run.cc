#include "check/scratch_run.h"

#include <map>
#include <random>
#include <system_error>
#include <utility>

#include "batch/batch_run.h"
#include "platform/exit_status.h"
#include "platform/file.h"
#include "platform/scripted_console.h"
#include "tables/citing_table.h"
#include "tables/work_areas.h"

namespace citewalk {

namespace {

namespace fs = std::filesystem;

// Collects what the analysis and the URL list tell.
class Recorder : public RunObserver {
 public:
  void PageAnalysed(const PageFindings& page) override { pages.push_back(page); }
  void UrlWritten(uint32_t row, std::string_view url) override { urls[row] = Text(url); }

  std::vector<PageFindings> pages;
  std::map<uint32_t, Text> urls;
};

// A new, empty folder under the system's temporary folder.
platform::Failure MakeScratchFolder(fs::path* made) {
  std::error_code error;
  fs::path base = fs::temp_directory_path(error);
  if (error) return platform::Failure::Of("no temporary folder: " + error.message(), error.value());
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path candidate = base / ("citewalk-check-" + std::to_string(random()));
    if (fs::create_directory(candidate, error)) {
      // Private to the user whatever the umask: the copies are the user's.
      fs::permissions(candidate, fs::perms::owner_all, fs::perm_options::replace, error);
      if (error) {
        std::error_code ignored;
        fs::remove(candidate, ignored);
        break;
      }
      *made = candidate;
      return platform::Failure();
    }
    if (error) break;
  }
  return platform::Failure::Of("cannot make a scratch folder in " + base.string() +
                                   (error ? ": " + error.message() : std::string()),
                               error.value());
}

// A copy readable and writable by the user alone (0600).
bool CopyPrivately(const fs::path& from, const fs::path& to, std::error_code* error) {
  if (!fs::copy_file(from, to, *error)) return false;
  fs::permissions(to, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace,
                  *error);
  return !*error;
}

platform::Failure CopyInputs(const fs::path& folder, const FolderSurvey& survey,
                             const fs::path& scratch) {
  std::error_code error;
  for (size_t i = 0; i < survey.page_files.size(); ++i) {
    if (survey.page_files[i] != PageState::kPresent) continue;
    std::string name = PageFileName(static_cast<int64_t>(i) + 1);
    if (!CopyPrivately(folder / name, scratch / name, &error)) {
      return platform::Failure::Of("cannot copy " + name + ": " + error.message(), error.value());
    }
  }
  if (survey.list_readable && !CopyPrivately(folder / "list.txt", scratch / "list.txt", &error)) {
    return platform::Failure::Of("cannot copy list.txt: " + error.message(), error.value());
  }
  return platform::Failure();
}

// The rows of citing.dbf and the row count of cited.dbf, through the table
// layer, in the folder names are taken in (platform::FileFolder).
platform::Failure ReadBack(ScratchRun* result) {
  std::vector<CitingRow> rows;
  Status status = ReadCitingRows("citing.dbf", &rows);
  for (CitingRow& stored : rows) {
    CheckedRow row;
    row.patnr = std::move(stored.patnr);
    row.tc = std::move(stored.tc);
    row.citing = std::move(stored.citing);
    result->rows.push_back(std::move(row));
  }
  if (status.ok()) {
    WorkAreas tables;
    tables.Select("1");
    status = tables.Use("cited");
    if (status.ok()) result->cited_rows = tables.RecordCount(1);
    Status closed = tables.CloseAll();
    if (status.ok()) status = closed;
  }
  if (!status.ok()) {
    return platform::Failure::Of("cannot read back the tables of the run: " +
                                 ErrorMessage(status.error()));
  }
  return platform::Failure();
}

// Each row gets the page that stored it and the URL written for it.
void AttachPagesAndUrls(const Recorder& recorder, ScratchRun* result) {
  for (const PageFindings& page : recorder.pages) {
    for (uint32_t i = 0; i < page.rows; ++i) {
      size_t index = page.first_row - 1 + i;
      if (index < result->rows.size()) result->rows[index].page = page.page;
    }
  }
  for (const auto& [row, url] : recorder.urls) {
    if (row >= 1 && row <= result->rows.size()) {
      result->rows[row - 1].has_url = true;
      result->rows[row - 1].url = url;
    }
  }
}

}  // namespace

ScratchRun RunInScratch(const fs::path& folder, const FolderSurvey& survey,
                        const std::string& search_server, platform::Console* keyboard) {
  ScratchRun result;
  fs::path scratch;
  result.failure = MakeScratchFolder(&scratch);
  if (!result.failure.ok()) return result;
  std::error_code error;
  result.failure = CopyInputs(folder, survey, scratch);
  if (result.failure.ok()) {
    // The run's names are taken in the scratch folder; the process's
    // current folder stays as it is.
    platform::FileFolder in_scratch(scratch.string());
    // Nobody at the keyboard: the count typed at the prompt, "Default" at
    // every alert box that offers it, else "Quit"; what the run writes is
    // dropped (the observer tells the URLs). A cancel is what the keyboard
    // console reports, so a check that is stopped still winds its run down.
    platform::ScriptedConsole console;
    console.KeepOutput(false);
    console.AnswerAlertsWithDefault();
    console.TypeText(std::to_string(survey.pages));
    console.PressKey(platform::KeyKind::kEnter);
    if (keyboard != nullptr) console.SetPollHook([keyboard] { return keyboard->PollCancel(); });
    Recorder recorder;
    {
      BatchRun run(console, search_server);
      run.SetObserver(&recorder);
      result.exit_status = run.Execute();
    }
    result.pages = recorder.pages;
    for (const platform::AlertView& view : console.alerts()) {
      if (view.fresh) result.alerts.push_back(view);
    }
    result.cancelled = console.cancelled();
    // A run that ended early may have left no tables to read; that is
    // what it gives, not a failure of the check.
    platform::Failure unread = ReadBack(&result);
    if (unread.ok()) {
      AttachPagesAndUrls(recorder, &result);
    } else if (result.exit_status == kExitComplete && !result.cancelled) {
      result.failure = unread;
    }
  }
  fs::remove_all(scratch, error);
  if (error && result.failure.ok()) {
    result.failure = platform::Failure::Of(
        "cannot remove the scratch folder " + scratch.string() + ": " + error.message(),
        error.value());
  }
  return result;
}

}  // namespace citewalk
