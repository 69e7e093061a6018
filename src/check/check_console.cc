/*
 * Plays the keyboard for a run from a queue of keys: the answer and Enter go in at the start, and
 * a fresh alert puts its choice ahead of what is left.
 */
#include "check/check_console.h"

namespace citewalk {

namespace {

platform::Key Printable(char byte) {
  return platform::Key{platform::KeyKind::kPrintable, static_cast<unsigned char>(byte), 0, 0};
}

}  // namespace

CheckConsole::CheckConsole(std::string_view answer, platform::Console* keyboard)
    : keyboard_(keyboard) {
  for (char byte : answer) keys_.push_back(Printable(byte));
  keys_.push_back(platform::Key{platform::KeyKind::kEnter});
}

bool CheckConsole::PollCancel() {
  if (keyboard_ != nullptr && keyboard_->PollCancel()) cancelled_ = true;
  return cancelled_;
}

platform::Key CheckConsole::ReadKey() {
  // A run that asks for more than was queued gets end of input.
  if (keys_.empty()) return platform::Key{platform::KeyKind::kEndOfInput};
  platform::Key key = keys_.front();
  keys_.pop_front();
  return key;
}

std::vector<platform::Console::ChoiceSpot> CheckConsole::DrawAlert(
    const platform::AlertView& view) {
  if (!view.fresh) return {};
  alerts_.push_back(view);
  char choice = 'q';
  for (const std::string& name : view.choices) {
    if (name == "Default") choice = 'd';
  }
  // In front, so that the box gets this key and not one meant for the prompt.
  keys_.push_front(Printable(choice));
  return {};
}

}  // namespace citewalk
