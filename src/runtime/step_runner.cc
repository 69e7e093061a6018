/*
 * Ends the run on a cancel or on Quit: either way the report names the current statement, ended_
 * is set and the countdown goes to 0, so that a later Step() lands in StepAndPoll() and returns
 * false.
 */
#include "runtime/step_runner.h"

#include "runtime/error_handler.h"

namespace citewalk {

bool StepRunner::StepAndPoll(int statement) {
  if (ended_) {
    steps_to_poll_ = 0;
    return false;
  }
  statement_ = statement;
  return PollCancel();
}

bool StepRunner::PollCancel() {
  // Refilled before the console is asked, because EndByCancel() must have the last word with 0. A
  // refill of 32 makes the 32nd step from here ask again.
  steps_to_poll_ = steps_per_poll_;
  if (console_.PollCancel()) {
    EndByCancel({});
    return false;
  }
  return true;
}

StepRunner::Outcome StepRunner::Settle(const Status& status) {
  if (status.is_cancelled()) {
    EndByCancel(status.error().levels);
    return Outcome::kEnded;
  }
  HandlerChoice choice = HandleRuntimeError(console_, status.error());
  steps_to_poll_ = 1;  // keys typed ahead at the alert box are looked at
  switch (choice) {
    case HandlerChoice::kRetry:
      return Outcome::kRetry;
    case HandlerChoice::kDefault:
      return Outcome::kGoOn;
    case HandlerChoice::kQuit:
      break;
  }
  console_.WriteReport(ErrorReport(status.error(), statement_));
  ended_ = true;
  steps_to_poll_ = 0;
  exit_status_ = kExitFailed;
  return Outcome::kEnded;
}

void StepRunner::EndByCancel(const std::vector<CallLevel>& levels) {
  console_.WriteReport(CancelReport(levels, statement_));
  ended_ = true;
  steps_to_poll_ = 0;
  exit_status_ = kExitComplete;  // as after a normal run
}

}  // namespace citewalk
