// Shared pieces of the fuzz harnesses: a console without a user, and a
// scratch working directory.
//
// QuietConsole discards output, types `answer` and Enter at the prompt, and
// answers every alert box with "Default" where it is offered and "Quit"
// otherwise (it alternates the keys d and q), so a harness explores the
// paths past runtime errors without hanging.
#ifndef CITEWALK_FUZZ_FUZZ_SUPPORT_H_
#define CITEWALK_FUZZ_FUZZ_SUPPORT_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/console.h"

namespace citewalk::fuzz {

class QuietConsole : public platform::Console {
 public:
  explicit QuietConsole(std::string answer = "") : answer_(std::move(answer)) {}
  bool interactive() const override { return false; }
  bool output_is_terminal() const override { return false; }
  bool error_is_terminal() const override { return false; }
  void Write(std::string_view bytes) override { written_ += bytes.size(); }
  void WriteError(std::string_view bytes) override { written_ += bytes.size(); }
  platform::Key ReadKey() override {
    platform::Key key;
    if (typed_ < answer_.size()) {
      key.kind = platform::KeyKind::kPrintable;
      key.byte = static_cast<unsigned char>(answer_[typed_++]);
      return key;
    }
    if (typed_ == answer_.size()) {
      ++typed_;
      key.kind = platform::KeyKind::kEnter;
      return key;
    }
    key.kind = platform::KeyKind::kPrintable;
    key.byte = (next_++ % 2 == 0) ? 'd' : 'q';
    return key;
  }
  bool PollCancel() override { return false; }
  std::vector<ChoiceSpot> DrawAlert(const platform::AlertView&) override { return {}; }
  void EraseAlert() override {}
  void Restore() override {}

 private:
  std::string answer_;
  size_t typed_ = 0;
  size_t written_ = 0;
  unsigned next_ = 0;
};

// Makes a fresh scratch directory the working directory (once per process).
void EnterScratchDirectory();
// Writes `size` bytes to `name` in the working directory.
void WriteFile(const std::string& name, const uint8_t* data, size_t size);

}  // namespace citewalk::fuzz

#endif  // CITEWALK_FUZZ_FUZZ_SUPPORT_H_
