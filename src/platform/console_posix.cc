// PLACEHOLDER: to be replaced by the real terminal console.
#include <unistd.h>
#include "platform/console.h"

namespace citewalk::platform {
namespace {
class StubConsole : public Console {
 public:
  bool interactive() const override { return false; }
  bool output_is_terminal() const override { return false; }
  void Write(std::string_view b) override { (void)!::write(1, b.data(), b.size()); }
  void WriteError(std::string_view b) override { (void)!::write(2, b.data(), b.size()); }
  Key ReadKey() override { return Key{KeyKind::kEndOfInput}; }
  bool PollCancel() override { return false; }
  std::vector<ChoiceSpot> DrawAlert(const AlertView&) override { return {}; }
  void EraseAlert() override {}
  void Restore() override {}
};
}  // namespace
std::unique_ptr<Console> OpenStandardConsole() { return std::make_unique<StubConsole>(); }
}  // namespace citewalk::platform
