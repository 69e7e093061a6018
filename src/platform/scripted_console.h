// A console without a user, for tests, benchmarks, fuzzing and --check.
//
// ReadKey() hands out the scripted keys in order and then kEndOfInput; it
// never waits. PollCancel() reports a cancel when the poll hook says so, or
// when a scripted Alt+C or Ctrl+Break key is queued (that key is consumed,
// the others stay queued in order); cancelled() tells whether any poll did.
// Alert boxes are recorded, every drawing of them, not drawn; with
// AnswerAlertsWithDefault() each box shown afresh is answered at once with
// "Default" where it offers it and "Quit" otherwise, ahead of the scripted
// keys. DrawAlert() places choice i at row 5, columns 10 * (i + 1) to
// 10 * (i + 1) + 5, so that a scripted click can hit one. What is written
// to standard output (each Write() also on its own) and standard error is
// kept unless KeepOutput(false). It claims no terminal unless told to.
#ifndef CITEWALK_PLATFORM_SCRIPTED_CONSOLE_H_
#define CITEWALK_PLATFORM_SCRIPTED_CONSOLE_H_

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/console.h"

namespace citewalk::platform {

class ScriptedConsole : public Console {
 public:
  // Queues a printable key for each byte of `text`.
  void TypeText(std::string_view text);
  void PressKey(KeyKind kind);
  void Press(const Key& key) { keys_.push_back(key); }
  // Called at every PollCancel(); a true result reports a cancel.
  void SetPollHook(std::function<bool()> hook) { poll_hook_ = std::move(hook); }
  void AnswerAlertsWithDefault() { answer_alerts_ = true; }
  void KeepOutput(bool keep) { keep_output_ = keep; }
  void SetTerminal(bool interactive, bool output, bool error) {
    interactive_ = interactive;
    output_is_terminal_ = output;
    error_is_terminal_ = error;
  }

  const std::string& out() const { return out_; }
  const std::vector<std::string>& writes() const { return writes_; }
  const std::string& err() const { return err_; }
  const std::vector<AlertView>& alerts() const { return alerts_; }
  int erased() const { return erased_; }
  int polls() const { return polls_; }
  bool cancelled() const { return cancelled_; }

  bool interactive() const override { return interactive_; }
  bool output_is_terminal() const override { return output_is_terminal_; }
  bool error_is_terminal() const override { return error_is_terminal_; }
  void Write(std::string_view bytes) override;
  void WriteError(std::string_view bytes) override;
  Key ReadKey() override;
  bool PollCancel() override;
  std::vector<ChoiceSpot> DrawAlert(const AlertView& view) override;
  void EraseAlert() override { ++erased_; }
  void Restore() override {}

 private:
  std::deque<Key> keys_;
  std::function<bool()> poll_hook_;
  bool answer_alerts_ = false;
  bool keep_output_ = true;
  bool interactive_ = false;
  bool output_is_terminal_ = false;
  bool error_is_terminal_ = false;
  std::string out_;
  std::vector<std::string> writes_;
  std::string err_;
  std::vector<AlertView> alerts_;
  int erased_ = 0;
  int polls_ = 0;
  bool cancelled_ = false;
};

}  // namespace citewalk::platform

#endif  // CITEWALK_PLATFORM_SCRIPTED_CONSOLE_H_
