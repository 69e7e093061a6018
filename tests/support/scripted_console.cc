/*
 * Keeps one queue of keys that typing and pressing fill at the back. ReadKey takes from its front,
 * while PollCancel can pull a cancel key out of the middle.
 */
#include "support/scripted_console.h"

#include <algorithm>

namespace citewalk::testing {

using platform::Key;
using platform::KeyKind;

void ScriptedConsole::TypeText(std::string_view text) {
  for (char c : text) {
    Key key;
    key.kind = KeyKind::kPrintable;
    key.byte = static_cast<unsigned char>(c);
    keys_.push_back(key);
  }
}

void ScriptedConsole::PressKey(KeyKind kind) {
  Key key;
  key.kind = kind;
  keys_.push_back(key);
}

Key ScriptedConsole::ReadKey() {
  // An exhausted script keeps answering end of input, however often it is read.
  if (keys_.empty()) {
    Key end;
    end.kind = KeyKind::kEndOfInput;
    return end;
  }
  Key key = keys_.front();
  keys_.pop_front();
  return key;
}

bool ScriptedConsole::PollCancel() {
  ++polls_;
  // The hook goes first: when it cancels, a queued cancel key stays for a later poll.
  if (poll_hook_ && poll_hook_()) return true;
  auto cancel = std::find_if(keys_.begin(), keys_.end(), [](const Key& key) {
    return key.kind == KeyKind::kAltC || key.kind == KeyKind::kCtrlBreak;
  });
  if (cancel == keys_.end()) return false;
  // Removes just the first cancel key, so two queued ones report two cancels.
  keys_.erase(cancel);
  return true;
}

std::vector<platform::Console::ChoiceSpot> ScriptedConsole::DrawAlert(
    const platform::AlertView& view) {
  alerts_.push_back(view);
  return {};
}

}  // namespace citewalk::testing
