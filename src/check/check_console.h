// The console of a run made for --check: nobody at the keyboard.
//
// It answers the count prompt with the page count and every alert box with
// "Default" where the box offers it, else "Quit", and keeps the boxes it was
// shown. What the run writes to standard error (a report after "Quit") and
// to standard output (the prompt, the URLs) is dropped: the check learns the
// URLs from an observer. A cancel is what the keyboard console given to it
// reports (Alt+C, Ctrl+Break, SIGINT, SIGTERM), so that a check that is
// stopped still winds its run down and leaves no scratch folder.
#ifndef CITEWALK_CHECK_CHECK_CONSOLE_H_
#define CITEWALK_CHECK_CHECK_CONSOLE_H_

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"

namespace citewalk {

class CheckConsole : public platform::Console {
 public:
  // `answer` is typed at the count prompt, then Enter. `keyboard` is asked
  // for cancel keys; nullptr: nothing cancels.
  CheckConsole(std::string_view answer, platform::Console* keyboard);

  const std::vector<platform::AlertView>& alerts() const { return alerts_; }
  bool cancelled() const { return cancelled_; }

  bool interactive() const override { return false; }
  bool output_is_terminal() const override { return false; }
  bool error_is_terminal() const override { return false; }
  void Write(std::string_view) override {}
  void WriteError(std::string_view) override {}
  platform::Key ReadKey() override;
  bool PollCancel() override;
  std::vector<ChoiceSpot> DrawAlert(const platform::AlertView& view) override;
  void EraseAlert() override {}
  void Restore() override {}

 private:
  std::deque<platform::Key> keys_;
  std::vector<platform::AlertView> alerts_;
  platform::Console* keyboard_;
  bool cancelled_ = false;
};

}  // namespace citewalk

#endif  // CITEWALK_CHECK_CHECK_CONSOLE_H_
