#include "batch/batch_run.h"

#include <utility>

#include "analysis/page_analysis.h"
#include "batch/accept.h"
#include "batch/error_handler.h"
#include "passes/list_finishing.h"
#include "passes/page_conversion.h"
#include "tables/table_setup.h"
#include "urllist/url_list_writer.h"

namespace citewalk {

namespace {

constexpr const char* kPrompt = " How many patents are to be processed? ";
// The line table is scratch: its records stay in memory up to this size.
constexpr size_t kLineTableBudget = 8u << 20;

}  // namespace

BatchRun::BatchRun(platform::Console& console, std::string search_server)
    : console_(console), search_server_(std::move(search_server)), output_(console) {
  tables_.SetCancelCheck([this] { return console_.PollCancel(); });
  tables_.KeepInMemory("DATA", kLineTableBudget);
}

bool BatchRun::PollCancel() {
  steps_to_poll_ = steps_per_poll_;
  if (console_.PollCancel()) {
    EndByCancel({});
    return false;
  }
  return true;
}

bool BatchRun::Do(int statement, const std::function<Status()>& op) {
  if (!Step(statement)) return false;
  for (;;) {
    Status status = op();
    if (status.ok()) return true;
    if (status.is_cancelled()) {
      EndByCancel(status.error().levels);
      return false;
    }
    HandlerChoice choice = HandleRuntimeError(console_, status.error());
    steps_to_poll_ = 1;  // keys typed ahead at the alert box are looked at
    switch (choice) {
      case HandlerChoice::kRetry:
        continue;
      case HandlerChoice::kDefault:
        return true;
      case HandlerChoice::kQuit:
        console_.WriteReport(ErrorReport(status.error(), statement_));
        ended_ = true;
        exit_status_ = 1;
        return false;
    }
  }
}

void BatchRun::EndByCancel(const std::vector<CallLevel>& levels) {
  console_.WriteReport(CancelReport(levels, statement_));
  ended_ = true;
  exit_status_ = 0;
}

bool BatchRun::CountPrompt() {
  statement_ = 4;
  AcceptResult answer = Accept(console_, kPrompt);
  steps_to_poll_ = 1;  // keys typed ahead of the answer are looked at
  if (answer.cancelled) {
    EndByCancel({CallLevel{"__ACCEPT", 0}});
    return false;
  }
  vars_.v2_text = answer.answer;
  if (!Step(5)) return false;
  vars_.v2_text = LTrim(Trim(vars_.v2_text));
  if (!Step(6)) return false;
  vars_.n2 = Val(vars_.v2_text);
  return true;
}

void BatchRun::CloseDown() {
  if (!Do(192, [this] { return tables_.CloseAll(); })) return;
  vars_ = RunState();
  output_.SetAlternate("OFF");
  (void)output_.SetAlternateFile("");
  if (!Step(193)) return;
  files_.FErase("data.dbf");
  statement_ = 195;
}

// After "Quit" or a cancel: tables are closed as by the close-down so their
// files are complete, the alternate output file is closed; data.dbf stays.
void BatchRun::WindDown() {
  (void)tables_.CloseAll();
  output_.SetAlternate("OFF");
  (void)output_.SetAlternateFile("");
}

int BatchRun::Execute() {
  bool completed = CountPrompt() && ConvertPages(*this) && SetUpTables(*this) &&
                   AnalysePages(*this) && WriteUrlList(*this) && FinishUrlList(*this);
  if (completed) CloseDown();
  if (ended_) WindDown();
  return exit_status_;
}

}  // namespace citewalk
