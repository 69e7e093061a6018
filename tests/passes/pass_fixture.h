// Common ground of the text pass tests: a batch run on a scripted console,
// working in a fresh scratch directory that is the current directory for the
// duration of one test (the previous one is restored afterwards), and a
// record of the statements in the order the run executed them.
#ifndef CITEWALK_TESTS_PASSES_PASS_FIXTURE_H_
#define CITEWALK_TESTS_PASSES_PASS_FIXTURE_H_

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "batch/batch_run.h"
#include "platform/scripted_console.h"
#include "support/run_citewalk.h"

namespace citewalk::testing {

class PassTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_cwd_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
    run_.steps().PollEveryStep();
  }
  void TearDown() override { std::filesystem::current_path(saved_cwd_); }

  // Records run.statement() at every cancel check, which Step() makes once
  // per statement here.
  void RecordStatements() {
    console_.SetPollHook([this] {
      statements_.push_back(run_.steps().statement());
      return false;
    });
  }
  // Cancels at the `occurrence`-th check made while `statement` executes.
  void CancelAt(int statement, int occurrence = 1) {
    console_.SetPollHook([this, statement, occurrence, seen = 0]() mutable {
      return run_.steps().statement() == statement && ++seen == occurrence;
    });
  }

  // Closes the files a cancelled run leaves open, as the end of the process
  // does; until then Windows lets nobody else read them.
  void CloseLeftOpenFiles() {
    run_.files().FClose(run_.vars().infile);
    run_.files().FClose(run_.vars().outfile);
  }

  // The file's bytes; "<missing>" when there is no such file.
  std::string Contents(const std::string& name) const {
    return dir_.Read(name).value_or("<missing>");
  }

  ScratchDir dir_;
  platform::ScriptedConsole console_;
  BatchRun run_{console_, "http://search.test"};
  std::vector<int> statements_;

 private:
  std::filesystem::path saved_cwd_;
};

}  // namespace citewalk::testing

#endif  // CITEWALK_TESTS_PASSES_PASS_FIXTURE_H_
