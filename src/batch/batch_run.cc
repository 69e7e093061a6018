#include "batch/batch_run.h"

#include <utility>

#include "analysis/page_analysis.h"
#include "passes/list_finishing.h"
#include "passes/page_conversion.h"
#include "runtime/accept.h"
#include "setup/table_setup.h"
#include "urllist/url_list_writer.h"

namespace citewalk {

namespace {

constexpr const char* kPrompt = " How many patents are to be processed? ";
// The line table is scratch: its records stay in memory up to this size,
// which keeps the peak memory of a run on a huge page of short lines low.
constexpr size_t kLineTableBudget = 4u << 20;

}  // namespace

BatchRun::BatchRun(platform::Console& console, std::string search_server)
    : console_(console),
      search_server_(std::move(search_server)),
      steps_(console),
      output_(console) {
  tables_.SetCancelCheck([this] { return console_.PollCancel(); });
  tables_.KeepInMemory("DATA", kLineTableBudget);
}

bool BatchRun::CountPrompt() {
  steps_.Enter(4);
  AcceptResult answer = Accept(console_, kPrompt);
  steps_.PollAtNextStep();  // keys typed ahead of the answer are looked at
  if (answer.cancelled) {
    steps_.EndByCancel({CallLevel{"__ACCEPT", 0}});
    return false;
  }
  vars_.v2_text = answer.answer;
  if (!steps_.Step(5)) return false;
  vars_.v2_text = LTrim(Trim(vars_.v2_text));
  if (!steps_.Step(6)) return false;
  vars_.n2 = Val(vars_.v2_text);
  return true;
}

void BatchRun::CloseDown() {
  // data.dbf is deleted at 193, so its close needs no commit to the disk.
  if (!steps_.Do(192, [this] { return tables_.CloseAll(/*scratch_deleted_next=*/true); })) return;
  vars_ = RunState();
  output_.SetAlternate("OFF");
  (void)output_.SetAlternateFile("");
  if (!steps_.Step(193)) return;
  files_.FErase("data.dbf");
  steps_.Enter(195);
}

// After "Quit" or a cancel: tables are closed as by the close-down so their
// files are complete, the alternate output file is closed; data.dbf stays.
void BatchRun::WindDown() {
  (void)tables_.CloseAll();
  output_.SetAlternate("OFF");
  output_.AbandonAlternateFile();
}

int BatchRun::Execute() {
  bool completed =
      CountPrompt() && ConvertPages(steps_, vars_, files_) &&
      SetUpTables(steps_, tables_, files_) && AnalysePages(steps_, vars_, tables_, observer_) &&
      WriteUrlList(steps_, vars_, tables_, output_, files_, search_server_, observer_) &&
      FinishUrlList(steps_, vars_, files_);
  if (completed) CloseDown();
  if (steps_.ended()) WindDown();
  return steps_.exit_status();
}

}  // namespace citewalk
