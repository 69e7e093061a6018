// Statement tracking of the run: the interface every phase works through.
//
// Step() marks a statement as executing (the error and cancel reports show
// it) and checks for a cancel key: the console is asked every few steps, and
// at the first step after keys were read. Do() is Step() followed by a
// runtime operation under the default error handler: "Retry" runs it again,
// "Default" (or a quiet failure) goes on. Both return false once the run has
// ended (a cancel, or "Quit" in the alert box); the phase then returns false
// at once and the batch run winds down. The reports are written here, to the
// console's error stream; the exit status is kept for the batch run.
//
// The run's machinery (src/runtime) stands below the phases that use it
// (passes, tables, analysis, urllist) and above text and platform.
#ifndef CITEWALK_RUNTIME_STEP_RUNNER_H_
#define CITEWALK_RUNTIME_STEP_RUNNER_H_

#include <utility>
#include <vector>

#include "platform/console.h"
#include "platform/exit_status.h"
#include "runtime/runtime_error.h"

namespace citewalk {

class StepRunner {
 public:
  explicit StepRunner(platform::Console& console) : console_(console) {}
  StepRunner(const StepRunner&) = delete;
  StepRunner& operator=(const StepRunner&) = delete;

  [[nodiscard]] bool Step(int statement) {
    // Most steps only mark the statement; the others take the long way. An
    // ended run keeps the count at 0, so every later step takes it too.
    if (--steps_to_poll_ <= 0) return StepAndPoll(statement);
    statement_ = statement;
    return true;
  }

  // `op` is any callable returning a Status; it runs again on "Retry".
  template <typename Operation>
  [[nodiscard]] bool Do(int statement, Operation&& op) {
    if (!Step(statement)) return false;
    Status status = op();
    if (status.ok()) return true;  // the usual outcome, decided here
    return Handle(std::move(status), op);
  }

  // Hands the failed outcome of an operation of the current statement to
  // the default error handler, as Do() does after its first try; "Retry"
  // runs `retry`, a callable returning a Status. For an operation tried
  // outside Do() because it runs often and its retry is another call.
  template <typename Retry>
  [[nodiscard]] bool Handle(Status failed, Retry&& retry) {
    Status status = std::move(failed);
    for (;;) {
      if (status.ok()) return true;
      switch (Settle(status)) {
        case Outcome::kRetry:
          status = retry();
          continue;
        case Outcome::kGoOn:
          return true;
        case Outcome::kEnded:
          return false;
      }
    }
  }

  // Marks `statement` as executing without a cancel check (the count prompt
  // reads the keyboard itself).
  void Enter(int statement) { statement_ = statement; }
  // Asks the console at the next step, e.g. after keys were read.
  void PollAtNextStep() { steps_to_poll_ = 1; }
  // Asks the console at every step instead of every few steps, for a caller
  // that follows the run statement by statement.
  void PollEveryStep() { steps_per_poll_ = 1; }
  // Writes the cancel report for levels seen inside a runtime operation
  // (innermost first) and ends the run with exit status 0.
  void EndByCancel(const std::vector<CallLevel>& levels);

  int statement() const { return statement_; }
  bool ended() const { return ended_; }
  int exit_status() const { return exit_status_; }
  platform::Console& console() { return console_; }

 private:
  enum class Outcome { kRetry, kGoOn, kEnded };

  // Step() once the run has ended or the console is due to be asked.
  bool StepAndPoll(int statement);
  bool PollCancel();
  // Carries a failed or cancelled Status through the error handler.
  Outcome Settle(const Status& status);

  platform::Console& console_;
  int statement_ = 0;
  int steps_per_poll_ = 32;
  int steps_to_poll_ = 1;
  bool ended_ = false;
  int exit_status_ = kExitComplete;
};

}  // namespace citewalk

#endif  // CITEWALK_RUNTIME_STEP_RUNNER_H_
