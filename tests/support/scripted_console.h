// A console for unit tests of the phases: never interactive, never waits.
//
// ReadKey() hands out the scripted keys in order and then kEndOfInput.
// PollCancel() reports a cancel when the poll hook says so, or when a
// scripted Alt+C or Ctrl+Break key is queued (that key is consumed, the
// others stay queued in order). Everything written to standard output and
// standard error is kept for the test to look at; alert boxes are recorded,
// not drawn.
#ifndef CITEWALK_TESTS_SUPPORT_SCRIPTED_CONSOLE_H_
#define CITEWALK_TESTS_SUPPORT_SCRIPTED_CONSOLE_H_

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/console.h"

namespace citewalk::testing {

class ScriptedConsole : public platform::Console {
 public:
  // Queues a printable key for each byte of `text`.
  void TypeText(std::string_view text);
  void PressKey(platform::KeyKind kind);
  // Called at every PollCancel(); a true result reports a cancel.
  void SetPollHook(std::function<bool()> hook) { poll_hook_ = std::move(hook); }

  const std::string& out() const { return out_; }
  const std::string& err() const { return err_; }
  const std::vector<platform::AlertView>& alerts() const { return alerts_; }
  int polls() const { return polls_; }

  bool interactive() const override { return false; }
  bool output_is_terminal() const override { return false; }
  bool error_is_terminal() const override { return false; }
  void Write(std::string_view bytes) override { out_.append(bytes); }
  void WriteError(std::string_view bytes) override { err_.append(bytes); }
  platform::Key ReadKey() override;
  bool PollCancel() override;
  std::vector<ChoiceSpot> DrawAlert(const platform::AlertView& view) override;
  void EraseAlert() override {}
  void Restore() override {}

 private:
  std::deque<platform::Key> keys_;
  std::function<bool()> poll_hook_;
  std::string out_;
  std::string err_;
  std::vector<platform::AlertView> alerts_;
  int polls_ = 0;
};

}  // namespace citewalk::testing

#endif  // CITEWALK_TESTS_SUPPORT_SCRIPTED_CONSOLE_H_
