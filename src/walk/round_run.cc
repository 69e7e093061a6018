/*
 * Runs the batch program once in a round's folder with a scripted console in place of a user, then
 * saves which table rows the pages gave. RunRound queues the page count as typed keys,
 * RoundConsole answers alert boxes as they are drawn, and Recorder collects the page findings
 * while Execute runs. Those findings reach round.txt only after a run that ended normally.
 */
#include "walk/round_run.h"

#include <cstdio>
#include <vector>

#include "batch/batch_run.h"
#include "platform/exit_status.h"
#include "platform/file.h"
#include "platform/scripted_console.h"
#include "platform/stop_signals.h"
#include "walk/round_state.h"

namespace citewalk {

namespace {

// A console for a run nobody watches.
class RoundConsole : public platform::ScriptedConsole {
 public:
  void Write(std::string_view) override {}
  void WriteError(std::string_view bytes) override {
    std::fwrite(bytes.data(), 1, bytes.size(), stderr);
  }
  std::vector<platform::Console::ChoiceSpot> DrawAlert(const platform::AlertView& view) override {
    // Keys go in only for a fresh view, so drawing the same box again does not queue a second D
    // for a later prompt.
    if (view.fresh) {
      bool width = false;
      for (const std::string& line : view.lines) {
        if (line.find("Data width error") != std::string::npos) width = true;
      }
      if (width) {
        TypeText("D");
      } else {
        quit_ = true;
        for (const std::string& line : view.lines) {
          std::fprintf(stderr, "citewalk: %s\n", line.c_str());
        }
      }
    }
    return ScriptedConsole::DrawAlert(view);
  }
  bool quit() const { return quit_; }

 private:
  bool quit_ = false;
};

class Recorder : public RunObserver {
 public:
  void PageAnalysed(const PageFindings& page) override {
    pages.push_back(RoundRecord::Page{page.page, page.first_row, page.rows});
  }
  void UrlWritten(uint32_t, std::string_view) override {}

  std::vector<RoundRecord::Page> pages;
};

}  // namespace

RoundRunResult RunRound(const std::string& folder, int64_t pages, const std::string& server) {
  RoundRunResult result;
  RoundConsole console;
  console.TypeText(std::to_string(pages));
  console.PressKey(platform::KeyKind::kEnter);
  console.SetPollHook([] { return platform::StopRequested(); });
  Recorder recorder;
  {
    platform::FileFolder in_folder(folder);
    BatchRun run(console, server);
    run.SetObserver(&recorder);
    result.exit_status = run.Execute();
  }
  result.cancelled = console.cancelled();
  // Checked before the exit status, so a run that ended at an alert box carries a failure message
  // whatever status Execute gave.
  if (console.quit()) {
    result.failure = platform::Failure::Of("the run in " + folder + " ended at an alert box");
    return result;
  }
  // No record is written on this path, and HasRun needs one, so the round still counts as not run.
  if (result.exit_status != kExitComplete || result.cancelled) return result;
  RoundRecord record;
  record.pages = std::move(recorder.pages);
  result.failure = WriteRoundRecord(folder, record);
  return result;
}

}  // namespace citewalk
